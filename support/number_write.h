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
#include <span>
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

// The start of a number with four decimals, by integer part k (below 10^4)
// and sign: entry 2 * k + 1 for a minus sign, 2 * k without one. An entry
// is eight bytes: the sign, the digits of k without leading zeros and the
// point (two to six characters), then unused bytes, and in the last byte
// the number of characters (160 000 bytes, made at compile time in
// number_write.cpp; the entries of small integer parts, the usual angles,
// lie together in a few kilobytes).
extern const std::array<char, 20000 * 8> kFourDecimalHeads;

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

namespace detail {

inline constexpr std::size_t kFourDecimalGroup = 16;

// kLanes numbers a vector (GCC and Clang vector extensions); a vector
// comparison gives -1 in each lane where it holds, 0 elsewhere.
template <std::size_t kLanes>
struct FourDecimalVectors;
template <>
struct FourDecimalVectors<2> {
  typedef double Lanes __attribute__((vector_size(16)));
  typedef long long Mask __attribute__((vector_size(16)));
  typedef unsigned long long Word __attribute__((vector_size(16)));
};
template <>
struct FourDecimalVectors<4> {
  typedef double Lanes __attribute__((vector_size(32)));
  typedef long long Mask __attribute__((vector_size(32)));
  typedef unsigned long long Word __attribute__((vector_size(32)));
};

// The words of group[0] to group[15] for WriteFourDecimalWord, made
// kLanes numbers at a time (2 for SSE2 registers, 4 for AVX2) in vectors
// and without branches: each number's units as in WriteFourDecimals, the
// checks, and the index of its start in kFourDecimalHeads in the low half
// of its word, its decimals (units modulo 10^4) in the high half. True
// when every number passes the checks; with kTaken, taken[i] is then -1
// where group[i] passes and 0 where it is refused (whose word is of no
// use). Every lane does the same operations, so that the words do not
// depend on kLanes. On little-endian IEEE machines only.
//
// The integer part k = floor(units / 10^4) is the nearest integer to
// (units - 4999.5) * 1e-4: the exact value lies within 0.49995 of k, and
// the double 1e-4 and the rounding of the product move it by less than
// 10^-11, so that adding 1.5 * 2^52 (where doubles are the integers)
// rounds it to k. The other steps are exact: every value is an integer
// below 2^53.
template <std::size_t kLanes, bool kTaken>
[[gnu::always_inline]] inline bool MakeFourDecimalWords(const double* group, std::uint64_t* words,
                                                        long long* taken) {
  constexpr double kTwo52 = 0x1p52;
  constexpr double kRound = 0x1.8p52;
  constexpr std::size_t kVectors = kFourDecimalGroup / kLanes;
  using Lanes = typename FourDecimalVectors<kLanes>::Lanes;
  using Mask = typename FourDecimalVectors<kLanes>::Mask;
  using Word = typename FourDecimalVectors<kLanes>::Word;
  Word wordVectors[kVectors];
  Mask takenVectors[kVectors];
  Mask all = Mask{} == Mask{};
  for (std::size_t i = 0; i < kVectors; ++i) {
    Lanes value;
    std::memcpy(&value, group + kLanes * i, sizeof value);
    const Mask bits = reinterpret_cast<Mask>(value);
    const Lanes scaled = reinterpret_cast<Lanes>(bits & 0x7fffffffffffffff) * 10000.0;
    const Lanes units = (scaled + kTwo52) - kTwo52;  // scaled rounded to an integer
    const Lanes distance = scaled - units;
    const Lanes magnitude =
        reinterpret_cast<Lanes>(reinterpret_cast<Mask>(distance) & 0x7fffffffffffffff);
    // The checks of WriteFourDecimals: a product below 99999999.5 less
    // than half a unit from its integer leaves fewer than 10^8 units.
    const Mask passed = (scaled < 99999999.5) & (magnitude < 0.5);
    all &= passed;
    if constexpr (kTaken) takenVectors[i] = passed;
    const Lanes integer = ((units - 4999.5) * 1e-4 + kRound) - kRound;
    const Lanes decimals = units - integer * 10000.0;
    const Lanes word = (decimals * 0x1p32 + integer * 2.0) + kTwo52;
    wordVectors[i] = (reinterpret_cast<Word>(word) - BitCast<std::uint64_t>(kTwo52)) +
                     (reinterpret_cast<Word>(bits) >> 63);
  }
  std::memcpy(words, wordVectors, sizeof wordVectors);
  if constexpr (kTaken) std::memcpy(taken, takenVectors, sizeof takenVectors);
  long long every = -1;
  for (std::size_t lane = 0; lane < kLanes; ++lane) every &= all[lane];
  return every == -1;
}

// Writes the number of a word of MakeFourDecimalWords and then the
// character in bits 32 to 39 of after; returns the end. Two table lookups
// and two stores: where the next number goes waits only for the length
// byte of the first lookup. Up to 14 bytes from out are overwritten.
inline char* WriteFourDecimalWord(char* out, std::uint64_t word, std::uint64_t after) {
  std::uint64_t head;
  std::memcpy(&head, kFourDecimalHeads.data() + 8 * static_cast<std::uint32_t>(word), 8);
  std::memcpy(out, &head, 8);  // the sign, the integer digits, the point, then the tail's room
  out += head >> 56;
  const std::uint64_t tail = FourDigits(static_cast<std::uint32_t>(word >> 32)) | after;
  std::memcpy(out, &tail, 8);  // the decimals, the separator and three NULs
  return out + 5;
}

// A group with a number the checks refuse: that number by WriteFixed, the
// others from their words.
[[gnu::noinline]] char* WriteFourDecimalGroupByLanes(char* out, const double* group,
                                                     std::size_t size, char separator);

// Writes group[0] to group[size - 1] (size from 1 to 16; group[size] to
// group[15] must be readable, of any value) with four decimals, each
// followed by separator, as WriteFixed and the separator one by one would;
// returns the end. On little-endian IEEE machines only.
template <std::size_t kLanes>
[[gnu::always_inline]] inline char* WriteFourDecimalGroup(char* out, const double* group,
                                                          std::size_t size, char separator) {
  std::uint64_t words[kFourDecimalGroup];
  if (!MakeFourDecimalWords<kLanes, false>(group, words, nullptr)) {
    return WriteFourDecimalGroupByLanes(out, group, size, separator);
  }
  const std::uint64_t after = std::uint64_t{static_cast<unsigned char>(separator)} << 32;
  for (std::size_t i = 0; i < size; ++i) out = WriteFourDecimalWord(out, words[i], after);
  return out;
}

// WriteFourDecimalsSeparated with words made kLanes numbers at a time.
template <std::size_t kLanes>
[[gnu::always_inline]] inline char* WriteFourDecimalsSeparatedBy(char* out, const double* values,
                                                                 std::size_t count,
                                                                 char separator) {
  constexpr std::size_t kGroup = kFourDecimalGroup;
  constexpr bool kFast = std::endian::native == std::endian::little &&
                         std::numeric_limits<double>::is_iec559 && FLT_EVAL_METHOD == 0;
  if constexpr (kFast) {
    std::size_t at = 0;
    for (; at + kGroup <= count; at += kGroup) {
      out = WriteFourDecimalGroup<kLanes>(out, values + at, kGroup, separator);
    }
    if (at < count) {
      double last[kGroup] = {};
      std::memcpy(last, values + at, (count - at) * sizeof(double));
      out = WriteFourDecimalGroup<kLanes>(out, last, count - at, separator);
    }
    return out;
  }
  for (std::size_t at = 0; at < count; ++at) {
    out = WriteFixed(out, values[at], 4);
    *out++ = separator;
  }
  return out;
}

// The line writer of SSE2 registers (two numbers a vector), which every
// machine runs.
char* WriteFourDecimalsSeparatedBaseline(char* out, const double* values, std::size_t count,
                                         char separator);

// A way of writing a line of WriteFourDecimalsSeparated.
using FourDecimalLineWriter = char* (*)(char* out, const double* values, std::size_t count,
                                        char separator);

// The ways this machine can write the lines of WriteFourDecimalsSeparated,
// the baseline first: they give the same characters, and tests and
// benchmarks run each of them.
std::span<const FourDecimalLineWriter> FourDecimalLineWriters();

}  // namespace detail

// Writes values[0] to values[count - 1] with four decimals, each followed
// by separator, exactly as WriteFixed and the separator one by one would;
// returns the end. out must have room for count * (kMaxFixedChars + 1)
// characters.
//
// The numbers go in groups of 16 (detail::WriteFourDecimalGroup), the last
// group padded with zeros; the words of a group are made four numbers at a
// time on processors with AVX2 (where the build has that path, in
// number_write_lanes_x86.cpp), two at a time elsewhere.
char* WriteFourDecimalsSeparated(char* out, const double* values, std::size_t count,
                                 char separator);

// Appends value with `decimals` digits after the point (0 to 17).
void AppendFixed(std::string& out, double value, int decimals);

// Appends the decimal form of value.
void AppendInt(std::string& out, long long value);

}  // namespace pellwick
