// Standard output of pellwick-convert: the check lines, the batch summary
// and the dry run's pairs, written so that a failed write is never lost.
//
// PrintLine writes a line and FlushOutput flushes; the first write or flush
// that fails keeps its error. FinishOutput, called once before the program
// exits with exitCode, flushes again and, when any write failed (a full
// disk, a closed pipe's reader gone), says so on stderr and returns
// kExitNotAll in place of a success or a failed check (a usage error keeps
// its status).
#pragma once

#include <string>

namespace pellwick::cli {

void PrintLine(const std::string& line);
void FlushOutput();
int FinishOutput(int exitCode);

}  // namespace pellwick::cli
