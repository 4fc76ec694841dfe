#include "support/numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "support/decimal.h"

namespace pellwick {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// from_chars reports a number beyond the double range without a value.
// Decide from the digits whether it overflowed (infinity) or underflowed
// (zero): the decimal exponent of the first non-zero digit decides.
bool Overflows(const char* first, const char* last) {
  long long exponent = 0;  // position of the first significant digit
  const char* p = first;
  bool seenSignificant = false;
  long long integerDigits = 0;
  for (; p != last && IsDigit(*p); ++p) {
    if (*p != '0') seenSignificant = true;
    if (seenSignificant) ++integerDigits;
  }
  exponent = integerDigits;
  if (!seenSignificant && p != last && *p == '.') {
    for (++p; p != last && *p == '0'; ++p) --exponent;
  }
  // Skip the rest of the mantissa.
  while (p != last && (IsDigit(*p) || *p == '.')) ++p;
  if (p != last && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long e = 0;
    for (; p != last && IsDigit(*p); ++p) {
      if (e < 1'000'000'000) e = e * 10 + (*p - '0');
    }
    exponent += negative ? -e : e;
  }
  return exponent > 0;
}

}  // namespace

NumberParse ParseLeadingDouble(const char* first, const char* last) {
  NumberParse result;
  result.end = first;
  const char* p = first;
  while (p != last && IsSpace(*p)) ++p;
  bool negative = false;
  if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Only the decimal form: a digit, or a point followed by a digit.
  if (p == last) return result;
  if (!IsDigit(*p) && !(*p == '.' && p + 1 != last && IsDigit(p[1]))) return result;

  double magnitude = 0.0;
  const auto [end, error] = ReadDecimal(p, last, magnitude);
  if (error == std::errc::result_out_of_range) {
    result.finite = false;
    magnitude = Overflows(p, end) ? HUGE_VAL : 0.0;
  }
  result.value = negative ? -magnitude : magnitude;
  result.end = end;
  result.found = true;
  return result;
}

double ParseDouble(std::string_view text) {
  return ParseLeadingDouble(text.data(), text.data() + text.size()).value;
}

int ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void ParseNumbers(std::string_view text, std::vector<double>& values, char separator) {
  values.clear();
  // The loop cuts tokens as NextToken does: a token ends at the next
  // separator, and the run of separators after it is removed; the first
  // empty token (an empty rest, or a separator at the front) ends the list.
  // When the separator cannot occur in a number, a token that starts with
  // a sign, digit or point is read straight from the text: if the number
  // ends at a separator or at the end, the token is exactly that number.
  // Anything else (no number, trailing characters) is read as its token.
  const bool separatorOutsideNumbers = !IsDigit(separator) && separator != '.' &&
                                       separator != '+' && separator != '-' && separator != 'e' &&
                                       separator != 'E';
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p != separator) {
    const char* tokenEnd = nullptr;
    double value = 0.0;
    if (separatorOutsideNumbers) {
      const char* q = p;
      const bool negative = *q == '-';
      if (*q == '+' || *q == '-') ++q;
      if (q != end && (IsDigit(*q) || (*q == '.' && q + 1 != end && IsDigit(q[1])))) {
        double magnitude;
        const auto result = ReadDecimal(q, end, magnitude);
        if (result.ec == std::errc{} && (result.ptr == end || *result.ptr == separator)) {
          value = negative ? -magnitude : magnitude;
          tokenEnd = result.ptr;
        }
      }
    }
    if (tokenEnd == nullptr) {
      tokenEnd =
          static_cast<const char*>(std::memchr(p, separator, static_cast<std::size_t>(end - p)));
      if (tokenEnd == nullptr) tokenEnd = end;
      value = ParseLeadingDouble(p, tokenEnd).value;
    }
    values.push_back(value);
    p = tokenEnd;
    while (p != end && *p == separator) ++p;
  }
}

std::string FormatNumbers(const std::vector<double>& values, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) text += separator;
    AppendFixed(text, values[i], 4);
  }
  return text;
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
