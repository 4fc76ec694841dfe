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
// Four decimals, as motion lines have them, take an inline fast path for
// values that round to below 10^4 in magnitude, on little-endian machines.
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

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pellwick {

// Room WriteFixed may need: a sign, 309 integer digits, a point and 17
// decimals.
inline constexpr std::size_t kMaxFixedChars = 330;

namespace decimal_detail {

char* WriteFixedGeneral(char* out, double value, int decimals);

// WriteFixed with four decimals for values that round to below 10^4 in
// magnitude; nullptr (and nothing written) for any other value.
//
// value = significand * 2^(biased - 1075), so value * 10^4 = significand *
// 625 * 2^-shift with shift = 1071 - biased: the units of the last decimal
// are that product shifted right, rounded to nearest with ties to even.
// The digits are then made without a division loop and without branches
// on the data (the sign, the rounding and the length of motion values are
// random): eight digit bytes in one 64-bit word (SWAR), then the length
// from comparisons of the units alone, so that where the next number goes
// does not wait for the digits.
inline char* WriteFourDecimals(char* out, double value) {
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const int shift = 1071 - static_cast<int>((bits >> 52) & 0x7ff);
  if (shift <= 0) return nullptr;  // 2^52 and beyond, infinities, NaN
  std::uint64_t units = 0;  // for shift >= 64 (below 2^-16, subnormals, zero): below half a unit
  if (shift < 64) {
    const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1}
                                                                                    << 52;
    const std::uint64_t scaled = significand * 625;  // below 2^63
    units = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    units += rest + (units & 1) > half;  // above half, or at half with an odd result
    if (units >= 100000000) return nullptr;
  }
  *out = '-';
  out += bits >> 63;
  // Lanes of 32 bits: the integer part, then the decimals. Multiplying by
  // 10486 and shifting by 20 divides by 100 exactly below 10^4; multiplying
  // by 103 and shifting by 10 divides by 10 exactly below 100; no lane
  // overflows into the next.
  std::uint64_t v = units / 10000 | (units % 10000) << 32;
  // Lanes of 16 bits: digit pairs, the more significant first.
  const std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007FULL;
  v = hundreds | (v - hundreds * 100) << 16;
  // Lanes of 8 bits: digits. In memory order the bytes are then the four
  // integer digits, zero-padded, and the four decimals.
  const std::uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000FULL;
  v = (tens | (v - tens * 10) << 8) + 0x3030303030303030ULL;
  const int digits = 1 + (units >= 100000) + (units >= 1000000) + (units >= 10000000);
  const std::uint32_t integer = static_cast<std::uint32_t>(v >> (8 * (4 - digits)));
  std::memcpy(out, &integer, 4);  // the integer digits, then what the point overwrites
  out += digits;
  const std::uint64_t point = '.' | (v >> 32) << 8;
  std::memcpy(out, &point, 8);  // the point, the four decimals and three NULs
  return out + 5;
}

}  // namespace decimal_detail

// Writes value with `decimals` digits after the point (0 to 17) at out,
// which must have room for kMaxFixedChars characters (what follows the
// number in that room may be overwritten); returns the end.
inline char* WriteFixed(char* out, double value, int decimals) {
  if (decimals == 4) {
    if (char* const end = decimal_detail::WriteFourDecimals(out, value)) return end;
  }
  return decimal_detail::WriteFixedGeneral(out, value, decimals);
}

// Reads the number at first; first must point at a digit, or at a "."
// followed by a digit. Result as std::from_chars gives it.
std::from_chars_result ReadDecimal(const char* first, const char* last, double& value);

}  // namespace pellwick
