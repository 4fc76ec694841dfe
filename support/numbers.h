// Numbers: reading and writing decimal numbers, independent of the locale.
//
// Reading follows the atof/atoi rules of the input formats: white space at
// the start is skipped (blank, \t, \n, \v, \f, \r), then an optional sign,
// then the longest prefix that reads as a decimal number (digits, an
// optional "." and fraction digits, an optional exponent e/E with optional
// sign and digits). A text that does not start with such a number reads as
// 0. Only the decimal form is read: "inf", "nan" and hexadecimal read as 0
// (a leading "0x1" reads as the number 0). The decimal point is always ".".
// Nothing throws and nothing allocates.
//
// A decimal number whose magnitude is beyond the double range reads as an
// infinity of its sign (as atof does); one too small for the range reads as
// zero of its sign. ParseLeadingDouble tells both cases apart from a normal
// result through `finite`.
//
// Writing uses fixed-point notation with a given number of decimals, as
// printf("%.Nf") does: a minus sign for negative values (also -0), at least
// one digit before the point, the value correctly rounded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

struct NumberParse {
  double value = 0.0;  // 0.0 when no number was found
  const char* end;     // one past the last character read; first when none
  bool found = false;  // a number was read
  bool finite = true;  // false when the number read lies beyond the double range
};

// Reads the number at the start of [first, last).
NumberParse ParseLeadingDouble(const char* first, const char* last);

// atof: the number at the start of text, 0.0 when there is none.
double ParseDouble(std::string_view text);

// atoi: the integer at the start of text (white space, optional sign, digits),
// 0 when there is none; saturates at the int range.
int ParseInt(std::string_view text);

// Replaces values with one number per separator-delimited token of text;
// the first empty token ends the list (see NextToken for the cutting).
void ParseNumbers(std::string_view text, std::vector<double>& values, char separator);

// Joins values, each written with four decimals, with separator between them.
std::string FormatNumbers(const std::vector<double>& values, std::string_view separator);

// Appends value with `decimals` digits after the point (0 to 17).
void AppendFixed(std::string& out, double value, int decimals);

// Appends the decimal form of value.
void AppendInt(std::string& out, long long value);

}  // namespace pellwick
