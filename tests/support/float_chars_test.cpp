// The portable twin of <charconv> for double (strtod and snprintf in the
// "C" locale) against the standard calls, bit for bit and character for
// character, on awkward numbers and on millions of random ones; also while
// the process runs in a locale with a decimal comma.
#include "support/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pellwick {
namespace {

::testing::AssertionResult ReadsLikeFromChars(const std::string& text) {
  // The portable reader and std::from_chars get the same range, and both must stop at the same
  // character with the same error code. Texts that hold no number, such as "x", therefore pass
  // when both refuse them alike.
  const char* first = text.data();
  const char* last = first + text.size();
  double portable = -1.0;
  double standard = -1.0;
  const auto a = portable::FromCharsDecimal(first, last, portable);
  const auto b = std::from_chars(first, last, standard, std::chars_format::general);
  // The values count only when the read succeeds, since from_chars leaves its output alone on an
  // error. They are compared as bits because == would take -0.0 for 0.0.
  if (a.ec != b.ec || a.ptr != b.ptr ||
      (b.ec == std::errc{} &&
       std::bit_cast<std::uint64_t>(portable) != std::bit_cast<std::uint64_t>(standard))) {
    return ::testing::AssertionFailure()
           << "\"" << text << "\": portable " << portable << " ending at " << (a.ptr - first)
           << " (error " << static_cast<int>(a.ec) << "), from_chars " << standard << " ending at "
           << (b.ptr - first) << " (error " << static_cast<int>(b.ec) << ")";
  }
  return ::testing::AssertionSuccess();
}

enum class Format { kFixed, kGeneral };

::testing::AssertionResult WritesLikeToChars(double value, Format format, int precision,
                                             std::size_t room = 512) {
  // One element more than room keeps data() pointing at a real element even when room is 0;
  // neither writer is told of the extra one.
  std::vector<char> a(room + 1, '#');
  std::vector<char> b(room + 1, '#');
  const auto pa = format == Format::kFixed
                      ? portable::ToCharsFixed(a.data(), a.data() + room, value, precision)
                      : portable::ToCharsGeneral(a.data(), a.data() + room, value, precision);
  const auto chars =
      format == Format::kFixed ? std::chars_format::fixed : std::chars_format::general;
  const auto pb = std::to_chars(b.data(), b.data() + room, value, chars, precision);
  // The text is compared only on success, as the buffer's content is unspecified after an error.
  // Neither writer is relied on to end it with a NUL, so its length comes from the returned ptr.
  if (pa.ec != pb.ec ||
      (pb.ec == std::errc{} && std::string(a.data(), pa.ptr) != std::string(b.data(), pb.ptr))) {
    return ::testing::AssertionFailure()
           << std::hexfloat << value << " at precision " << precision << ": portable \""
           << (pa.ec == std::errc{} ? std::string(a.data(), pa.ptr) : "(too large)")
           << "\", to_chars \""
           << (pb.ec == std::errc{} ? std::string(b.data(), pb.ptr) : "(too large)") << "\"";
  }
  return ::testing::AssertionSuccess();
}

const std::vector<std::string>& AwkwardTexts() {
  // Built once and handed out by reference, so the plain reading test and the locale test go
  // through the same texts.
  static const std::vector<std::string> texts = {
      // the range: overflow, the largest double, the smallest normal and
      // subnormal, halfway below the smallest subnormal, underflow
      "1e309", "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308",
      "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324",
      "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-400", "-1e-400", "-1e400",
      "0e999999", "0.000e-999999", "1e99999999999999999999", "1e-99999999999999999999",
      // halfway cases between neighbouring doubles, and long mantissas
      "9007199254740993", "9007199254740993.0000000000000000000001", "0.1", "0.3",
      "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126",
      "123456789012345678901234567890123456789012345678901234567890",
      "0.0000000000000000000000000000000000000000000000000000000000000001234567890123",
      // the grammar: where a number ends
      "5", "5.", ".5", "-.5", "-0", "-0.0", "00012.5000", "1e", "1e+", "1e-", "1E5", "1e+5x",
      "1.2.3", "12,5", "3 4", "1ee5", "7e0012", "-", ".", "-.", "x"};
  return texts;
}

TEST(float_chars, reads_awkward_numbers_as_from_chars_does) {
  for (const std::string& text : AwkwardTexts()) EXPECT_TRUE(ReadsLikeFromChars(text));
}

TEST(float_chars, reads_millions_of_random_numbers_as_from_chars_does) {
  // A fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  char text[64];
  int failures = 0;
  // Ten failures end the loop, so that a broken reader does not flood the log with up to two
  // million messages.
  for (int i = 0; i < 2'000'000 && failures < 10; ++i) {
    std::string number;
    switch (i % 4) {
      case 0: {  // every double, shortest round trip and beyond
        double value;
        do {
          // Random bits can also form an infinity or a NaN; those are drawn again so that the text
          // printed below is always made of digits.
          value = std::bit_cast<double>(random());
        } while (!std::isfinite(value));
        // Between 1 and 20 significant digits: 17 are enough to get any double back, fewer name a
        // neighbouring value, and more add digits beyond the round trip. The longest text is under
        // 30 characters, well within the buffer.
        std::snprintf(text, sizeof text, "%.*g", static_cast<int>(random() % 20) + 1, value);
        number = text;
        break;
      }
      case 1: {  // numbers as motion files write them, some too long for the exact path
        // Gives -200 to 199.9999 in steps of 0.0001. The remainder is made signed before the
        // subtraction, which would otherwise wrap round for the lower half.
        const double value =
            static_cast<double>(static_cast<std::int64_t>(random() % 4'000'000) - 2'000'000) / 1e4;
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 22), value);
        number = text;
        break;
      }
      // Takes the remainders 2 and 3, so half of all rounds.
      default: {  // digit strings with a point and an exponent anywhere
        const int digits = static_cast<int>(random() % 30) + 1;
        for (int d = 0; d < digits; ++d) number += static_cast<char>('0' + random() % 10);
        // The + 1 lets the point also land after the last digit: "12" can become ".12", "1.2" or
        // "12.".
        const auto point = static_cast<std::ptrdiff_t>(random() % (number.size() + 1));
        number.insert(number.begin() + point, '.');
        if (random() % 2 != 0) {
          // Exponents run from -350 to 349, past both ends of the range of double, so overflow and
          // underflow come up as well.
          number += 'e' + std::to_string(static_cast<int>(random() % 700) - 350);
        }
        break;
      }
    }
    if (!ReadsLikeFromChars(number)) {
      ADD_FAILURE() << ReadsLikeFromChars(number).message();
      ++failures;
    }
  }
}

TEST(float_chars, writes_awkward_numbers_as_to_chars_does) {
  // 0.5, 1.5 and 2.5 are exact in binary and thus true ties at precision 0, as 0.125 is at
  // precision 2. 0.00005 and 0.00015 only look like ties at precision 4; their stored bits decide.
  // The literal 9007199254740993.0 is itself stored as 9007199254740992.
  const double cases[] = {0.0,
                          -0.0,
                          0.5,
                          1.5,
                          2.5,
                          -2.5,
                          0.125,
                          0.00005,
                          0.00015,
                          1e-300,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::max(),
                          -std::numeric_limits<double>::max(),
                          9007199254740993.0,
                          1e22,
                          1e23,
                          123456.789,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double value : cases) {
    // The longest text is the negative largest double in fixed format with 40 decimals: a sign,
    // 309 digits, a point and 40 digits make 351 characters, which fit the default room of 512.
    for (int precision = 0; precision <= 40; ++precision) {
      EXPECT_TRUE(WritesLikeToChars(value, Format::kFixed, precision));
      EXPECT_TRUE(WritesLikeToChars(value, Format::kGeneral, precision));
    }
  }
}

TEST(float_chars, writes_millions_of_random_numbers_as_to_chars_does) {
  std::mt19937_64 random(11);
  int failures = 0;
  for (int i = 0; i < 2'000'000 && failures < 10; ++i) {
    double value;
    if (i % 2 == 0) {  // every double
      // Infinities and NaNs are kept here, unlike in the reading test, because both writers must
      // spell them alike too.
      value = std::bit_cast<double>(random());
    } else {  // magnitudes that motion and skeleton files hold
      // The shift leaves 53 bits, so the difference lies from -2^52 to 2^52 - 1 and converts
      // exactly. Dividing by a power of two up to 2^59 changes only the exponent, which spreads
      // the magnitudes without rounding.
      value = static_cast<double>(static_cast<std::int64_t>(random() >> 11) - (1LL << 52)) /
              static_cast<double>(1ULL << (random() % 60));
    }
    const int precision = static_cast<int>(random() % 18);
    // Three and two share no factor, so both formats meet both kinds of value within six rounds.
    const Format format = i % 3 == 0 ? Format::kGeneral : Format::kFixed;
    const auto result = WritesLikeToChars(value, format, precision);
    if (!result) {
      ADD_FAILURE() << result.message();
      ++failures;
    }
  }
}

TEST(float_chars, a_full_buffer_is_too_small_for_both) {
  // Both texts, "-123.25" and "1.5e-07", have seven characters, so even the largest room here is
  // one short.
  for (const std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{6}}) {
    EXPECT_TRUE(WritesLikeToChars(-123.25, Format::kFixed, 2, room)) << room;
    EXPECT_TRUE(WritesLikeToChars(1.5e-7, Format::kGeneral, 6, room)) << room;
  }
}

// A process locale with a decimal comma changes neither reading nor writing.
TEST(float_chars, the_process_locale_changes_nothing) {
  // Called with null, setlocale only reports the current locale. Its result may be overwritten by
  // the next call, hence the copy.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  bool switched = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"}) {
    // A null result means that the name is not installed and the locale is unchanged, so the next
    // one is tried.
    if (std::setlocale(LC_ALL, name) != nullptr) {
      switched = true;
      break;
    }
  }
  // EXPECT_TRUE carries on after a failure; an ASSERT_ would leave the test before the locale is
  // restored and pass it on to later tests in this process.
  for (const std::string& text : AwkwardTexts()) EXPECT_TRUE(ReadsLikeFromChars(text));
  for (int precision = 0; precision < 20; ++precision) {
    EXPECT_TRUE(WritesLikeToChars(-1234.5678, Format::kFixed, precision));
    EXPECT_TRUE(WritesLikeToChars(0.000123456789, Format::kGeneral, precision));
  }
  std::setlocale(LC_ALL, previous.c_str());
  // GTEST_SKIP returns from the test, so it has to follow the restoring call. The comparisons
  // above have run by then, in the locale that was already set.
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

}  // namespace
}  // namespace pellwick
