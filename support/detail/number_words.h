// Helpers of the number reader and writer (support/number_read.h,
// support/number_write.h) that work on eight characters at once, and the
// tables of powers of ten they share. The word scans of core (line
// normalisation, bone names of motion lines) use the same words. Not an
// interface of its own: everything is in pellwick::detail.
//
// A word is eight characters loaded as one 64-bit integer, the first
// character in the lowest byte on every machine (LoadWord); the byte masks
// and shifts below assume that layout. Nothing here branches on the data,
// reads memory beyond what LoadWord is given, or depends on the locale.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace pellwick::detail {

// "0" to "9", whatever the locale.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One in each byte of a word.
inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;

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

// The lowest n bytes of a word, for n from 0 to 7.
inline constexpr std::uint64_t kLowBytes[] = {
    0, 0xff, 0xffff, 0xffffff, 0xffffffff, 0xffffffffff, 0xffffffffffff, 0xffffffffffffff};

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

// 10^0 to 10^22: the powers of ten that are exact doubles.
inline constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^0 to 10^19, each followed by its negation: entry 2k + s is (-1)^s 10^k.
// A division by an entry gives the quotient of the magnitudes with the sign
// of s (IEEE rounding is symmetric, and 0 / -10^k is -0), so that a reader
// applies a sign by picking the divisor.
inline constexpr double kSignedExactPow10[] = {
    1e0,  -1e0,  1e1,  -1e1,  1e2,  -1e2,  1e3,  -1e3,  1e4,  -1e4,  1e5,  -1e5,  1e6,  -1e6,
    1e7,  -1e7,  1e8,  -1e8,  1e9,  -1e9,  1e10, -1e10, 1e11, -1e11, 1e12, -1e12, 1e13, -1e13,
    1e14, -1e14, 1e15, -1e15, 1e16, -1e16, 1e17, -1e17, 1e18, -1e18, 1e19, -1e19};

// 10^0 to 10^19: the powers of ten that fit in 64 bits.
inline constexpr std::uint64_t kPow10[] = {1,
                                           10,
                                           100,
                                           1000,
                                           10000,
                                           100000,
                                           1000000,
                                           10000000,
                                           100000000,
                                           1000000000,
                                           10000000000,
                                           100000000000,
                                           1000000000000,
                                           10000000000000,
                                           100000000000000,
                                           1000000000000000,
                                           10000000000000000,
                                           100000000000000000,
                                           1000000000000000000,
                                           10000000000000000000ull};

}  // namespace pellwick::detail
