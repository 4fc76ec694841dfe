// The command line of pellwick-convert.
//
// The options are those of convert/option_list.h that the command line
// offers, read by their shared rules (convert/option_values.h); this file
// adds only the paths (three, or two folders with --folder). A default-built Options is the default
// behaviour (a single conversion, progress shown on a terminal, one worker
// per processor core for batches).
#pragma once

#include <string>
#include <vector>

#include "convert/option_values.h"

namespace pellwick::cli {

struct Options {
  // Single conversion: SKELETON.asf MOTION.amc OUTPUT.bvh.
  std::string asfPath;
  std::string amcPath;
  std::string bvhPath;

  // Batch conversion: set when --batch was given; the three paths then name
  // the list files (skeletons, motions, outputs).
  bool batch = false;

  // Folder mode: set when --folder was given; the two paths then name the
  // folder of the takes and the folder of the outputs.
  bool folder = false;
  std::string inFolder;
  std::string outFolder;
  bool topOnly = false;  // --top-only: the files of inFolder itself alone
  bool dryRun = false;   // --dry-run: print the sets, convert nothing

  // Worker threads for a batch; 1 converts the sets one after the other on
  // the calling thread.
  unsigned jobs = DefaultJobCount();

  // No progress line, even on a terminal.
  bool quiet = false;

  // The BVH text to write: --fps / --frame-time, --scale, --offsets.
  ConversionOptions conversion;

  // --check: read every written file back and compare it with its source.
  bool check = false;

  // --preview: where to draw the contact sheet of a single conversion;
  // empty for none.
  std::string previewPath;
};

// What parsing the command line decided.
struct ParseOutcome {
  bool run = false;  // true: convert with the options; false: exit with exitCode
  int exitCode = 0;  // 0 after --help or --version, kExitUsage after an error
};

// Exit statuses of the program.
inline constexpr int kExitConverted = 0;  // every set was converted
inline constexpr int kExitNotAll = 1;     // a set failed or was declined, or a list was unreadable
inline constexpr int kExitUsage = 2;      // the command line was not understood
inline constexpr int kExitCheckFailed = 3;  // converted, but --check found differences

// Parses argv into options. Help and version texts go to stdout; a usage
// error prints its reason and a hint to stderr.
ParseOutcome ParseCommandLine(int argc, const char* const* argv, Options& options);

}  // namespace pellwick::cli
