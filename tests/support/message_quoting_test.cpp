#include "support/message_quoting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/diagnostics.h"
#include "support/error_report.h"
#include "support/status.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::Capture;

// Hostile bytes and how a message shows them.
struct Case {
  std::string raw;
  std::string shown;
};

const std::vector<Case> kCases = {
    {"walk.amc", "walk.amc"},
    {"", ""},
    {"a\tb", "a\tb"},                                  // TAB stays
    {"\x1b]0;PWNED\aevil", "\\x1B]0;PWNED\\x07evil"},  // window title
    {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},    // colour
    {"over\rwrite", "over\\x0Dwrite"},                 // CR
    {"two\nlines", "two\\x0Alines"},                   // LF
    {std::string("nul\0byte", 8), "nul\\x00byte"},
    {"\x08\x0b\x0c\x1f", "\\x08\\x0B\\x0C\\x1F"},
    {"del\x7f", "del\\x7F"},
    {"\2332J", "\\x9B2J"},                         // raw C1 CSI, not UTF-8
    {"\x80\xbf", "\\x80\\xBF"},                    // lone continuation bytes
    {"\xc2\2332J", "\\xC2\\x9B2J"},                // U+009B in UTF-8
    {"\xc2\x80\xc2\x9f", "\\xC2\\x80\\xC2\\x9F"},  // U+0080, U+009F
    {"\xc2\xa0", "\xc2\xa0"},                      // U+00A0: the first after C1
    {"Zo\xc3\xab", "Zo\xc3\xab"},                  // valid UTF-8 as it is
    {"\xe2\x82\xac \xf0\x9f\x8e\xac", "\xe2\x82\xac \xf0\x9f\x8e\xac"},  // euro, clapper
    {"lone\xc3", "lone\\xC3"},                            // a cut sequence at the end
    {"\xc3(", "\\xC3("},                                  // a lead byte before ASCII
    {"\xe2\x82", "\\xE2\\x82"},                           // cut three-byte sequence
    {"\xc0\x80", "\\xC0\\x80"},                           // overlong NUL
    {"\xc1\xbf", "\\xC1\\xBF"},                           // overlong DEL
    {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},                  // overlong slash
    {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                  // a surrogate
    {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},         // beyond U+10FFFF
    {"\xf5\xff\xfe", "\\xF5\\xFF\\xFE"},                  // never in UTF-8
    {"C:\\data\\walk.amc", "C:\\data\\walk.amc"},         // backslashes stay
    {"C:\\xfiles\\walk.amc", "C:\\x5Cxfiles\\walk.amc"},  // but not before x
    {"\\x1B", "\\x5Cx1B"},                                // the text of an escape
    {"\\X1B \\", "\\X1B \\"},
};

TEST(quote_input, every_kind_of_byte) {
  for (const Case& c : kCases) {
    EXPECT_EQ(QuoteInput(c.raw), c.shown) << c.shown;
    EXPECT_EQ(QuotedAsWritten(c.raw), c.raw == c.shown) << c.shown;
    std::string appended = "x";
    AppendQuotedInput(appended, c.raw);
    EXPECT_EQ(appended, "x" + c.shown);
  }
}

// Reads a quoted text back: "\xNN" is the byte NN, anything else itself.
std::string Unquoted(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size()) {
      bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// Whether text is well-formed UTF-8 without control bytes (TAB aside), DEL
// or C1 controls.
bool SafeToShow(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return false;
      ++i;
      continue;
    }
    const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
    if (byte < 0xc2 || byte > 0xf4 || i + length > text.size()) return false;
    char32_t code = byte & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3f);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    if (code <= 0x9f) return false;  // C1
    i += length;
  }
  return true;
}

// Every text of up to four bytes from an alphabet of the troublesome ones:
// the quoted text is safe to show, and the bytes can be read back from it
// (so no two texts look alike).
TEST(quote_input, quoted_text_is_safe_and_reads_back_to_the_bytes) {
  const std::string alphabet = {'\\',   'x',    '1',    'A',    '\x1b', '\t',   '\n',
                                '\x7f', '\xc2', '\x9b', '\xa0', '\xc3', '\xab', '\xe2',
                                '\x82', '\xac', '\xed', '\xf4', '\x90', '\xc0', '\x80'};
  std::vector<std::string> texts = {""};
  for (std::size_t start = 0, length = 0; length < 4; ++length) {
    const std::size_t end = texts.size();
    for (std::size_t t = start; t < end; ++t) {
      for (const char c : alphabet) texts.push_back(texts[t] + c);
    }
    start = end;
  }
  for (const std::string& text : texts) {
    const std::string quoted = QuoteInput(text);
    ASSERT_TRUE(SafeToShow(quoted)) << quoted;
    ASSERT_EQ(Unquoted(quoted), text) << quoted;
    ASSERT_EQ(QuotedAsWritten(text), quoted == text) << quoted;
  }
}

// The message structure is the reporter's own; the detail is quoted within it.
TEST(quote_input, report_error_quotes_the_detail_and_keeps_its_line_ends) {
  for (const Case& c : kCases) {
    Capture capture;
    ReportError(kFormatError, "walk.amc, line 3: bone " + c.raw + " is unknown", "ASFAMC", 18);
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0], "Error:  walk.amc, line 3: bone " + c.shown +
                                       " is unknown !\nThis error is found in ASFAMC, line 18.\n");
    EXPECT_EQ(
        FormatErrorMessage(7, c.raw, nullptr, 0),
        std::string("Error: Can not open file") + (c.raw.empty() ? "" : " ") + c.shown + " !\n");
  }
}

// Collected, the text is quoted and the file and bone stay the user's
// bytes; the hint goes after the quoted detail.
TEST(quote_input, diagnostics_hold_the_quoted_text_and_the_raw_file_and_bone) {
  const std::string file = "ta\x1b]0;ke\x07.amc";
  const std::string bone = "b\x9bone";
  std::vector<Diagnostic> found;
  {
    ScopedDiagnostics collect(found);
    ReportError(kFormatError, file + ", frame 2: bone " + bone + " is unknown", {"ASFAMC", 18},
                {.file = file, .frame = 2, .bone = bone, .tolerantReads = true});
    ReportWarning("bone " + bone + " twice", {.file = file});
  }
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].text,
            "Error:  ta\\x1B]0;ke\\x07.amc, frame 2: bone b\\x9Bone is unknown !\n"
            "This error is found in ASFAMC, line 18.\n");
  EXPECT_EQ(found[0].file, file);
  EXPECT_EQ(found[0].bone, bone);
  EXPECT_EQ(found[0].TextWithHint("; HINT"),
            "Error:  ta\\x1B]0;ke\\x07.amc, frame 2: bone b\\x9Bone is unknown; HINT !\n"
            "This error is found in ASFAMC, line 18.\n");
  EXPECT_EQ(found[1].text, "warning: ta\\x1B]0;ke\\x07.amc: bone b\\x9Bone twice\n");
  EXPECT_EQ(found[1].file, file);

  // Delivered again to the sinks, the text is not quoted a second time.
  Capture capture;
  for (const Diagnostic& diagnostic : found) Redeliver(diagnostic);
  ASSERT_EQ(capture.messages.size(), 2u);
  EXPECT_EQ(capture.messages[0], found[0].TextWithHint(kTolerantHint));
  EXPECT_EQ(capture.messages[1], found[1].text);
  EXPECT_EQ(FileMessageText("note", file, "x\ty\r"), "note: ta\\x1B]0;ke\\x07.amc: x\ty\\x0D\n");
}

TEST(quote_input, status_texts_reach_their_sink_quoted) {
  Capture capture;
  ShowStatus("Parsing walk.amc, frame 3");
  ShowStatus("Parsing w\x1b[2Jalk\xc3.amc, frame 3");
  EXPECT_EQ(capture.statuses, (std::vector<std::string>{"Parsing walk.amc, frame 3",
                                                        "Parsing w\\x1B[2Jalk\\xC3.amc, frame 3"}));
}

}  // namespace
}  // namespace pellwick
