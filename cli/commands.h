// The two things pellwick-convert does; each returns the exit status.
#pragma once

#include "cli/options.h"

namespace pellwick::cli {

// Converts options' single file set. Messages go to stderr; nothing is
// printed on stdout.
int RunSingle(const Options& options);

// Converts the sets of options' three list files and prints the summary as
// the last line of stdout.
int RunBatch(const Options& options);

}  // namespace pellwick::cli
