// Decimal numbers in and out of character buffers, exactly and fast.
//
// WriteFixed writes the same characters as std::to_chars with
// std::chars_format::fixed and the given precision (which are those of
// printf("%.Nf") in the C locale): a minus sign whenever the sign bit is set
// (so -0.0 and negative values that round to zero give "-0.0000"), the
// integer digits, and for decimals > 0 a point and exactly `decimals`
// digits, the value correctly rounded with ties to even. Values below 2^63
// in magnitude with up to 9 decimals take an integer path; everything else
// (larger values, more decimals, infinities, NaN) goes to std::to_chars.
//
// ReadDecimal reads an unsigned decimal number (digits, an optional "."
// and fraction digits, an optional exponent e/E with optional sign and
// digits) at the start of [first, last), exactly as std::from_chars with
// std::chars_format::general reads it: the same value to the last bit and
// the same end. Numbers of up to 19 significant digits whose decimal
// exponent lies within +-22 and whose digits fit in 53 bits are computed
// directly, with one correctly rounded multiplication or division of two
// exact doubles; the rest goes to std::from_chars.
//
// Neither depends on the locale, throws or allocates.
#pragma once

#include <charconv>
#include <cstddef>

namespace pellwick {

// Room WriteFixed may need: a sign, 309 integer digits, a point and 17
// decimals.
inline constexpr std::size_t kMaxFixedChars = 330;

// Writes value with `decimals` digits after the point (0 to 17) at out,
// which must have room for kMaxFixedChars characters; returns the end.
char* WriteFixed(char* out, double value, int decimals);

// Reads the number at first; first must point at a digit, or at a "."
// followed by a digit. Result as std::from_chars gives it.
std::from_chars_result ReadDecimal(const char* first, const char* last, double& value);

}  // namespace pellwick
