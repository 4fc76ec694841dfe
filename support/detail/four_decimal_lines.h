// The line writers of WriteFourDecimalsSeparated (support/number_write.h):
// a group of 16 numbers turned into words kLanes numbers at a time in
// vector registers, and each word into its characters by two table
// lookups. Private to the number writer (number_write.cpp,
// number_write_lanes.cpp) and to the tests and benchmarks that run every
// line writer the machine has; everything is in pellwick::detail.
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "support/bit_cast.h"
#include "support/number_write.h"

namespace pellwick::detail {

// The start of a number with four decimals, by integer part k (below 10^4)
// and sign: entry 2 * k + 1 for a minus sign, 2 * k without one. An entry
// is eight bytes: the sign, the digits of k without leading zeros and the
// point (two to six characters), then unused bytes, and in the last byte
// the number of characters (160 000 bytes, made at compile time in
// number_write.cpp; the entries of small integer parts, the usual angles,
// lie together in a few kilobytes).
extern const std::array<char, 20000 * 8> kFourDecimalHeads;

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

}  // namespace pellwick::detail
