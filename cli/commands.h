// The three things pellwick-convert does; each returns the exit status,
// which cli/standard_output.h FinishOutput checks against standard output.
#pragma once

#include "cli/file_set.h"
#include "cli/options.h"

namespace pellwick::cli {

// What every set of the command line is converted with.
SetOptions SetOptionsOf(const Options& options);

// Converts options' single file set. Messages go to stderr; stdout holds
// only the check line (with --check). With --preview, the contact sheet is
// drawn after the conversion.
int RunSingle(const Options& options);

// Converts the sets of options' three list files and prints the check
// lines (with --check, in set order) and the summary as the last line of
// stdout.
int RunBatch(const Options& options);

// Converts the takes under options' input folder into its output folder
// (cli/folder.h), or with --dry-run prints the sets it would convert.
int RunFolder(const Options& options);

}  // namespace pellwick::cli
