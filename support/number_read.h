// Reading numbers from text: exactly, fast and independent of the locale.
//
// ParseLeadingDouble, ParseDouble, ParseInt and ParseNumbers follow the
// atof/atoi rules of the input formats: white space at the start is skipped
// (blank, \t, \n, \v, \f, \r), then an optional sign, then the longest
// prefix that reads as a decimal number (digits, an optional "." and
// fraction digits, an optional exponent e/E with optional sign and digits).
// A text that does not start with such a number reads as 0. Only the
// decimal form is read: "inf", "nan" and hexadecimal read as 0 (a leading
// "0x1" reads as the number 0). The decimal point is always ".". A decimal
// number whose magnitude is beyond the double range reads as an infinity of
// its sign (as atof does); one too small for the range reads as zero of its
// sign. ParseLeadingDouble tells both cases apart from a normal result
// through `finite`.
//
// ReadDecimal reads an unsigned decimal number at the start of [first,
// last) exactly as std::from_chars with std::chars_format::general reads
// it: the same value to the last bit and the same end. Numbers of up to 19
// significant digits whose decimal exponent lies within +-22 and whose
// digits fit in 53 bits are computed directly, with one correctly rounded
// multiplication or division of two exact doubles; the rest goes to
// std::from_chars.
//
// ReadPlainNumber reads the numbers of plain motion lines ("-12.345": an
// optional "-", digits, optionally a "." and more digits; 19 digits at
// most, whose value as one integer is at most 2^53) a word (eight
// characters) at a time, and gives each exactly the value ReadDecimal gives
// it: the digits as one exact integer, divided once by an exact power of
// ten of the number's sign (which gives the quotient of the magnitudes with
// that sign, -0 for "-0"). It reads past the number (see below), so it
// is only for text that a reader has padded.
//
// Nothing throws and nothing allocates.
#pragma once

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/detail/number_words.h"

namespace pellwick {

struct NumberParse {
  double value = 0.0;  // 0.0 when no number was found
  const char* end;     // one past the last character read; first when none
  bool found = false;  // a number was read
  bool finite = true;  // false when the number read lies beyond the double range
};

// Reads the number at the start of [first, last).
NumberParse ParseLeadingDouble(const char* first, const char* last);

// atof: the number at the start of text, 0.0 when there is none.
double ParseDouble(std::string_view text);

// atoi: the integer at the start of text (white space, optional sign, digits),
// 0 when there is none; saturates at the int range.
int ParseInt(std::string_view text);

// Replaces values with one number per separator-delimited token of text;
// the first empty token ends the list (see NextToken for the cutting).
void ParseNumbers(std::string_view text, std::vector<double>& values, char separator);

// Reads the number at first; first must point at a digit, or at a "."
// followed by a digit. Result as std::from_chars gives it.
std::from_chars_result ReadDecimal(const char* first, const char* last, double& value);

// Reads a plain number at p: an optional "-", one or more digits, and
// optionally a "." and more digits, 19 digits at most with their value at
// most 2^53. Returns its end, or null when the text at p is not of that
// form. The value is ReadDecimal's with the sign applied: the digits as one
// exact integer, divided by an exact power of ten once, as its exact path
// does.
//
// What it reads: the 17 characters from p whatever the number is (the sign
// and two words, loaded whole), and, when more than seven digits come
// before the point or after it, the whole number once more one character at
// a time: its digits, the point and the digits after it, up to the first
// character that is neither. That run is read to its end however long it is
// (and refused afterwards when it holds more than 19 digits), so 17
// characters from p must be readable and the text must end in a character
// that is not a digit before its readable memory does: LineReader puts a
// NUL after its text and padding after that.
inline const char* ReadPlainNumber(const char* p, double& value) {
  using namespace detail;
  const bool negative = *p == '-';
  p += static_cast<int>(negative);
  const char* const first = p;
  std::uint64_t digits = 0;
  std::ptrdiff_t fraction = 0;
  // The common case, up to seven digits before the point and up to seven
  // after it: the first two non-digits of the sixteen characters at p end
  // the whole part and the number, found without a branch on the counts.
  const std::uint64_t low = DigitValues(LoadWord(p));
  const std::uint64_t high = DigitValues(LoadWord(p + 8));
  const std::uint64_t lowFlags = NonDigitFlags(low);
  const unsigned wholeCount = static_cast<unsigned>(std::countr_zero(lowFlags)) / 8;
  const std::uint64_t laterFlags = lowFlags & (lowFlags - 1);
  // Most numbers end within the first word; only the others need the second.
  const unsigned end = laterFlags != 0
                           ? static_cast<unsigned>(std::countr_zero(laterFlags)) / 8
                           : 8 + static_cast<unsigned>(std::countr_zero(NonDigitFlags(high))) / 8;
  bool done = false;
  if (laterFlags != 0 && wholeCount != 0 && p[wholeCount] == '.') [[likely]] {
    // The most common shape: digits, the point and more digits, all within
    // the first word, so that the characters above the point move down
    // into its place within that word alone.
    const std::uint64_t above = ~std::uint64_t{0} << (8 * wholeCount);
    const std::uint64_t joined = low ^ ((low ^ (low >> 8)) & above);
    digits = DigitsValue(joined, end - 1);
    fraction = end - 1 - wholeCount;
    p += end;
    done = true;
  } else if (wholeCount - 1 < 7) {
    if (p[wholeCount] != '.') {
      digits = DigitsValue(low, wholeCount);
      p += wholeCount;
      done = true;
    } else if (end <= 9) {
      // Eight digits at most in all: the characters above the point move
      // down into its place, and one word holds all the digits.
      const std::uint64_t before = kLowBytes[wholeCount];
      const std::uint64_t joined = (low & before) | (((low >> 8) | (high << 56)) & ~before);
      digits = DigitsValue(joined, end - 1);
      fraction = end - 1 - wholeCount;
      p += end;
      done = true;
    } else if (end - wholeCount <= 8) {
      const unsigned partCount = end - wholeCount - 1;
      digits = DigitsValue(low, wholeCount);
      if (partCount != 0) {
        digits = digits * kPow10[partCount] +
                 DigitsValue(DigitValues(LoadWord(p + wholeCount + 1)), partCount);
      }
      fraction = partCount;
      p += end;
      done = true;
    }
  }
  if (!done) {
    // Longer runs of digits, or none: one digit at a time.
    for (unsigned d; (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) {
      digits = digits * 10 + d;
    }
    if (p == first) return nullptr;
    std::ptrdiff_t count = p - first;
    if (*p == '.') {
      const char* const point = ++p;
      for (unsigned d; (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) {
        digits = digits * 10 + d;
      }
      fraction = p - point;
      count += fraction;
    }
    if (count > 19) return nullptr;
  }
  if (digits > (std::uint64_t{1} << 53)) return nullptr;
  // The sign comes with the divisor rather than from a branch (signs
  // follow no pattern): the quotient by -10^k is the negated quotient by
  // 10^k, -0 for the digits 0.
  value = static_cast<double>(digits) / kSignedExactPow10[2 * fraction + negative];
  return p;
}

}  // namespace pellwick
