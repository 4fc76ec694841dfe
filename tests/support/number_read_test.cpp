/*
 * Checks the number readers against three kinds of reference: tables of expected values,
 * std::strtod and std::from_chars. Computed doubles mostly go through a bitwise comparison,
 * because an ordinary one would let a lost minus sign on zero pass. The tables fix what happens on
 * malformed, cut-off and out-of-range text, while the sweeps build many texts and only ask that
 * two readers agree. The tests share no data, but the process locale is common ground: the locale
 * test changes it through an object that puts it back, and the comparison with strtod relies on a
 * decimal point being in force.
 */
#include "support/number_read.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/number_write.h"
#include "test_support.h"
#include "testing/format_numbers.h"

namespace pellwick {
namespace {

// Bit-for-bit equality, so that -0.0 and 0.0 are told apart.
::testing::AssertionResult SameDouble(double expected, double actual) {
  // Comparing the bits also lets a NaN match the same NaN pattern, which == would refuse.
  if (std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual)) {
    return ::testing::AssertionSuccess();
  }
  char text[128];
  // Seventeen significant digits tell any two different finite doubles apart, so a mismatch in the
  // last bit still shows in the message.
  std::snprintf(text, sizeof text, "expected %.17g, got %.17g", expected, actual);
  return ::testing::AssertionFailure() << text;
}

// AppendFixed adds to the string it is given, so an empty one yields the characters of this value
// alone.
std::string Fixed(double value, int decimals) {
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

// The end in the result points into text, so a caller that looks at it must keep the string alive
// in a variable. With a temporary argument only the other fields may be used after the full
// expression.
NumberParse Parse(const std::string& text) {
  return ParseLeadingDouble(text.data(), text.data() + text.size());
}

// ReadDecimal and std::from_chars agree on the value (bit for bit), the end
// and the error.
::testing::AssertionResult ReadsLikeFromChars(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // Both start at -1.0, which no text without a sign can give. A reader that reports success
  // without storing a value therefore shows up as a difference.
  double fast = -1.0;
  double reference = -1.0;
  const auto a = ReadDecimal(first, last, fast);
  const auto b = std::from_chars(first, last, reference, std::chars_format::general);
  // The values count only when from_chars succeeds. For "1e400" it reports an error and leaves its
  // output at -1.0, so there the error and the end are all that must agree.
  if (a.ec != b.ec || a.ptr != b.ptr ||
      (b.ec == std::errc{} &&
       std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(reference))) {
    return ::testing::AssertionFailure()
           << "\"" << text << "\": got " << fast << " ending at " << (a.ptr - first)
           << ", from_chars " << reference << " ending at " << (b.ptr - first);
  }
  return ::testing::AssertionSuccess();
}

// Switches the process to a locale whose decimal point is a comma for the
// lifetime of the object, when the system has one or can compile one
// (localedef with the system's locale sources, into a scratch folder).
class CommaLocale {
 public:
  CommaLocale() {
    // A null second argument only asks for the current locale. The answer is copied into saved_ at
    // once, because a later setlocale call may overwrite the string it points to.
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved_ = current != nullptr ? current : "C";
    if (TryInstalled()) return;
    // The compiled locale goes into a folder named de_DE.UTF-8, the first name TryInstalled asks
    // for, so a second attempt can find it under scratch_.
    const std::string compile =
        "localedef -i de_DE -f UTF-8 \"" + scratch_.path() + "/de_DE.UTF-8\" >/dev/null 2>&1";
    if (std::system(compile.c_str()) == 0) {
      // LOCPATH names the folder where glibc looks for locales, so it has to be set before the
      // second attempt. It is cleared whether or not that succeeds, to keep later lookups in this
      // process away from the scratch folder.
      test::SetEnvironment("LOCPATH", scratch_.path());
      const bool found = TryInstalled();
      test::ClearEnvironment("LOCPATH");
      if (found) return;
    }
    // Needed even though no comma locale was found: TryInstalled may have switched to a listed
    // locale whose decimal point is not a comma and left it in force.
    std::setlocale(LC_ALL, saved_.c_str());
  }
  ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  // A copy would restore the saved locale a second time, possibly while the original still needs
  // the comma.
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // When this is false the constructor has already put the old locale back, and the caller has
  // nothing to test.
  bool active() const { return active_; }

 private:
  bool TryInstalled() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                             "nl_NL.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8"}) {
      // A successful setlocale has already switched the whole process, so the decimal point can be
      // read from localeconv right away. The name alone is not enough, since the installed data
      // decides which character is used.
      if (std::setlocale(LC_ALL, name) != nullptr &&
          std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
        active_ = true;
        return true;
      }
    }
    return false;
  }

  // Members are destroyed after the destructor's body, so the old locale is back in force before
  // the scratch folder object goes.
  test::TempDir scratch_;
  std::string saved_;
  bool active_ = false;
};

TEST(parse_double, atof_forms_give_exact_values) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"0", 0.0},
      {"-0", -0.0},
      {"-0.0", -0.0},
      {"+5", 5.0},
      {"-5", -5.0},
      {"  \t\n\v\f\r7", 7.0},
      {" -2.5", -2.5},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1.", 1.0},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"1e-", 1.0},
      {"1E2", 100.0},
      {"1.5e2", 150.0},
      {"1.5e+2", 150.0},
      {"2e-1", 0.2},
      {"00012", 12.0},
      {"1.2.3", 1.2},
      {"3abc", 3.0},
      {"12,5", 12.0},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"0.000001e-400", 0.0},
      {"100000e-400", 0.0},
      {"0.00001e400", inf},
      {"0e999999", 0.0},
      {"1e99999999999999999999", inf},
      {"1e-99999999999999999999", 0.0},
      // Only the decimal form is read.
      {"inf", 0.0},
      {"-inf", 0.0},  // no number read, so no sign either
      {"nan", 0.0},
      {"infinity", 0.0},
      {"0x10", 0.0},
      {"0x1p3", 0.0},
      // No number at all.
      {"", 0.0},
      {" ", 0.0},
      {"-", 0.0},
      {"+", 0.0},
      {".", 0.0},
      {".e5", 0.0},
      {"e5", 0.0},
      {"+-5", 0.0},
      {"- 5", 0.0},
      {"x1", 0.0},
  };
  // The bitwise check matters for rows such as "-1e-400", which must give -0.0, and "-inf", which
  // must give plain 0.0.
  for (const Case& c : cases) {
    EXPECT_TRUE(SameDouble(c.value, ParseDouble(c.text))) << '"' << c.text << '"';
  }
  // Beyond the range through the count of digits rather than the exponent.
  EXPECT_TRUE(SameDouble(inf, ParseDouble("1" + std::string(400, '0'))));
  EXPECT_TRUE(SameDouble(-inf, ParseDouble("-" + std::string(400, '9') + ".5")));
  EXPECT_TRUE(SameDouble(0.0, ParseDouble("0." + std::string(400, '0') + "1")));
  // The 1 stands at the 401st decimal, so the digits alone mean 1e-401, and e401 brings that back
  // to exactly 1. Judging the range before digits and exponent are combined would give 0 or
  // infinity.
  EXPECT_TRUE(SameDouble(1.0, ParseDouble("0." + std::string(400, '0') + "1e401")));
}

// Several texts sit on rounding edges. 9007199254740993 is 2^53 + 1, halfway between two doubles,
// and goes to the even one, 9007199254740992. 2.4703282292062328e-324 is just above half the
// smallest subnormal and so rounds up to it instead of to zero.
TEST(parse_double, matches_strtod_on_decimal_input) {
  // strtod in the "C" locale is the reference for every decimal form,
  // including correct rounding of long mantissas and the subnormal range.
  const char* cases[] = {
      "0.1",
      "0.3",
      "-123.456",
      "3.141592653589793238462643383279",
      "123456789012345678901234567890",
      "9007199254740993",
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "2.2250738585072014e-308",
      "2.2250738585072011e-308",
      "4e-320",
      "-4e-320",
      "4.9406564584124654e-324",
      "2.4703282292062328e-324",
      "1e-310",
      "0.000000000000000000000000000001",
      "1.00005",
      "  -0.0001e4",
      "7e22",
      "8.589973e9",
  };
  for (const char* text : cases) {
    // strtod follows the process locale: with a decimal comma in force it would read "0.1" as 0.
    EXPECT_TRUE(SameDouble(std::strtod(text, nullptr), ParseDouble(text))) << text;
  }
}

// The end is an offset from the start of the text, skipped white space included: "  12abc" ends at
// 4. Where no number is found it is 0, even after white space. Overflow clears finite, but
// underflow does not: "1e-400" still counts as finite.
TEST(parse_leading_double, end_found_and_finite) {
  struct Case {
    const char* text;
    std::ptrdiff_t end;
    bool found;
    bool finite;
  } cases[] = {
      {"  12abc", 4, true, true}, {"1e", 1, true, true},     {"1e+", 1, true, true},
      {"1.5e2x", 5, true, true},  {"-.5", 3, true, true},    {"0x10", 1, true, true},
      {"abc", 0, false, true},    {"  ", 0, false, true},    {"-", 0, false, true},
      {" .", 0, false, true},     {"1e400", 5, true, false}, {"-1e400 ", 6, true, false},
      {"1e-400", 6, true, false}, {"", 0, false, true},      {"4e-320", 6, true, true},
  };
  for (const Case& c : cases) {
    // The copy must outlive the call, as result.end is compared with its data below.
    const std::string text = c.text;
    const NumberParse result = Parse(text);
    EXPECT_EQ(result.end - text.data(), c.end) << '"' << c.text << '"';
    EXPECT_EQ(result.found, c.found) << '"' << c.text << '"';
    EXPECT_EQ(result.finite, c.finite) << '"' << c.text << '"';
  }
}

TEST(parse_leading_double, stops_at_the_end_of_the_range) {
  // The range need not be terminated: "12345" cut after "12".
  const char text[] = "12345";
  // A reader that ran on to the terminating null would return 12345 here.
  const NumberParse result = ParseLeadingDouble(text, text + 2);
  EXPECT_EQ(result.value, 12.0);
  EXPECT_EQ(result.end, text + 2);
  // A point at the very end of the range is not followed by a digit.
  const char point[] = ".5";
  // The range holds the point alone, although a 5 follows it in memory.
  EXPECT_FALSE(ParseLeadingDouble(point, point + 1).found);
}

// Values outside int stop at the nearest limit: 2147483648 gives 2147483647. The lowest int is
// written as -2147483647 - 1 because 2147483648 does not fit an int literal.
TEST(parse_int, atoi_forms_and_saturation) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {" \t\n\v\f\r17", 17},
      {"12abc", 12},
      {"3.9", 3},
      {"1e3", 1},
      {"0x1f", 0},
      {"", 0},
      {"-", 0},
      {"+-1", 0},
      {"abc", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", -2147483647 - 1},
      {"99999999999999999999999999", 2147483647},
      {"-99999999999999999999999999", -2147483647 - 1},
      {"0000000000000000000000000000000042", 42},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

// Empty tokens between or after numbers are skipped, but a separator at the very start gives no
// values at all, so " 1 2 3" yields an empty list. A token without a number counts as 0.0, which
// keeps the later ones in place.
TEST(parse_numbers, cuts_tokens_at_the_separator) {
  struct Case {
    const char* text;
    char separator;
    std::vector<double> values;
  } cases[] = {
      {"1 2.5  -3", ' ', {1.0, 2.5, -3.0}},
      {"1 2.5  -3 ", ' ', {1.0, 2.5, -3.0}},
      {" 1 2 3", ' ', {}},
      {"   1 2 3", ' ', {}},
      {"1 x 2", ' ', {1.0, 0.0, 2.0}},
      {"1.5e2", ' ', {150.0}},
      {"", ' ', {}},
      {" ", ' ', {}},
      {"1\t2 3", ' ', {1.0, 3.0}},  // a TAB is part of the token; atof stops at it
      {"\t5 6", ' ', {5.0, 6.0}},   // and white space at a token's start is skipped
      {"1,2,,3", ',', {1.0, 2.0, 3.0}},
      {"1 2", ',', {1.0}},
      {"inf nan 0x10 -0", ' ', {0.0, 0.0, 0.0, -0.0}},
  };
  for (const Case& c : cases) {
    std::vector<double> values = {99.0, 98.0};  // replaced, not appended to
    ParseNumbers(c.text, values, c.separator);
    // Fatal on a mismatch, since the loop below uses one index for both vectors.
    ASSERT_EQ(values.size(), c.values.size()) << '"' << c.text << '"';
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_TRUE(SameDouble(c.values[i], values[i])) << '"' << c.text << "\" #" << i;
    }
  }
}

TEST(numbers_locale, comma_decimal_locale_changes_nothing) {
  CommaLocale locale;
  // The skip returns from the test, and the destructor of locale still runs.
  if (!locale.active()) GTEST_SKIP() << "no comma-decimal locale installed";
  EXPECT_EQ(ParseDouble("2.5"), 2.5);
  // The telling case: a reader that followed the locale would take the comma as the decimal point
  // and return 2.5.
  EXPECT_EQ(ParseDouble("2,5"), 2.0);
  EXPECT_EQ(ParseDouble("-1.25e1"), -12.5);
  std::vector<double> values;
  ParseNumbers("1.5 -0.25 3", values, ' ');
  EXPECT_EQ(values, (std::vector<double>{1.5, -0.25, 3.0}));
  EXPECT_EQ(FormatNumbers({1.5, -0.25, 1234567.0}, " "), "1.5000 -0.2500 1234567.0000");
  EXPECT_EQ(Fixed(0.03125, 5), "0.03125");
  EXPECT_EQ(ParseInt("1234"), 1234);
}

TEST(read_decimal, matches_from_chars_on_chosen_texts) {
  const char* const kTexts[] = {"0",
                                "00",
                                "0.0",
                                "5",
                                "5.",
                                ".5",
                                "0.5",
                                "12.25",
                                "3.64024e-015",
                                "6.75868E-15",
                                "1e2",
                                "1e",
                                "1e+",
                                "1e-",
                                "1ex",
                                "1.5e2x",
                                "2.5E+3",
                                "7e-0",
                                "1e22",
                                "1e23",
                                "1e-22",
                                "1e-23",
                                "9007199254740992",
                                "9007199254740993",
                                "9007199254740993.0",
                                "12345678901234567890",
                                "1234567890123456789",
                                "0.1234567890123456789",
                                "0.00000000000000000000000000001",
                                "123456789012345678901234567890e-10",
                                "1e400",
                                "1e-400",
                                "0e999",
                                "4.9406564584124654e-324",
                                "1.7976931348623157e308",
                                "179.99999999999999",
                                "12abc",
                                "1.2.3",
                                "1..2",
                                "0.30000000000000004",
                                "2.2250738585072011e-308",
                                "100000000000000000000000",
                                "1e00000000000000000002"};
  // The texts carry no leading white space or plus sign, because from_chars accepts neither.
  for (const char* text : kTexts) EXPECT_TRUE(ReadsLikeFromChars(text));
}

// Runs of digits of every length, in the integer part and in the fraction,
// ended by bytes next to the digits in the code table, bytes with the high
// bit set (which carry in word arithmetic) and other bytes, with more
// digits after the end so that an eight-byte word holds both.
TEST(read_decimal, digit_runs_of_every_length_and_end_match_from_chars) {
  // The bytes 0xb0 and 0xb9 are '0' and '9' with the high bit set, so a digit test that drops that
  // bit would take them for digits. 0xaf and 0xba are their neighbours just outside.
  const char kEnds[] = {'/',
                        ':',
                        ' ',
                        'e',
                        'x',
                        '\0',
                        '-',
                        static_cast<char>(0x80),
                        static_cast<char>(0xaf),
                        static_cast<char>(0xb0),
                        static_cast<char>(0xb9),
                        static_cast<char>(0xba),
                        static_cast<char>(0xff)};
  const std::string kDigits = "98765432109876543210987654321";
  // Up to 24 digits fill three eight-byte words and pass what 64 bits can hold: the first 20
  // digits already exceed 2^64 - 1. The source string has 29 digits, so substr returns the full
  // length each time.
  for (std::size_t length = 1; length <= 24; ++length) {
    for (const char end : kEnds) {
      const std::string run = kDigits.substr(0, length);
      for (const std::string& number : {run, "0." + run, run + "." + run, "0000" + run}) {
        EXPECT_TRUE(ReadsLikeFromChars(number));
        // With 'e' as the end, the digits behind it become an exponent of 12345678, and both
        // readers must report the same error and end. A '\0' is an ordinary byte of the range
        // here, since the length comes from size().
        EXPECT_TRUE(ReadsLikeFromChars(number + end + "12345678"));
        // Here the end byte is the last of the range, so a lone 'e' has no exponent digits and
        // must be left unread.
        EXPECT_TRUE(ReadsLikeFromChars(number + end));
      }
    }
  }
}

TEST(read_decimal, seeded_random_sweep_matches_from_chars) {
  // A fixed seed, with only remainders taken from the generator, gives the same texts on every
  // run.
  std::mt19937_64 random(77);
  int failures = 0;
  for (int i = 0; i < 300000 && failures < 10; ++i) {
    // Digits, a point and fraction digits (at least one digit in all).
    std::string text;
    const int integerDigits = static_cast<int>(random() % 12);
    // Without integer digits the count runs from 1 to 14 instead of 0 to 13, so a text is never a
    // lone point.
    const int fractionDigits = static_cast<int>(random() % 14) + (integerDigits == 0 ? 1 : 0);
    for (int d = 0; d < integerDigits; ++d) text += static_cast<char>('0' + random() % 10);
    // The point is required when no integer digits precede it. Otherwise one text in three goes
    // without, and the fraction count is then unused.
    if (integerDigits == 0 || random() % 3 != 0) {
      text += '.';
      for (int d = 0; d < fractionDigits; ++d) text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 4 == 0) {
      text += random() % 2 ? 'e' : 'E';
      const auto sign = static_cast<unsigned>(random() % 3);
      if (sign == 1) text += '-';
      if (sign == 2) text += '+';
      // Exponents from 0 to 39 lie on both sides of 22, the largest power of ten a double holds
      // exactly. With at most 11 integer digits the values stay far below overflow.
      text += std::to_string(random() % 40);
    }
    // One text in eight goes on after the number, so the end found is tested as well as the value.
    if (random() % 8 == 0) text += " 1";
    if (!ReadsLikeFromChars(text)) {
      ++failures;
      ADD_FAILURE() << "at " << text;
    }
  }
}

}  // namespace
}  // namespace pellwick
