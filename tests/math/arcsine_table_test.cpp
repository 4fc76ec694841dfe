// Asin on tables of special arguments, each through the scalar function,
// the exact path, the fast path and the lane forms (see math_checks.h).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "math/arcsine.h"
#include "math/detail/fast_math.h"
#include "math_checks.h"

namespace pellwick {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

void ExpectAllPathsRight(const std::vector<double>& xs, const char* title) {
  math_checks::Tally tally;
  for (double x : xs) math_checks::CheckAsin(x, true, tally);
  math_checks::CheckAsinLanes(xs, tally);
  EXPECT_EQ(tally.Failures(), 0u) << tally.Summary(title);
}

// Each argument, its neighbours 1 and 2 ulps either side, and all negated.
std::vector<double> WithNeighboursBothSigns(const std::vector<double>& xs) {
  std::vector<double> out;
  for (double x : xs) {
    const double up = std::nextafter(x, kInf);
    const double down = std::nextafter(x, -kInf);
    for (double y : {std::nextafter(down, -kInf), down, x, up, std::nextafter(up, kInf)}) {
      out.push_back(y);
      out.push_back(-y);
    }
  }
  return out;
}

TEST(AsinTable, zeros_keep_their_sign) {
  for (double zero : {0.0, -0.0}) {
    const double result = Asin(zero);
    EXPECT_EQ(result, 0.0);
    EXPECT_EQ(std::signbit(result), std::signbit(zero));
  }
  ExpectAllPathsRight({0.0, -0.0}, "zeros");
}

TEST(AsinTable, one_and_minus_one_give_pi_over_2_rounded) {
  EXPECT_EQ(Asin(1.0), 0x1.921fb54442d18p+0);
  EXPECT_EQ(Asin(-1.0), -0x1.921fb54442d18p+0);
}

TEST(AsinTable, outside_minus_one_to_one_infinities_and_nan_give_nan) {
  const double justAbove = std::nextafter(1.0, kInf);
  for (double x : {justAbove, -justAbove, std::nextafter(justAbove, kInf), 1.5, 2.0, -2.0, 1e300,
                   std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), kInf,
                   -kInf, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(Asin(x))) << math_checks::Hex(x);
  }
  ExpectAllPathsRight({justAbove, -justAbove, 2.0, std::numeric_limits<double>::max(), kInf, -kInf,
                       std::numeric_limits<double>::quiet_NaN()},
                      "outside the domain");
}

TEST(AsinTable, subnormals_small_normals_and_the_lower_edge_of_the_fast_path) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double smallestNormal = std::numeric_limits<double>::min();
  std::vector<double> xs =
      WithNeighboursBothSigns({tiny, std::nextafter(smallestNormal, 0.0), smallestNormal,
                               0x0.0000c0ffee123p-1022, 0x1.5a3c9e1d0b7f2p-1050, 0x1p-1000,
                               // asin(x) = x rounded stops near 2^-26.
                               0x1p-28, 0x1p-27, 0x1p-26, 0x1.8p-26, 0x1p-25});
  // 32 subnormals with random significands (the same on every run).
  std::mt19937_64 random(7);
  for (int i = 0; i < 32; ++i) {
    const double x = std::bit_cast<double>(random() & ((std::uint64_t{1} << 52) - 1));
    xs.push_back(x);
    xs.push_back(-x);
  }
  ExpectAllPathsRight(xs, "small arguments");
}

// 3/4 is where the method changes (1/4 and 1/2 are table points below it);
// near 1 the identity through sqrt((1 - x) / 2) loses the most.
TEST(AsinTable, one_half_one_and_their_neighbours) {
  std::vector<double> xs = WithNeighboursBothSigns({0.5, 1.0, 0.25, 0.75, 0x1.fffffffffffffp-2});
  for (int k = 1; k <= 53; ++k) {
    xs.push_back(1.0 - std::ldexp(1.0, -k));
    xs.push_back(-(1.0 - std::ldexp(1.0, -k)));
  }
  std::vector<double> inside;
  for (double x : xs) {
    if (std::fabs(x) <= 1.0) inside.push_back(x);
  }
  ExpectAllPathsRight(inside, "near 1/2 and 1");
}

TEST(AsinTable, every_power_of_two_up_to_one_and_its_neighbours) {
  std::vector<double> xs;
  for (int e = -1074; e <= 0; ++e) {
    const double power = std::ldexp(1.0, e);
    for (double x : {power, std::nextafter(power, 0.0), std::nextafter(power, kInf)}) {
      if (x <= 1.0) {
        xs.push_back(x);
        xs.push_back(-x);
      }
    }
  }
  ExpectAllPathsRight(xs, "powers of two");
}

TEST(AsinTable, the_fast_path_declines_arguments_outside_its_range) {
  for (double x : {0.0, -0.0, 0x1p-1074, 0x1.fffffffffffffp-27, -0x1.fffffffffffffp-27,
                   std::nextafter(1.0, 2.0), -std::nextafter(1.0, 2.0), 2.0, kInf, -kInf,
                   std::numeric_limits<double>::quiet_NaN()}) {
    math_detail::DoubleDouble result;
    EXPECT_FALSE(math_detail::AsinFast(x, result)) << math_checks::Hex(x);
  }
}

}  // namespace
}  // namespace pellwick
