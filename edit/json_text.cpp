/*
 * Appends JSON strings, floats and base64 to the end of the caller's string, leaving what it
 * already holds. AppendJsonString walks its input byte by byte and asks Utf8Length at each byte
 * from 0x80 up whether a whole sequence can be copied or one byte must be escaped. AppendJsonFloat
 * finds its shortest text by trial, printing with more digits until the text reads back equal. No
 * state is kept between calls.
 */
#include "edit/json_text.h"

#include <array>

#include "support/float_chars.h"

namespace pellwick {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscaped(std::string& out, unsigned char byte) {
  out += "\\u00";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  // The smallest code point that needs this length; a smaller result is an overlong form.
  unsigned least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  // Keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. E2 82 AC gives 2, then
  // 0x82, then 0x20AC.
  unsigned code = lead & (0x3Fu >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3Fu);
  }
  // Refuses overlong forms (E0 80 80), surrogates (ED A0 80) and values past Unicode's end (F4 90
  // 80 80).
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendEscaped(out, byte);
      ++i;
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
    } else if (const std::size_t length = Utf8Length(text, i); length > 0) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // Takes one byte only, so a valid sequence right after a stray byte is still found.
      AppendEscaped(out, byte);
      ++i;
    }
  }
  out += '"';
}

void AppendJsonFloat(std::string& out, float value) {
  // Negative zero compares equal too, so its sign is dropped.
  if (value == 0.0f) {
    out += '0';
    return;
  }
  std::array<char, 64> text{};
  for (int digits = 1; digits <= 9; ++digits) {
    const std::to_chars_result written =
        ToCharsGeneral(text.data(), text.data() + text.size(), static_cast<double>(value), digits);
    double back = 0.0;
    const char* first = text.data();
    if (*first == '-') ++first;
    FromCharsDecimal(first, written.ptr, back);
    if (text[0] == '-') back = -back;
    // Nine significant digits identify any finite float, so the last round is accepted without the
    // comparison and the loop always returns.
    if (static_cast<float>(back) == value || digits == 9) {
      out.append(text.data(), written.ptr);
      return;
    }
  }
}

void AppendBase64(std::string& out, std::string_view bytes) {
  constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  const auto at = [&](std::size_t k) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[k]));
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned word = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += kDigits[word >> 18];
    out += kDigits[(word >> 12) & 63];
    out += kDigits[(word >> 6) & 63];
    out += kDigits[word & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return;
  // One or two bytes are left, the missing ones counting as zero bits: the single byte 0x4D gives
  // digits 19 and 16, "TQ==".
  const unsigned word = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0u);
  out += kDigits[word >> 18];
  out += kDigits[(word >> 12) & 63];
  out += rest == 2 ? kDigits[(word >> 6) & 63] : '=';
  out += '=';
}

}  // namespace pellwick
