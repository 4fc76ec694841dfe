// Writing numbers: the general path of WriteFixed (double to fixed-point
// text, exactly as std::to_chars writes it; the four-decimal fast path is
// inline in the header) and the string appenders built on it.
#include "support/number_write.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "support/detail/four_decimal_lines.h"
#include "support/detail/number_words.h"
#include "support/float_chars.h"

namespace pellwick {
namespace {

using detail::kPow10;

constexpr std::uint64_t kPow5[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};

constexpr int kMaxIntegerPathDecimals = 9;
// "00" to "99".
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546"
    "4748495051525354555657585960616263646566676869707172737475767778798081828384858687888990919293"
    "949596979899";

// Writes a digit pair, "00" to "99".
char* WritePair(char* out, std::uint64_t pair) {
  std::memcpy(out, kDigitPairs + pair * 2, 2);
  return out + 2;
}

// Writes integer in decimal: up to four digits from the pair table, up to
// eight as those and then four from the four-digit table, longer integers
// through std::to_chars.
char* WriteInteger(char* out, std::uint64_t integer) {
  if (integer >= 100000000) return std::to_chars(out, out + 20, integer).ptr;
  if (integer >= 10000) {
    const std::uint64_t high = integer / 10000;
    out = WriteInteger(out, high);
    std::memcpy(out, detail::kFourDigits.data() + 4 * (integer - high * 10000), 4);
    return out + 4;
  }
  if (integer >= 100) {
    const std::uint64_t high = integer / 100;
    if (high < 10) {
      *out++ = static_cast<char>('0' + high);
    } else {
      out = WritePair(out, high);
    }
    return WritePair(out, integer % 100);
  }
  if (integer >= 10) return WritePair(out, integer);
  *out = static_cast<char>('0' + integer);
  return out + 1;
}

// Writes units / 10^kDecimals with kDecimals digits after the point.
template <int kDecimals>
char* WriteUnits(char* out, std::uint64_t units) {
  constexpr std::uint64_t kPower = kPow10[kDecimals];
  out = WriteInteger(out, units / kPower);
  if constexpr (kDecimals > 0) {
    std::uint64_t rest = units % kPower;
    *out = '.';
    char* digit = out + kDecimals + 1;
    for (int i = kDecimals; i >= 2; i -= 2) {
      digit -= 2;
      WritePair(digit, rest % 100);
      rest /= 100;
    }
    if constexpr (kDecimals % 2 == 1) *--digit = static_cast<char>('0' + rest);
    out += kDecimals + 1;
  }
  return out;
}

// WriteUnits for the decimals of the 64-bit path (0 to 4).
char* WriteUnits(char* out, std::uint64_t units, int decimals) {
  switch (decimals) {
    case 0: return WriteUnits<0>(out, units);
    case 1: return WriteUnits<1>(out, units);
    case 2: return WriteUnits<2>(out, units);
    case 3: return WriteUnits<3>(out, units);
    default: return WriteUnits<4>(out, units);
  }
}

// The 128-bit path of WriteFixed for value = significand * 2^-shift (the
// sign already written) with 0 to 9 decimals: the product below stays
// below 2^53 * 5^9 < 2^74, and shifted left (the value is below 2^63)
// below 2^93.
[[gnu::noinline]] char* WriteWide(char* out, std::uint64_t significand, int shift, int decimals) {
  __extension__ typedef unsigned __int128 Wide;
  const Wide scaled = static_cast<Wide>(significand) * kPow5[decimals];
  Wide units;
  if (shift <= 0) {
    units = scaled << -shift;
  } else if (shift >= 76) {
    units = 0;  // below half a unit
  } else {
    units = scaled >> shift;
    const Wide rest = scaled & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (units & 1) != 0)) ++units;
  }
  // The integer part is below 2^63; write it, then the decimals.
  const std::uint64_t power = kPow10[decimals];
  const std::uint64_t integer = static_cast<std::uint64_t>(units / power);
  const std::uint64_t decimalDigits = static_cast<std::uint64_t>(units % power);
  out = WriteInteger(out, integer);
  if (decimals == 0) return out;
  *out++ = '.';
  std::uint64_t rest = decimalDigits;
  for (int i = decimals - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  return out + decimals;
}

constexpr std::array<char, 10000 * 4> MakeFourDigits() {
  std::array<char, 10000 * 4> text{};
  for (int n = 0; n < 10000; ++n) {
    text[4 * n] = static_cast<char>('0' + n / 1000);
    text[4 * n + 1] = static_cast<char>('0' + n / 100 % 10);
    text[4 * n + 2] = static_cast<char>('0' + n / 10 % 10);
    text[4 * n + 3] = static_cast<char>('0' + n % 10);
  }
  return text;
}

constexpr std::array<char, 20000 * 8> MakeFourDecimalHeads() {
  std::array<char, 20000 * 8> heads{};
  for (int k = 0; k < 10000; ++k) {
    for (int minus = 0; minus < 2; ++minus) {
      char* const entry = heads.data() + 8 * (2 * k + minus);
      int length = 0;
      if (minus == 1) entry[length++] = '-';
      const int digits = 1 + (k >= 10) + (k >= 100) + (k >= 1000);
      for (int d = digits - 1, rest = k; d >= 0; --d, rest /= 10) {
        entry[length + d] = static_cast<char>('0' + rest % 10);
      }
      length += digits;
      entry[length++] = '.';
      entry[7] = static_cast<char>(length);
    }
  }
  return heads;
}

}  // namespace

alignas(64) constexpr std::array<char, 10000 * 4> detail::kFourDigits = MakeFourDigits();
alignas(64) constexpr std::array<char, 20000 * 8> detail::kFourDecimalHeads =
    MakeFourDecimalHeads();

char* detail::WriteFixedGeneral(char* out, double value, int decimals) {
  const std::uint64_t bits = BitCast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  // Below 2^63 the biased exponent is at most 1085.
  if (decimals < 0 || decimals > kMaxIntegerPathDecimals || biased > 1085) {
    return ToCharsFixed(out, out + kMaxFixedChars, value, decimals).ptr;
  }
  if (bits >> 63) *out++ = '-';
  // value = significand * 2^exponent exactly, so value * 10^decimals =
  // significand * 5^decimals * 2^(exponent + decimals).
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t significand = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = 1075 - (biased == 0 ? 1 : biased) - decimals;

  // The common case: the product fits in 64 bits (significand < 2^53,
  // 5^decimals < 2^10 for up to four decimals) and the value has a fraction.
  if (decimals <= 4 && shift > 0) {
    const std::uint64_t scaled = significand * kPow5[decimals];
    std::uint64_t units = 0;  // for shift >= 64: below half a unit
    if (shift < 64) {
      units = scaled >> shift;
      const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
      const std::uint64_t half = std::uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (units & 1) != 0)) ++units;  // ties to even
    }
    return WriteUnits(out, units, decimals);
  }
  return WriteWide(out, significand, shift, decimals);
}

char* detail::WriteFourDecimalGroupByLanes(char* out, const double* group, std::size_t size,
                                           char separator) {
  std::uint64_t words[kFourDecimalGroup];
  long long taken[kFourDecimalGroup];
  MakeFourDecimalWords<2, true>(group, words, taken);
  const std::uint64_t after = std::uint64_t{static_cast<unsigned char>(separator)} << 32;
  for (std::size_t i = 0; i < size; ++i) {
    if (taken[i] != 0) {
      out = WriteFourDecimalWord(out, words[i], after);
    } else {
      out = WriteFixed(out, group[i], 4);
      *out++ = separator;
    }
  }
  return out;
}

char* detail::WriteFourDecimalsSeparatedBaseline(char* out, const double* values, std::size_t count,
                                                 char separator) {
  return WriteFourDecimalsSeparatedBy<2>(out, values, count, separator);
}

void AppendFixed(std::string& out, double value, int decimals) {
  char buffer[kMaxFixedChars];
  out.append(buffer, WriteFixed(buffer, value, decimals));
}

void AppendInt(std::string& out, long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace pellwick
