// ReadDecimal: decimal text to double, exactly as std::from_chars reads it.
#include "support/decimal.h"

#include <cstdint>

namespace pellwick {
namespace {

// Powers of ten that are exact doubles.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends the run of digits at p to digits (wrapping past 19 digits, which
// the caller detects by their count); returns the end of the run.
const char* AccumulateDigits(const char* p, const char* last, std::uint64_t& digits) {
  std::uint64_t value = digits;
  for (; p != last; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  digits = value;
  return p;
}

}  // namespace

std::from_chars_result ReadDecimal(const char* first, const char* last, double& value) {
  // The significant digits as one integer (wrapping harmlessly when there
  // are more than 19 of them) and the power of ten that scales it.
  std::uint64_t digits = 0;
  std::ptrdiff_t significant = 0;
  std::ptrdiff_t scale = 0;
  const char* p = first;
  while (p != last && *p == '0') ++p;
  const char* run = p;
  p = AccumulateDigits(p, last, digits);
  significant = p - run;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    if (significant == 0) {
      while (p != last && *p == '0') ++p;
    }
    run = p;
    p = AccumulateDigits(p, last, digits);
    significant += p - run;
    scale = -(p - fraction);
  }
  // An exponent counts only when a digit follows its letter and sign.
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool negative = false;
    if (q != last && (*q == '+' || *q == '-')) negative = *q++ == '-';
    if (q != last && IsDigit(*q)) {
      std::ptrdiff_t exponent = 0;
      for (; q != last && IsDigit(*q); ++q) {
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
      }
      scale += negative ? -exponent : exponent;
      p = q;
    }
  }
  const bool exact =
      significant <= 19 && digits <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22;
  if (!exact) return std::from_chars(first, last, value, std::chars_format::general);
  const double d = static_cast<double>(digits);  // exact: at most 2^53
  value = scale < 0 ? d / kExactPow10[-scale] : d * kExactPow10[scale];
  return {p, std::errc{}};
}

}  // namespace pellwick
