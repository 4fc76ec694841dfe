// One file set and its conversion, as the command line runs it.
#pragma once

#include <string>

#include "convert/batch_lists.h"
#include "convert/batch_runner.h"
#include "convert/convert.h"
#include "convert/reporting.h"

namespace pellwick::cli {

// A set is a ListedSet (convert/batch_lists.h): its three paths, and for a set
// from a list why it cannot be converted (a line too long to be a path).
// What became of it is a SetOutcome (convert/batch_runner.h); a failed set
// leaves no output.

// What every set of a run is converted with.
struct SetOptions {
  ConversionOptions conversion;  // the BVH text to write
  bool check = false;            // compare each written file with its source
  // The skeletons were paired with the motions by the rule of
  // convert/pairing.h: a motion whose bones its skeleton lacks is told so.
  bool pairedByRule = false;
};

// What the check of one converted set found.
struct CheckOutcome {
  bool ran = false;     // the set was converted and checked
  bool passed = false;  // every difference within what the rounding explains
  std::string line;     // the notes (each with its line end), then the report line without one
};

// Converts one set on the calling thread with options. While it runs, the
// thread's messages are appended to `messages` (exactly as ReportError
// built them) and its progress goes to `progress` when that is set
// (SetProgressOnLine, cli/progress.h); the sinks it installs end with it. A declined set adds
// one line that names the output and says nothing was overwritten. When
// options.check is set and the set was converted, the written file is
// checked and `check` holds the result. Never throws.
SetOutcome RunFileSet(const ListedSet& set, std::string& messages,
                      const ConversionProgress& progress, const SetOptions& options,
                      CheckOutcome& check);

}  // namespace pellwick::cli
