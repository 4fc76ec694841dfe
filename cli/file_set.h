// One file set and its conversion, as the command line runs it.
#pragma once

#include <string>

#include "formats/conversion_options.h"
#include "support/status.h"

namespace pellwick::cli {

struct FileSet {
  std::string asfPath;
  std::string amcPath;
  std::string bvhPath;
  // Why a set from a list cannot be converted (a line too long to be a
  // path), or empty; see core/batch_lists.h.
  std::string unusable = {};
};

enum class SetResult {
  kConverted,  // the BVH file was written
  kDeclined,   // something exists at the output path; nothing was read or written
  kFailed,     // a stage failed; its messages say why, and no output was left
};

// Converts one set on the calling thread. While it runs, the thread's
// messages are appended to `messages` (exactly as ReportError built them)
// and its status texts go to `status` when that is set (dropped otherwise);
// the process-wide sinks are left alone. A declined set adds one line that
// names the output and says nothing was overwritten. Never throws.
SetResult ConvertSet(const FileSet& set, std::string& messages, StatusSink status);

// What every set of a run is converted with.
struct SetOptions {
  ConversionOptions conversion;  // the BVH text to write
  bool check = false;            // compare each written file with its source
};

// What the check of one converted set found.
struct CheckOutcome {
  bool ran = false;     // the set was converted and checked
  bool passed = false;  // every difference within what the rounding explains
  std::string line;     // the report line, without line end
};

// As above, converting with options; when options.check is set and the set
// was converted, the written file is checked and `check` holds the result.
SetResult ConvertSet(const FileSet& set, std::string& messages, StatusSink status,
                     const SetOptions& options, CheckOutcome& check);

}  // namespace pellwick::cli
