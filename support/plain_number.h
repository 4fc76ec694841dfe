// ReadPlainNumber: the numbers of plain motion lines, read fast and exactly.
//
// A plain number is an optional "-", one or more digits, and optionally a
// "." and more digits: 19 digits at most, whose value as one integer is at
// most 2^53. Such a number is read a word (eight characters) at a time and
// gets exactly the value ReadDecimal (and std::from_chars) gives it: the
// digits as one exact integer, divided once by an exact power of ten (the
// exact path of ReadDecimal), the sign applied after.
//
// The reader loads whole words: the caller guarantees that 17 characters
// from the number's start may be read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pellwick {

// Eight characters from p as one word, the first in the lowest byte.
inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, p, sizeof word);
  } else {
    for (int i = 0; i < 8; ++i) word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  return word;
}

namespace plain_number_detail {

// Powers of ten that are exact doubles, as far as a plain number needs them.
inline constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                         1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                         1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// The digits "0" to "9" of word become 0 to 9 and any other byte 10 or more.
inline std::uint64_t DigitValues(std::uint64_t word) { return word ^ (kOnes * '0'); }

// The high bit of each byte of values that is not a digit value: for a
// digit v + 0x76 stays below 0x80, any other ASCII byte has its high bit
// set in v + 0x76, and any other byte in v. A byte above a non-ASCII one
// may be flagged wrongly by the carry, but only ever as a non-digit: an
// unflagged byte is always a digit.
inline std::uint64_t NonDigitFlags(std::uint64_t values) {
  return (values | (values + kOnes * 0x76)) & (kOnes * 0x80);
}

// The number that the lowest `count` (1 to 8) digit values of values make,
// the lowest byte being the first digit: shifted up so that zeros lead, then
// combined pairwise.
inline std::uint64_t DigitsValue(std::uint64_t values, unsigned count) {
  std::uint64_t v = values << (64 - 8 * count);
  v = (v * (10 * 256 + 1)) >> 8 & 0x00ff00ff00ff00ffull;
  v = (v * (100 * 65536 + 1)) >> 16 & 0x0000ffff0000ffffull;
  return (v * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
}

// The lowest n bytes of a word, for n from 0 to 7.
inline constexpr std::uint64_t kLowBytes[] = {
    0, 0xff, 0xffff, 0xffffff, 0xffffffff, 0xffffffffff, 0xffffffffffff, 0xffffffffffffff};

inline constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,     10000,
                                           100000, 1000000, 10000000, 100000000};

}  // namespace plain_number_detail

// Reads a plain number at p: an optional "-", one or more digits, and
// optionally a "." and more digits, 19 digits at most with their value at
// most 2^53. Returns its end, or null when the text at p is not of that
// form; reads up to 17 characters from p. The value is ReadDecimal's with
// the sign applied: the digits as one exact integer, divided by an exact
// power of ten once, as its exact path does.
inline const char* ReadPlainNumber(const char* p, double& value) {
  using namespace plain_number_detail;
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
  const double magnitude = static_cast<double>(digits) / kExactPow10[fraction];
  // The sign as a bit rather than a branch (signs follow no pattern): the
  // magnitude's sign bit is clear, so setting it is the negation.
  const std::uint64_t sign = std::uint64_t{negative} << 63;
  value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) | sign);
  return p;
}

}  // namespace pellwick
