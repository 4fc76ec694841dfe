// The conversion entry points.
//
// A conversion reads the skeleton, then the motion, then writes the BVH
// text, in that order, stopping at the first stage that fails; nothing of a
// failed conversion is left behind. An existing entry at the output path
// (file, directory, or anything a wildcard in the name matches) declines
// the conversion before either input is opened: an existing file is never
// overwritten. A default ConversionOptions writes the standard text byte for
// byte; the options choose the frame time, a scale factor and the offset
// rule.
//
// ConvertFiles and ConvertText return what happened: the outcome and, for
// each message, its code, its text exactly as the sinks would show it and
// where it points (file, line, frame, bone; see support/diagnostics.h). The
// messages go into the result, not to the sinks; status texts go to the
// status sinks as always.
//
// A front end that shows progress passes a ConversionProgress: it is called
// with each unit of work as numbers (support/progress.h: the skeleton read,
// each motion frame read, each frame written) and answers whether to go
// on. Answering false stops the conversion where it is: the outcome is
// kStopped, and nothing is left behind. No exception is involved.
//
// ConvertShowingMessages is the same conversion with its messages sent to
// the thread's message sink (the dialog shows each in a box), each worded
// with the caller's hint where the tolerant reading would read the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/conversion_options.h"
#include "support/diagnostics.h"
#include "support/progress.h"

namespace pellwick {

enum class ConversionOutcome {
  kConverted,  // the BVH text was written completely
  kDeclined,   // something exists at the output path; nothing was read or written
  kFailed,     // a stage failed; the diagnostics say why
  kStopped,    // the progress callback asked to stop; nothing was written
};

// The outcome as one word: "converted", "declined", "failed", "stopped".
std::string_view OutcomeName(ConversionOutcome outcome);

// What the user is told when an existing output declines a set:
// "Not converted: PATH already exists; nothing was overwritten.\n", the
// path quoted (support/message_quoting.h).
std::string DeclinedMessage(std::string_view bvhPath);

// What the user is told when converting the set of bvhPath ended in an
// exception other than the lack of memory: "Error: PATH: WHAT\n", both
// quoted.
std::string ExceptionMessage(std::string_view bvhPath, std::string_view what);

using ConversionProgress = std::function<bool(const Progress& progress)>;

struct ConversionResult {
  ConversionOutcome outcome = ConversionOutcome::kFailed;
  std::vector<Diagnostic> diagnostics;  // in the order they were found

  bool converted() const { return outcome == ConversionOutcome::kConverted; }
  // Every message text, one after the other, each with the front end's
  // wording of the tolerant reading where it would read the file (the
  // command line's by default).
  std::string Messages(std::string_view tolerantHint = kTolerantHint) const;
};

ConversionResult ConvertFiles(const std::string& asfPath, const std::string& amcPath,
                              const std::string& bvhPath, const ConversionOptions& options = {},
                              const ConversionProgress& progress = {});

// Skeleton and motion text in memory, BVH text appended to bvhText (which
// holds nothing new after a failure). The names stand for the files in
// messages and status texts. Never declines.
struct TextNames {
  std::string asf = "skeleton.asf";
  std::string amc = "motion.amc";
  std::string bvh = "motion.bvh";
};
ConversionResult ConvertText(std::string_view asfText, std::string_view amcText,
                             std::string& bvhText, const ConversionOptions& options = {},
                             const TextNames& names = {}, const ConversionProgress& progress = {});

ConversionOutcome ConvertShowingMessages(const std::string& asfPath, const std::string& amcPath,
                                         const std::string& bvhPath,
                                         const ConversionOptions& options = {},
                                         std::string_view tolerantHint = kTolerantHint);

}  // namespace pellwick
