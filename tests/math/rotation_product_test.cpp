#include "math/rotation_product.h"

#include <gtest/gtest.h>
#include <math.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace pellwick {
namespace {

// Bit-for-bit equality of all sixteen elements, so that -0.0 and 0.0 differ.
::testing::AssertionResult SameBits(const Matrix& expected, const Matrix& actual) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const double e = expected(r, c);
      const double a = actual(r, c);
      if (std::memcmp(&e, &a, sizeof e) != 0) {
        return ::testing::AssertionFailure()
               << "element (" << r << ", " << c << "): expected " << e << ", got " << a;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A finite matrix with row 3 and column 3 of the identity (their zeros of
// random sign) and an upper-left block drawn from values that stress signed
// zeros: zeros of both signs, ones, exact cancellations and random values.
Matrix StressMatrix(std::mt19937_64& random) {
  static const double kEntries[] = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1e-300, -1e-300, 3.0};
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Matrix m;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      m(r, c) = random() % 2 ? kEntries[random() % 9] : uniform(random);
    }
    m(r, 3) = random() % 2 ? 0.0 : -0.0;
    m(3, r) = random() % 2 ? 0.0 : -0.0;
  }
  return m;
}

double StressAngle(std::mt19937_64& random) {
  static const double kAngles[] = {0.0, -0.0, 90.0, -90.0, 180.0, -180.0, 360.0, 45.0, 1e-9, 1e300};
  std::uniform_real_distribution<double> uniform(-720.0, 720.0);
  return random() % 2 ? kAngles[random() % 10] : uniform(random);
}

TEST(times_axis_rotation, equals_the_general_product_bit_for_bit) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 200000; ++i) {
    const Matrix l = StressMatrix(random);
    const double angle = StressAngle(random);
    const int axis = static_cast<int>(random() % 7) - 3;  // -3 to 3: identity factors too
    Matrix factor;
    AxisRotation(factor, angle, axis);
    Matrix fast = l;
    TimesAxisRotation(fast, angle, axis);
    ASSERT_TRUE(SameBits(l * factor, fast)) << "angle " << angle << ", axis " << axis;
  }
}

TEST(rotation_product, equals_the_general_product_bit_for_bit) {
  std::mt19937_64 random(6);
  for (int i = 0; i < 200000; ++i) {
    const Matrix a = StressMatrix(random);
    const Matrix b = StressMatrix(random);
    ASSERT_TRUE(SameBits(a * b, RotationProduct(a, b)));
  }
}

// The block forms, which the joint conversion uses, against the upper-left
// block of the general product.
TEST(rotation_block, products_equal_the_general_product_block_bit_for_bit) {
  std::mt19937_64 random(9);
  for (int i = 0; i < 200000; ++i) {
    const Matrix l = StressMatrix(random);
    const Matrix b = StressMatrix(random);
    const double angle = StressAngle(random);
    const int axis = static_cast<int>(random() % 7) - 3;
    Matrix factor;
    AxisRotation(factor, angle, axis);
    RotationBlock fast = RotationBlock::Of(l);
    TimesAxisRotation(fast, angle, axis);
    Matrix asMatrix;
    fast.CopyTo(asMatrix);
    ASSERT_TRUE(SameBits(l * factor, asMatrix)) << "angle " << angle << ", axis " << axis;
    RotationProduct(RotationBlock::Of(l), RotationBlock::Of(b)).CopyTo(asMatrix);
    ASSERT_TRUE(SameBits(l * b, asMatrix));
  }
}

// Whole chains as the joint conversion forms them: L = F * Rn * ... * R1 *
// F^-1 for random axis frames and channel lists, the general way and the
// fast way, compared after every step.
TEST(rotation_product, real_rotation_chains_match_step_by_step) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> angle(-180.0, 180.0);
  for (int i = 0; i < 20000; ++i) {
    Matrix rx, ry, rz;
    AxisRotation(rx, random() % 4 ? angle(random) : 0.0, 0);
    AxisRotation(ry, random() % 4 ? angle(random) : 90.0, 1);
    AxisRotation(rz, random() % 4 ? angle(random) : -0.0, 2);
    const Matrix frame = rz * (ry * rx);
    const Matrix inverse = frame.Transposed();
    Matrix general = random() % 3 ? frame : Matrix::Identity();
    Matrix fast = general;
    const int channels = static_cast<int>(random() % 5);
    for (int k = 0; k < channels; ++k) {
      const double value = StressAngle(random);
      const int axis = static_cast<int>(random() % 4);  // 3: a translation channel
      Matrix factor;
      AxisRotation(factor, value, axis);
      general = general * factor;
      TimesAxisRotation(fast, value, axis);
      ASSERT_TRUE(SameBits(general, fast)) << "chain " << i << ", step " << k;
    }
    ASSERT_TRUE(SameBits(general * inverse, RotationProduct(fast, inverse))) << "chain " << i;
  }
}

}  // namespace
}  // namespace pellwick
