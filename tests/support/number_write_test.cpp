#include "support/number_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/detail/four_decimal_lines.h"
#include "support/number_read.h"
#include "testing/format_numbers.h"

namespace pellwick {
namespace {

std::string Fixed(double value, int decimals) {
  char buffer[kMaxFixedChars];
  return std::string(buffer, WriteFixed(buffer, value, decimals));
}

std::string ToCharsFixed(double value, int decimals) {
  char buffer[kMaxFixedChars];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string Printf(double value, int decimals) {
  std::vector<char> buffer(512);
  std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
  return buffer.data();
}

// AppendFixed's characters for value alone.
std::string Appended(double value, int decimals) {
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

// The values written in lines of 37 numbers (two full groups and a padded
// one, so that each value takes every place of a group across a sweep) by
// each line writer this machine has (detail::FourDecimalLineWriters: the
// baseline, and the AVX2 one where it runs), number by number the
// characters of std::to_chars with four decimals; the first ten
// mismatches are reported.
::testing::AssertionResult SeparatedLikeToChars(const std::vector<double>& values) {
  for (const detail::FourDecimalLineWriter write : detail::FourDecimalLineWriters()) {
    constexpr std::size_t kLine = 37;
    std::vector<char> buffer(kLine * (kMaxFixedChars + 1));
    int mismatches = 0;
    auto failure = ::testing::AssertionFailure();
    for (std::size_t at = 0; at < values.size() && mismatches < 10; at += kLine) {
      const std::size_t count = std::min(kLine, values.size() - at);
      const char* const end = write(buffer.data(), values.data() + at, count, ' ');
      const char* number = buffer.data();
      for (std::size_t i = 0; i < count; ++i) {
        const char* const space = std::find(number, end, ' ');
        const std::string reference = ToCharsFixed(values[at + i], 4);
        if (space == end || std::string(number, space) != reference) {
          failure << std::hexfloat << values[at + i] << ": \"" << std::string(number, space)
                  << "\" instead of " << reference << "; ";
          if (++mismatches == 10 || space == end) break;
        }
        number = space + 1;
      }
      if (number != end && mismatches == 0) return failure << "text beyond the numbers";
    }
    if (mismatches > 0) return failure;
  }
  return ::testing::AssertionSuccess();
}

TEST(write_fixed, matches_to_chars_on_chosen_values) {
  const double kValues[] = {
      0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, -2.5,
      // Exact ties at four and five decimals round to even.
      0.03125, 0.09375, -0.03125, 0.000015, 0.015625, 1.00005, 2.000025,
      // Negative values that round to zero keep their sign.
      -0.00001, -0.00004999, -1e-300,
      // Carries through every digit.
      0.99995, 9.99995, 99999.99995, -0.999999999,
      // The largest joint angles and the gimbal value.
      180.0000071, -180.0000071, 90.00000355503062, -90.00000355503062,
      // Subnormals, the boundaries of the integer path, and beyond it.
      5e-324, 2.2250738585072009e-308, 9223372036854774784.0, 9223372036854775808.0,
      -9223372036854775808.0, 1e300, -1.7976931348623157e308,
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(), 123456789.123456789, 3.64024e-15};
  for (const double value : kValues) {
    for (int decimals = 0; decimals <= 17; ++decimals) {
      EXPECT_EQ(Fixed(value, decimals), ToCharsFixed(value, decimals))
          << value << " with " << decimals << " decimals";
    }
  }
}

// Integer parts of every length the digit-pair writer handles, and the
// step to std::to_chars beyond it, with the carries of rounding that add a
// digit (9.99995 -> "10.0000").
TEST(write_fixed, integer_parts_of_every_length_match_to_chars) {
  std::vector<double> values;
  for (double power = 1.0; power <= 1e8; power *= 10.0) {
    for (const double offset : {-1.0, -0.5, -0.00005, -0.000049, 0.0, 0.00005, 0.5, 1.0}) {
      values.push_back(power + offset);
      values.push_back(-(power + offset));
    }
  }
  for (int integer = 0; integer <= 20000; ++integer) {
    values.push_back(integer + 0.123456789);
    values.push_back(-integer - 0.99995);
  }
  for (const double value : values) {
    for (int decimals = 0; decimals <= 9; ++decimals) {
      ASSERT_EQ(Fixed(value, decimals), ToCharsFixed(value, decimals))
          << value << " with " << decimals << " decimals";
    }
  }
}

TEST(write_fixed, seeded_random_sweep_matches_to_chars) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<int> decimalsOf(0, 11);
  std::uniform_real_distribution<double> angle(-200.0, 200.0);
  std::uniform_int_distribution<int> ulps(-3, 3);
  int mismatches = 0;
  for (int i = 0; i < 400000 && mismatches < 10; ++i) {
    double value;
    switch (i % 4) {
      case 0:  // any bit pattern
        value = std::bit_cast<double>(random());
        break;
      case 1:  // typical motion values
        value = angle(random);
        break;
      case 2: {  // close to a tie at four or five decimals
        const double unit = i % 8 == 2 ? 1e-4 : 1e-5;
        value = (std::floor(angle(random) / unit) + 0.5) * unit;
        for (int n = ulps(random); n != 0; n += n > 0 ? -1 : 1) {
          value = std::nextafter(value, n > 0 ? HUGE_VAL : -HUGE_VAL);
        }
        break;
      }
      default:  // odd multiples of small powers of two: exact ties
        value = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) /
                static_cast<double>(std::uint64_t{1} << (random() % 40));
        break;
    }
    const int decimals = i % 3 == 0 ? decimalsOf(random) : 4 + i % 2;
    const std::string fast = Fixed(value, decimals);
    const std::string reference = ToCharsFixed(value, decimals);
    if (fast != reference) {
      ++mismatches;
      ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals: " << fast
                    << " instead of " << reference;
    }
  }
}

// The four-decimal fast path (values that round to below 10^5) and the
// step to the general path: its edges, each with its neighbours one step
// of the double either side.
TEST(write_fixed, four_decimal_fast_path_edges_match_to_chars) {
  const double kCentres[] = {
      // Zeros, tiny values and the exponents where the fast path starts to
      // shift (below 2^-16 every value rounds to zero).
      0.0, 5e-324, 1e-300, 0x1p-17, 0x1p-16, 0x1p-15, 0.00004, 0.00005, 0.00006,
      // Ties to even at the last decimal, and the carries they cause.
      0.00015, 0.00025, 0.03125, 0.09375, 1.00005, 0.99995, 9.99995, 99.99995, 999.99995,
      // Lengths of the integer part: each power of ten and the value below.
      1.0, 9.9999, 10.0, 99.9999, 100.0, 179.99995, 180.0000071, 999.9999, 1000.0,
      // Five integer digits: 9999.99995 rounds to 10000.0000. The top of
      // the fast path: 99999.99995 rounds to 100000.0000, which takes the
      // general path, as do values above, up to the exponents where the
      // shift reaches zero and beyond.
      9999.9999, 9999.99994, 9999.99995, 9999.99996, 10000.0, 12345.6789, 99999.9999, 99999.99994,
      99999.99995, 99999.99996, 100000.0, 0x1p47, 0x1p48, 0x1p53, 1e15};
  std::vector<double> values;
  for (const double centre : kCentres) {
    for (const double sign : {1.0, -1.0}) {
      double value = sign * centre;
      for (int i = 0; i < 3; ++i) value = std::nextafter(value, -HUGE_VAL * sign);
      for (int i = 0; i < 7; ++i, value = std::nextafter(value, HUGE_VAL * sign)) {
        EXPECT_EQ(Fixed(value, 4), ToCharsFixed(value, 4)) << std::hexfloat << value;
        values.push_back(value);
      }
    }
  }
  EXPECT_TRUE(SeparatedLikeToChars(values));
  EXPECT_EQ(Fixed(-0.0, 4), "-0.0000");
  EXPECT_EQ(Fixed(-0.00004, 4), "-0.0000");
  EXPECT_EQ(Fixed(9.99995, 4), ToCharsFixed(9.99995, 4));
}

// The digit groups the fast path writes, numbers of units it can give in
// sampled strides, and random values of every magnitude it takes, with four
// decimals.
TEST(write_fixed, four_decimal_fast_path_sweep_matches_to_chars) {
  // Every four-digit group as the integer part and as the decimals.
  std::vector<double> values;
  for (int n = 0; n < 10000; ++n) {
    const double value = n + n / 10000.0;
    ASSERT_EQ(Fixed(value, 4), ToCharsFixed(value, 4)) << n;
    ASSERT_EQ(Fixed(-value, 4), ToCharsFixed(-value, 4)) << n;
    values.insert(values.end(), {value, -value});
  }
  for (std::int64_t units = 0; units < 1000000000; units += units < 100000000 ? 9973 : 99991) {
    for (const std::int64_t u : {units, units + 5000, 999999999 - units}) {
      const double value = static_cast<double>(u) / 10000.0;
      ASSERT_EQ(Fixed(value, 4), ToCharsFixed(value, 4)) << u;
      ASSERT_EQ(Fixed(-value, 4), ToCharsFixed(-value, 4)) << u;
      values.insert(values.end(), {value, -value});
    }
  }
  std::mt19937_64 random(4711);
  std::uniform_real_distribution<double> exponent(-20.0, 17.5);
  int mismatches = 0;
  for (int i = 0; i < 1000000 && mismatches < 10; ++i) {
    double value = std::pow(2.0, exponent(random)) * (random() % 2 == 0 ? 1.0 : -1.0);
    // Every fourth value a tie or a neighbour of one at the last decimal.
    if (i % 4 == 0) {
      value = (std::floor(value * 10000.0) + 0.5) / 10000.0;
      for (int n = static_cast<int>(random() % 3); n > 0; --n) value = std::nextafter(value, 0.0);
    }
    const std::string fast = Fixed(value, 4);
    const std::string reference = ToCharsFixed(value, 4);
    if (fast != reference) {
      ++mismatches;
      ADD_FAILURE() << std::hexfloat << value << ": " << fast << " instead of " << reference;
    }
    values.push_back(value);
  }
  EXPECT_TRUE(SeparatedLikeToChars(values));
}

// The fast path rounds a double product and keeps it unless it lands on a
// half unit; values around ties and a little away from them, each with its
// neighbours a few steps of the double either side, over units of every
// size, must still give exactly the characters of to_chars.
TEST(write_fixed, four_decimal_values_near_ties_match_to_chars) {
  std::mt19937_64 random(2024);
  std::vector<std::int64_t> units = {0,       1,        2,        9,        10,        99,
                                     9999,    10000,    99999,    100000,   999999,    1000000,
                                     9999999, 10000000, 99999998, 99999999, 100000000, 999999999};
  for (int i = 0; i < 20000; ++i) units.push_back(static_cast<std::int64_t>(random() % 1000000000));
  for (int i = 0; i < 20000; ++i) units.push_back(static_cast<std::int64_t>(random() % 2000000));
  std::vector<double> values;
  int mismatches = 0;
  for (const std::int64_t u : units) {
    for (const double offset : {0.5, 0.5 - 0x1p-20, 0.5 + 0x1p-20, -0.5 + 0x1p-20}) {
      const double centre = (static_cast<double>(u) + offset) / 10000.0;
      for (const double sign : {1.0, -1.0}) {
        double value = sign * centre;
        for (int i = 0; i < 4; ++i) value = std::nextafter(value, -HUGE_VAL * sign);
        for (int i = 0; i < 9 && mismatches < 10;
             ++i, value = std::nextafter(value, HUGE_VAL * sign)) {
          const std::string fast = Fixed(value, 4);
          const std::string reference = ToCharsFixed(value, 4);
          if (fast != reference) {
            ++mismatches;
            ADD_FAILURE() << std::hexfloat << value << ": " << fast << " instead of " << reference;
          }
          values.push_back(value);
        }
      }
    }
  }
  EXPECT_TRUE(SeparatedLikeToChars(values));
}

// Whole lines as the BVH writer writes them: every count up to two groups
// and one more (every size of the zero-padded last group) and the widths
// of common skeletons, with numbers the fast path does not take (ties,
// large values, infinities, NaN, negative zero, subnormals) at places
// across the groups, must give the characters of WriteFixed and the
// separator one by one, by every line writer.
TEST(write_fixed, separated_four_decimal_lines_match_number_by_number) {
  std::mt19937_64 random(99);
  std::uniform_real_distribution<double> angle(-180.0, 180.0);
  const double kOdd[] = {0.00005, -0.00015, 9999.99995, 10000.0,
                         -1e300,  HUGE_VAL, -HUGE_VAL,  std::numeric_limits<double>::quiet_NaN(),
                         -0.0,    5e-324,   12345.6789, 0x1p52};
  std::vector<std::size_t> counts = {62, 96};
  for (std::size_t count = 0; count <= 33; ++count) counts.push_back(count);
  for (const std::size_t count : counts) {
    for (std::size_t odd = 0; odd <= std::size(kOdd); ++odd) {
      for (std::size_t place = 0; place < std::max<std::size_t>(count, 1); place += 5) {
        std::vector<double> values(count);
        for (double& value : values) value = angle(random);
        if (odd < std::size(kOdd) && count > 0) values[place] = kOdd[odd];
        std::string expected;
        for (const double value : values) expected += Fixed(value, 4) + ' ';
        std::vector<char> buffer(count * (kMaxFixedChars + 1) + 1);
        char* const end = WriteFourDecimalsSeparated(buffer.data(), values.data(), count, ' ');
        ASSERT_EQ(std::string(buffer.data(), end), expected)
            << count << " numbers, odd value " << odd << " at " << place;
        for (const detail::FourDecimalLineWriter write : detail::FourDecimalLineWriters()) {
          ASSERT_EQ(std::string(buffer.data(), write(buffer.data(), values.data(), count, ' ')),
                    expected)
              << count << " numbers, odd value " << odd << " at " << place << ", each writer";
        }
      }
    }
  }
}

TEST(format_numbers, joins_four_decimal_values) {
  struct Case {
    std::vector<double> values;
    const char* separator;
    const char* text;
  } cases[] = {
      {{1.0, 2.5}, " ", "1.0000 2.5000"},
      {{-3.0}, " ", "-3.0000"},
      {{}, " ", ""},
      {{0.0, -0.0, 1e-5, -1e-5}, " ", "0.0000 -0.0000 0.0000 -0.0000"},
      {{1.0, 2.0, 3.0}, ", ", "1.0000, 2.0000, 3.0000"},
      {{1.0, 2.0}, "", "1.00002.0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumbers(c.values, c.separator), c.text);
}

TEST(append_fixed, matches_printf_on_chosen_values) {
  const double cases[] = {
      0.0,
      -0.0,
      1.0,
      -1.0,
      0.5,
      // Exact binary ties at the fourth and fifth decimal.
      0.03125,
      -0.03125,
      0.09375,
      1.03125,
      0.000015625,
      0.000046875,
      0.00021875,
      // Decimal ties that are not exact in binary, and their neighbours.
      1.00005,
      std::nextafter(1.00005, 0.0),
      std::nextafter(1.00005, 2.0),
      -1.00005,
      0.00005,
      0.000005,
      2.675,
      1.000005,
      std::nextafter(1.000005, 0.0),
      std::nextafter(1.000005, 2.0),
      // Tiny values: the sign of a negative one stays.
      -0.00001,
      -0.00004999,
      0.00004999,
      -0.00005,
      -0.000001,
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      // Rounding that carries into the integer part.
      9.99995,
      99.99999,
      -0.99999,
      // Large values are written in full.
      123456789.12345,
      1e15,
      1e16 + 2,
      1e22,
      1e300,
      -1e300,
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
  };
  for (const double value : cases) {
    for (const int decimals : {4, 5}) {
      EXPECT_EQ(Appended(value, decimals), Printf(value, decimals))
          << Printf(value, 20) << " with " << decimals << " decimals";
    }
  }
}

TEST(append_fixed, appends_and_honours_every_decimal_count) {
  std::string out = "x=";
  AppendFixed(out, 2.5, 0);
  out += ' ';
  AppendFixed(out, 1.0 / 3.0, 17);
  EXPECT_EQ(out, "x=" + Printf(2.5, 0) + " " + Printf(1.0 / 3.0, 17));
  for (int decimals = 0; decimals <= 17; ++decimals) {
    EXPECT_EQ(Appended(-1234.56789012345678, decimals), Printf(-1234.56789012345678, decimals));
    EXPECT_EQ(Appended(0.5, decimals), Printf(0.5, decimals));
  }
}

TEST(append_fixed, seeded_random_sweep_matches_printf) {
  std::mt19937_64 random(20240517);
  std::uniform_real_distribution<double> angle(-400.0, 400.0);
  std::uniform_int_distribution<long long> tenThousandths(-100'000'000LL, 100'000'000LL);
  std::uniform_int_distribution<int> ulps(-3, 3);
  int mismatches = 0;
  for (int i = 0; i < 100'000 && mismatches < 10; ++i) {
    double value;
    switch (i % 4) {
      case 0:  // values of the size a motion line holds
        value = angle(random);
        break;
      case 1: {  // next to a tie at the fifth decimal
        value = (static_cast<double>(tenThousandths(random)) + 0.5) / 10000.0;
        for (int step = ulps(random); step != 0; step += step > 0 ? -1 : 1) {
          value = std::nextafter(value, step > 0 ? HUGE_VAL : -HUGE_VAL);
        }
        break;
      }
      case 2:  // next to a tie at the sixth decimal
        value = (static_cast<double>(tenThousandths(random)) + 0.5) / 100000.0;
        break;
      default: {  // any finite double
        do {
          value = std::bit_cast<double>(random());
        } while (!std::isfinite(value));
        break;
      }
    }
    for (const int decimals : {4, 5}) {
      const std::string expected = Printf(value, decimals);
      const std::string actual = Appended(value, decimals);
      if (actual != expected) {
        ++mismatches;
        ADD_FAILURE() << Printf(value, 25) << " with " << decimals << " decimals: expected "
                      << expected << ", got " << actual;
      }
    }
  }
}

TEST(append_int, decimal_form_of_the_full_range) {
  struct Case {
    long long value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-1, "-1"},
      {1234567, "1234567"},
      {9223372036854775807LL, "9223372036854775807"},
      {-9223372036854775807LL - 1, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    std::string out = "n";
    AppendInt(out, c.value);
    EXPECT_EQ(out, std::string("n") + c.text);
  }
}

}  // namespace
}  // namespace pellwick
