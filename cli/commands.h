// The two things pellwick-convert does, each returning the exit status, and
// the check of standard output before the exit.
#pragma once

#include "cli/options.h"

namespace pellwick::cli {

// Converts options' single file set. Messages go to stderr; stdout holds
// only the check line (with --check). With --preview, the contact sheet is
// drawn after the conversion.
int RunSingle(const Options& options);

// Converts the sets of options' three list files and prints the check
// lines (with --check, in set order) and the summary as the last line of
// stdout.
int RunBatch(const Options& options);

// Flushes standard output before the program exits with exitCode. When a
// write to it failed (a full disk, a closed pipe's reader gone), what it
// held is lost: says so on stderr and returns kExitNotAll in place of a
// success or a failed check (a usage error keeps its status).
int FinishOutput(int exitCode);

}  // namespace pellwick::cli
