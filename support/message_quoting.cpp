#include "support/message_quoting.h"

namespace pellwick {
namespace {

// The length of the well-formed UTF-8 sequence of two or more bytes that
// starts at bytes[i], or 0 when there is none there.
std::size_t SequenceLength(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  // The range the second byte must lie in: it rules out overlong forms,
  // surrogates and code points beyond U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() - i < length) return 0;
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((at(k) & 0xC0) != 0x80) return 0;
  }
  // U+0080..U+009F are the C1 controls (0x9B alone is CSI on some terminals).
  if (lead == 0xC2 && at(1) <= 0x9F) return 0;
  return length;
}

void AppendEscaped(std::string& text, unsigned char byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  text += "\\x";
  text += kDigits[byte >> 4];
  text += kDigits[byte & 0x0F];
}

bool ShownAsItself(unsigned char byte) { return byte == '\t' || (byte >= 0x20 && byte < 0x7F); }

// The end of the run of bytes from i that are copied as they are, one by
// one: printable ASCII and TAB, but a backslash before an "x".
std::size_t PlainRunEnd(std::string_view bytes, std::size_t i) {
  while (i < bytes.size() && ShownAsItself(static_cast<unsigned char>(bytes[i])) &&
         !(bytes[i] == '\\' && i + 1 < bytes.size() && bytes[i + 1] == 'x')) {
    ++i;
  }
  return i;
}

}  // namespace

void AppendQuotedInput(std::string& text, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // The common case, a run of plain text, is copied whole.
    const std::size_t plain = PlainRunEnd(bytes, i);
    text.append(bytes.substr(i, plain - i));
    i = plain;
    if (i == bytes.size()) break;
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = byte >= 0x80 ? SequenceLength(bytes, i) : 0;
    if (length > 0) {
      text.append(bytes.substr(i, length));
      i += length;
    } else {
      AppendEscaped(text, byte);  // a control, DEL, a backslash before "x", a stray byte
      ++i;
    }
  }
}

bool QuotedAsWritten(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    i = PlainRunEnd(bytes, i);
    if (i == bytes.size()) return true;
    const std::size_t length =
        static_cast<unsigned char>(bytes[i]) >= 0x80 ? SequenceLength(bytes, i) : 0;
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string QuoteInput(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  AppendQuotedInput(text, bytes);
  return text;
}

}  // namespace pellwick
