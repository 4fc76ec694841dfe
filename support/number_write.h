// Writing numbers to text: exactly, fast and independent of the locale.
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
// values that round to below 10^5 in magnitude, on little-endian machines.
// WriteFourDecimalsSeparated writes whole lines of such numbers, 16 at a
// time from two tables (the sign, integer digits and point; the decimals),
// by words made in vector registers: two numbers at a time, or four on
// processors with AVX2 where the build has that path.
//
// AppendFixed and AppendInt append the same characters to a std::string.
//
// Nothing depends on the locale or throws; only the Append and Format
// functions allocate (their strings grow).
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "support/bit_cast.h"

namespace pellwick {

// Room WriteFixed may need: a sign, 309 integer digits, a point and 17
// decimals.
inline constexpr std::size_t kMaxFixedChars = 330;

namespace detail {

char* WriteFixedGeneral(char* out, double value, int decimals);

// "0000" to "9999", four characters each (40 000 bytes, made at compile
// time in number_write.cpp). One lookup gives the four decimals of a
// number, another its integer part, and the table stays in the cache while
// a take is written.
extern const std::array<char, 10000 * 4> kFourDigits;

// The four digits of n (below 10^4), zero-padded, as four bytes in memory
// order.
inline std::uint32_t FourDigits(std::uint32_t n) {
  std::uint32_t digits;
  std::memcpy(&digits, kFourDigits.data() + 4 * n, 4);
  return digits;
}

// Writes units / 10^4 (units below 10^9) with four decimals, after a minus
// sign when negative is 1.
inline char* WriteUnitsFourDecimals(char* out, std::uint32_t units, std::uint64_t negative) {
  *out = '-';
  out += negative;
  std::uint32_t integer = units / 10000;
  const std::uint32_t decimals = units - integer * 10000;
  // Four digits for every integer part from 1000 on, five included.
  const int digits = 1 + (units >= 100000) + (units >= 1000000) + (units >= 10000000);
  if (integer >= 10000) [[unlikely]] {
    // Five integer digits: the first here, the other four from the table.
    const std::uint32_t first = integer / 10000;
    *out++ = static_cast<char>('0' + first);
    integer -= first * 10000;
  }
  const std::uint32_t head = FourDigits(integer) >> (8 * (4 - digits));
  std::memcpy(out, &head, 4);  // the integer digits, then what the point overwrites
  out += digits;
  const std::uint64_t tail = '.' | std::uint64_t{FourDigits(decimals)} << 8;
  std::memcpy(out, &tail, 8);  // the point, the four decimals and three NULs
  return out + 5;
}

// WriteFixed with four decimals for values that round to below 10^5 in
// magnitude; nullptr (and nothing written) for any other value.
//
// The units of the last decimal come from the double product |value| *
// 10^4, rounded to an integer by adding and subtracting 2^52. Below 2^52
// every half unit is a double, and rounding is monotonic, so the rounded
// product lies on the same side of each half unit as the exact one or on
// that half unit: whenever it lies less than half a unit from the integer
// it rounds to, the exact product does too, and that integer is the exactly
// rounded number of units (in any rounding mode). A product that lands on
// a half unit (true ties and values next to them, which need the exact
// product to be decided) goes to the general path, as do larger values,
// infinities and NaN, whose units or distance fail the checks.
// Nothing branches on the data but the rare cases (the sign, the rounding
// and the length of motion values are random): the integer part is written
// zero-padded to four digits and shifted by the number of leading zeros,
// which comes from comparisons of the units alone, so that where the next
// number goes does not wait for the digits.
inline char* WriteFourDecimals(char* out, double value) {
  // Doubles as IEEE binary64 evaluated in that precision, so that the
  // addition of 2^52 rounds to an integer.
  if constexpr (std::endian::native != std::endian::little ||
                !std::numeric_limits<double>::is_iec559 || FLT_EVAL_METHOD != 0) {
    return nullptr;
  }
  const std::uint64_t bits = BitCast<std::uint64_t>(value);
  constexpr double kTwo52 = 0x1p52;
  const double scaled = std::fabs(value) * 10000.0;
  const double shifted = scaled + kTwo52;  // below 2^52: scaled rounded, in the low bits
  const std::uint64_t rounded = BitCast<std::uint64_t>(shifted) - BitCast<std::uint64_t>(kTwo52);
  const double distance = scaled - (shifted - kTwo52);  // exact below half a unit
  if (!(rounded < 1000000000 && std::fabs(distance) < 0.5)) return nullptr;
  const auto units = static_cast<std::uint32_t>(rounded);
  return WriteUnitsFourDecimals(out, units, bits >> 63);
}

}  // namespace detail

// Writes value with `decimals` digits after the point (0 to 17) at out,
// which must have room for kMaxFixedChars characters (what follows the
// number in that room may be overwritten); returns the end.
inline char* WriteFixed(char* out, double value, int decimals) {
  if (decimals == 4) {
    if (char* const end = detail::WriteFourDecimals(out, value)) return end;
  }
  return detail::WriteFixedGeneral(out, value, decimals);
}

// Writes values[0] to values[count - 1] with four decimals, each followed
// by separator, exactly as WriteFixed and the separator one by one would;
// returns the end. out must have room for count * (kMaxFixedChars + 1)
// characters.
//
// The numbers go in groups of 16 (support/detail/four_decimal_lines.h), the
// last group padded with zeros; the words of a group are made four numbers
// at a time on processors with AVX2 (where the build has that path,
// support/cpu_features.h), two at a time elsewhere.
char* WriteFourDecimalsSeparated(char* out, const double* values, std::size_t count,
                                 char separator);

// Appends value with `decimals` digits after the point (0 to 17).
void AppendFixed(std::string& out, double value, int decimals);

// Appends the decimal form of value.
void AppendInt(std::string& out, long long value);

}  // namespace pellwick
