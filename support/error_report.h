// Error reporting: the one way a failure reaches the user.
//
// A failing operation calls ReportError where it detects the failure, with a
// numbered ErrorCode, a detail text (a path, or a sentence naming what is
// malformed), the name of its source unit ("ASFAMC" for the conversion core,
// "common" for the support library) and the line of the call. ReportError
// builds the message text and hands it to the message sink; it returns false
// for every code but 0, so callers write it as their own failure return.
//
// Message text (\t is one TAB, \n one line feed):
//   detail not empty:  "Error: " + table text + " " + detail + " !\n"
//   detail empty:      "Error: " + table text + " !\n"
//   with a source:     + "This error is found in " + source + ", line " + N + ".\n"
// The detail is the reporting place's own words and the user's bytes as
// they are (a path, a bone name, a token); the message shows it quoted by
// QuoteInput (support/message_quoting.h), so that no byte of the input can
// drive the terminal. Callers never quote a detail themselves.
//
// Sinks: the sink installed for the current thread (ScopedMessageSink)
// receives the text; without one, it goes to stderr.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/error_codes.h"
#include "support/message_sites.h"
#include "support/scoped_sink.h"

namespace pellwick {

// The table text of a code; codes outside the table give "Unknown error".
std::string_view ErrorText(int code);

// Builds the full message for (code, detail, sourceFile, line) as described
// above. sourceFile may be null: the message is then the first line alone.
std::string FormatErrorMessage(int code, std::string_view detail, const char* sourceFile, int line);

// Shows the message for a non-zero code through the sink and returns false;
// code 0 shows nothing and returns true.
bool ReportError(ErrorCode code, std::string detail, const char* sourceFile, int line);
// The same, with the unit and line of a fixed message site.
inline bool ReportError(ErrorCode code, std::string detail, MessageSite where) {
  return ReportError(code, std::move(detail), where.source, where.line);
}

using MessageSink = std::function<void(const std::string& message)>;

// The kind of the message sinks (see support/scoped_sink.h).
struct ErrorMessages;

// Installs a sink for the current thread for the lifetime of the object.
using ScopedMessageSink = ScopedSink<ErrorMessages>;

}  // namespace pellwick
