// Quoting of the user's bytes in message texts.
//
// A message shows names, tokens, number text and paths from the user's
// files. Those bytes come from anywhere, and written to a terminal as they
// are, some drive it: ESC starts sequences that set the window title or
// recolour the screen, CR and BS overwrite what was written, BEL rings.
// Every message text therefore takes the user's bytes through QuoteInput,
// which keeps what shows as itself and writes everything else as "\xNN"
// (two upper-case hexadecimal digits per byte):
//   - kept: TAB, the printable ASCII bytes 0x20..0x7E, and well-formed
//     UTF-8 of any code point from U+00A0 up ("Zoë" stays "Zoë");
//   - escaped, each byte: the control bytes 0x00..0x1F but TAB (LF and CR
//     included: a message's own line ends are its own, never the input's),
//     DEL 0x7F, the C1 controls U+0080..U+009F written in UTF-8 (C2 80 ..
//     C2 9F), and every byte that is not part of well-formed UTF-8: a lone
//     lead or continuation byte (0x80..0xBF alone, so also the raw C1 bytes
//     0x9B and the like), a cut sequence, an overlong form (C0 80), a
//     surrogate (ED A0 80) or a code point beyond U+10FFFF.
//   - the backslash stays a backslash, so Windows paths read as written,
//     except where it stands before an "x": there it is written "\x5C".
//     "\x" in a quoted text thus always starts an escape, and the original
//     bytes can be recovered from the text without doubt.
// Quoting is done once, where a message text is built, and a quoted text is
// never quoted again (its backslashes would change). The places:
//   - ReportError's detail (support/error_report.cpp): every "Error:"
//     message, and so each diagnostic's text that the front ends show
//     (Python's exception texts, the page, the dialog);
//   - FileMessageText (support/diagnostics.h): the file and text of every
//     "warning:" (ReportWarning) and of the "note:" lines of --check;
//   - ShowStatus (support/status.h): the status texts;
//   - FormatCheckReport (check/bvh_check.h): the check line's path, problem
//     and joint;
//   - the refused value of an option (convert/option_values.cpp);
//   - DeclinedMessage and ExceptionMessage (convert/convert.h), the lines
//     the front ends add of their own; the command line's usage errors from
//     its parser and its "Preview not written" line (cli/).
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

// Appends bytes to text, quoted as above.
void AppendQuotedInput(std::string& text, std::string_view bytes);

// The bytes quoted as above.
std::string QuoteInput(std::string_view bytes);

// Whether QuoteInput gives the bytes back unchanged.
bool QuotedAsWritten(std::string_view bytes);

}  // namespace pellwick
