// Diagnostics: the failures of a conversion as values.
//
// Every failure is reported where it is found, with ReportError
// (error_report.h). Normally the message text goes to the message sinks.
// While a ScopedDiagnostics lives on a thread, the reports of that thread go
// into its list instead, each as a Diagnostic: the code, the text exactly as
// the sinks would have shown it, and where it points into the user's files
// as far as the reporting place knows it (the file, the line of that file,
// the frame and the bone). Conversion entry points that return a result
// (convert/convert.h) collect them this way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/error_codes.h"
#include "support/message_sites.h"
#include "support/thread_scope.h"

namespace pellwick {

struct Diagnostic {
  bool warning = false;  // a warning ("warning: FILE: ..."), not a failure
  ErrorCode code = kSucceed;
  std::string text;  // the whole message, line ends included; input quoted
  std::string file;  // the file it concerns, as given (raw); empty when it concerns none
  int line = 0;      // the line of that file, from 1; 0 when not known
  int frame = 0;     // the frame, from 1; 0 when it concerns no frame
  std::string bone;  // the bone, as in the file (raw); empty when it concerns none
  // The fixed rules refuse the file but the tolerant reading would read it.
  // The text then holds no hint of it: each front end words its own (the
  // command line's is kTolerantHint) and puts it at hintAt, the end of the
  // message's detail (TextWithHint). hintAt is set for every failure with a
  // place, so that a caller may add to the detail there.
  bool tolerantReads = false;
  std::size_t hintAt = 0;
  // The motion names a bone the skeleton does not have: the usual sign of a
  // motion paired with another subject's skeleton.
  bool boneNotInSkeleton = false;

  // The text, with hint at hintAt when the tolerant reading would read the file.
  std::string TextWithHint(std::string_view hint) const;
};

// Where a report points, as far as the reporting place knows it.
struct ReportPlace {
  std::string_view file = {};
  int line = 0;
  int frame = 0;
  std::string_view bone = {};
  bool tolerantReads = false;      // the tolerant reading would read the file
  bool boneNotInSkeleton = false;  // see Diagnostic
};

// ReportError (error_report.h) with the place the report points to.
bool ReportError(ErrorCode code, std::string detail, MessageSite where, const ReportPlace& place);

// The text of a message about a file, "<kind>: <file>: <text>\n", with file
// and text quoted (support/message_quoting.h): kind is "warning" or "note".
std::string FileMessageText(std::string_view kind, std::string_view file, std::string_view text);

// Reports a warning about file, FileMessageText("warning", place.file, text):
// to the collector, else to the message sinks. A warning never fails
// anything.
void ReportWarning(std::string_view text, const ReportPlace& place);

// The command line's ending of a message whose file the fixed rules refuse
// but the tolerant reading would read; messages that reach the message
// sinks (not a collector) carry it.
inline constexpr std::string_view kTolerantHint =
    "; pellwick-convert reads such files with --tolerant";

// Reports a collected diagnostic again, as it was reported: to the
// collector of this thread, else its text to the message sinks.
void Redeliver(const Diagnostic& diagnostic);

// Shows a message text on the thread's message sink, else on standard
// error; never to a collector (for an entry point that collected its own
// diagnostics and words them for its caller).
void ShowMessageText(const std::string& text);

// Collects the reports of the current thread into `into` while it lives
// (the innermost one of the thread collects).
class ScopedDiagnostics : public ThreadScope<ScopedDiagnostics> {
 public:
  explicit ScopedDiagnostics(std::vector<Diagnostic>& into) : into_(into) {}

  std::vector<Diagnostic>& into() const { return into_; }

 private:
  std::vector<Diagnostic>& into_;
};

}  // namespace pellwick
