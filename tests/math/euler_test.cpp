#include "math/euler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "math/arcsine.h"
#include "math/matrix.h"
#include "math/sine_cosine.h"
#include "testing/axis_rotations.h"

namespace pellwick {
namespace {

using test::kX;
using test::kY;
using test::kZ;
using test::MaxDifference;
using test::Rotation;

Matrix FromRows(const double (&e)[4][4]) {
  Matrix m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m(r, c) = e[r][c];
  }
  return m;
}

// Rz(z) * Ry(y) * Rx(x) from angles in radians, written out by hand, as an
// independent check of the layout AxisRotation and EulerFromMatrix share.
Matrix ZyxFromRadians(double x, double y, double z) {
  const double cx = std::cos(x), sx = std::sin(x);
  const double cy = std::cos(y), sy = std::sin(y);
  const double cz = std::cos(z), sz = std::sin(z);
  const double e[4][4] = {
      {cy * cz, sx * sy * cz - cx * sz, cx * sy * cz + sx * sz, 0.0},
      {cy * sz, sx * sy * sz + cx * cz, cx * sy * sz - sx * cz, 0.0},
      {-sy, sx * cy, cx * cy, 0.0},
      {0.0, 0.0, 0.0, 1.0},
  };
  return FromRows(e);
}

// --- Matrix ---------------------------------------------------------------

TEST(matrix, starts_as_identity_and_copies_are_independent) {
  Matrix m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m(r, c), r == c ? 1.0 : 0.0);
  }
  EXPECT_EQ(Matrix::Identity(), m);
  Matrix copy = m;
  copy(1, 2) = 5.0;
  EXPECT_EQ(m(1, 2), 0.0);
  m = copy;
  copy(1, 2) = 6.0;
  EXPECT_EQ(m(1, 2), 5.0);
}

TEST(matrix, product_puts_the_right_factor_first_and_transposes) {
  const Matrix a = FromRows({{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  const Matrix b = FromRows({{1, 0, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  EXPECT_EQ(a * b, FromRows({{7, 2, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
  EXPECT_EQ(b * a, FromRows({{1, 2, 0, 0}, {3, 7, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
  const Matrix c = FromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  EXPECT_EQ(c.Transposed(),
            FromRows({{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}}));
  EXPECT_EQ(c.Transposed().Transposed(), c);
}

TEST(matrix, product_sums_from_zero_in_index_order) {
  // A sum that starts at +0.0 turns a row of negative zeros into +0; one
  // that starts with the first term would keep -0.
  const double z = -0.0;
  const Matrix negativeZeros = FromRows({{z, z, z, z}, {z, z, z, z}, {z, z, z, z}, {z, z, z, z}});
  const Matrix product = negativeZeros * Matrix::Identity();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::signbit(product(r, c))) << r << "," << c;
  }
  // Terms added for k = 0, 1, 2, 3: ((1e16 + 1) - 1e16) + 1 = 1; any other
  // order gives 0 or 2.
  const Matrix row = FromRows({{1e16, 1, -1e16, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  const Matrix ones = FromRows({{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}});
  EXPECT_EQ((row * ones)(0, 0), 1.0);
}

// --- Constants and AxisRotation -------------------------------------------

TEST(rotation_constants, single_precision_values_held_in_doubles) {
  EXPECT_EQ(kDegreesToRadians, 0.01745329238474369);
  EXPECT_EQ(kRadiansToDegrees, 57.295780181884766);
  EXPECT_EQ(kPi, 3.1415927410125732);
  EXPECT_EQ(kHalfPi, 1.5707963705062866);
  EXPECT_EQ(kTolerance, 1e-7);
}

TEST(axis_rotation, other_axes_give_the_exact_identity) {
  for (const int axis : {3, -1, -2, -3, 4, 100, -100}) {
    for (const double angle : {0.0, 30.0, -90.0, 1e6}) {
      Matrix m = FromRows({{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}});
      AxisRotation(m, angle, axis);
      EXPECT_EQ(m, Matrix::Identity()) << "axis " << axis << " angle " << angle;
    }
  }
}

TEST(axis_rotation, right_handed_layout_for_each_axis) {
  const double a = 30.0 * kDegreesToRadians;
  double s, c;
  SinCos(a, s, c);
  struct Case {
    int axis;
    double e[4][4];
  } cases[] = {
      {kX, {{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 0, 1}}},
      {kY, {{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}, {0, 0, 0, 1}}},
      {kZ, {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
  };
  for (const Case& k : cases) {
    // Overwrites whatever the matrix held.
    Matrix m = FromRows({{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}});
    AxisRotation(m, 30.0, k.axis);
    EXPECT_EQ(m, FromRows(k.e)) << "axis " << k.axis;
  }
}

TEST(axis_rotation, quarter_turn_about_z_carries_the_single_precision_factor) {
  const Matrix m = Rotation(90.0, kZ);
  EXPECT_LE(std::fabs(m(0, 1) - -1.0), std::nextafter(1.0, 2.0) - 1.0);
  EXPECT_LE(std::fabs(m(1, 0) - 1.0), std::nextafter(1.0, 2.0) - 1.0);
  EXPECT_NEAR(m(0, 0), 1.2167964e-8, 1e-15);
  EXPECT_EQ(m(1, 1), m(0, 0));
  EXPECT_GT(m(0, 0), 0.0);
}

// --- AngleFromSinCos ------------------------------------------------------

TEST(angle_from_sin_cos, quadrants_and_boundaries) {
  struct Case {
    double cosine;
    double sine;
    double angle;
  } cases[] = {
      {1.0, 0.0, 0.0},
      {-1.0, 0.0, kPi},
      {-1.0, -0.0, kPi},  // a zero sine with a negative cosine gives +pi
      {0.0, 1.0, Asin(1.0)},
      {0.0, -1.0, -Asin(1.0)},
      {-0.0, 0.5, Asin(0.5)},  // a zero cosine of either sign is not negative
      {-0.5, -0.5, -kPi - Asin(-0.5)},
      {-0.5, 0.5, kPi - Asin(0.5)},
      {0.5, -0.5, Asin(-0.5)},
      // Sines just beyond +-1 are clamped, so no NaN comes out.
      {0.0, std::nextafter(1.0, 2.0), Asin(1.0)},
      {1.0, -1.0000001, -Asin(1.0)},
      {-1.0, 1.0000001, kPi - Asin(1.0)},
      {-1.0, -1.0000001, -kPi + Asin(1.0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AngleFromSinCos(c.cosine, c.sine), c.angle) << c.cosine << ", " << c.sine;
  }
  EXPECT_EQ(AngleFromSinCos(-1.0, 0.0), 3.1415927410125732);
  EXPECT_NEAR(AngleFromSinCos(-0.5, -0.5), -2.6179940, 1e-7);
  // The sign of a zero sine with a non-negative cosine stays.
  EXPECT_TRUE(std::signbit(AngleFromSinCos(1.0, -0.0)));
  EXPECT_FALSE(std::signbit(AngleFromSinCos(1.0, 0.0)));
}

// --- EulerFromMatrix ------------------------------------------------------

TEST(euler_from_matrix, identity_gives_negative_zero_y) {
  double x = 1, y = 1, z = 1;
  EulerFromMatrix(Matrix::Identity(), x, y, z);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);
  EXPECT_FALSE(std::signbit(x));
  EXPECT_TRUE(std::signbit(y));
  EXPECT_FALSE(std::signbit(z));
  // A turn about x alone keeps the negative zero in y.
  EulerFromMatrix(Rotation(40.0, kX), x, y, z);
  EXPECT_TRUE(std::signbit(y));
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);
  EXPECT_NEAR(x, 40.0, 1e-6);
}

TEST(euler_from_matrix, examples_to_the_digits) {
  struct Case {
    const char* name;
    Matrix m;
    double x, y, z, tolerance;
  } cases[] = {
      {"Rz(30) Ry(-20) Rx(10)", Rotation(30, kZ) * Rotation(-20, kY) * Rotation(10, kX),
       10.00000004, -20.00000008, 30.00000012, 5e-9},
      {"120 about y", Rotation(120, kY), 180.0000071, 60.0000016, 180.0000071, 5e-8},
      {"90 about y", Rotation(90, kY), 0.0, 90.00000355503062, 0.0, 1e-12},
      {"-90 about y", Rotation(-90, kY), 0.0, -90.00000355503062, 0.0, 1e-12},
      // In the gimbal cases x takes the whole remaining turn.
      {"Ry(90) Rx(30)", Rotation(90, kY) * Rotation(30, kX), 30.0000001, 90.00000355503062, 0.0,
       1e-7},
      {"Rz(20) Ry(90)", Rotation(20, kZ) * Rotation(90, kY), -20.0000001, 90.00000355503062, 0.0,
       1e-7},
      {"Rz(20) Ry(-90)", Rotation(20, kZ) * Rotation(-90, kY), 20.0000001, -90.00000355503062, 0.0,
       1e-7},
      // Within the tolerance of 90 degrees counts as the gimbal case...
      {"89.999 about y", Rotation(89.999, kY), 0.0, 90.00000355503062, 0.0, 1e-12},
      // ...a little further away does not.
      {"89.9 about y", Rotation(89.9, kY), 0.0, 89.90000035, 0.0, 1e-8},
  };
  for (const Case& c : cases) {
    double x, y, z;
    EulerFromMatrix(c.m, x, y, z);
    EXPECT_NEAR(x, c.x, c.tolerance) << c.name;
    EXPECT_NEAR(y, c.y, c.tolerance) << c.name;
    EXPECT_NEAR(z, c.z, c.tolerance) << c.name;
  }
  double x, y, z;
  EulerFromMatrix(Rotation(90, kY), x, y, z);
  EXPECT_EQ(y, kHalfPi * kRadiansToDegrees);
  EXPECT_EQ(z, 0.0);
  EulerFromMatrix(Rotation(-90, kY), x, y, z);
  EXPECT_EQ(y, -kHalfPi * kRadiansToDegrees);
  EXPECT_EQ(z, 0.0);
}

TEST(euler_from_matrix, inconsistent_matrix_takes_the_negated_branch) {
  // A reflection of y is no rotation: the rebuilt elements disagree, all
  // five values are negated and every angle comes out as +pi.
  double x, y, z;
  EulerFromMatrix(FromRows({{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}), x, y, z);
  const double half = kPi * kRadiansToDegrees;
  EXPECT_EQ(x, half);
  EXPECT_EQ(y, half);
  EXPECT_EQ(z, half);
}

TEST(euler_from_matrix, reads_only_the_upper_left_block) {
  Matrix m = Rotation(30, kZ) * Rotation(-20, kY) * Rotation(10, kX);
  double x0, y0, z0;
  EulerFromMatrix(m, x0, y0, z0);
  for (int i = 0; i < 4; ++i) {
    m(3, i) = 7.0 + i;
    m(i, 3) = -7.0 - i;
  }
  double x, y, z;
  EulerFromMatrix(m, x, y, z);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
  EXPECT_EQ(z, z0);
}

// The radians an angle of EulerFromMatrix stands for. Angles beyond a
// quarter turn come from the single-precision pi (pi - a or -pi - a), so
// they sit kPi - M_PI (about 8.7e-8 rad) further out than the true angle.
double TrueRadians(double degrees) {
  double r = degrees / kRadiansToDegrees;
  if (r > kHalfPi) r -= kPi - M_PI;
  if (r < -kHalfPi) r += kPi - M_PI;
  return r;
}

TEST(euler_from_matrix, seeded_random_round_trip) {
  std::mt19937_64 random(7341);
  std::uniform_real_distribution<double> wide(-179.0, 179.0);
  std::uniform_real_distribution<double> narrow(-89.0, 89.0);
  std::uniform_real_distribution<double> any(-720.0, 720.0);
  for (int i = 0; i < 2000; ++i) {
    // Angles inside the principal range come back.
    const double xi = wide(random), yi = narrow(random), zi = wide(random);
    const Matrix m = Rotation(zi, kZ) * Rotation(yi, kY) * Rotation(xi, kX);
    EXPECT_LT(MaxDifference(m, ZyxFromRadians(xi * kDegreesToRadians, yi * kDegreesToRadians,
                                              zi * kDegreesToRadians)),
              1e-12);
    double x, y, z;
    EulerFromMatrix(m, x, y, z);
    EXPECT_NEAR(TrueRadians(x), xi * kDegreesToRadians, 1e-12) << i;
    EXPECT_NEAR(TrueRadians(y), yi * kDegreesToRadians, 1e-12) << i;
    EXPECT_NEAR(TrueRadians(z), zi * kDegreesToRadians, 1e-12) << i;
    // Inside a quarter turn only the factor of the two constants remains.
    if (std::fabs(xi) < 89.0) {
      EXPECT_NEAR(x, xi * kDegreesToRadians * kRadiansToDegrees, 1e-9) << i;
    }

    // Any rotation, y beyond 90 included, splits into angles that rebuild it.
    const Matrix n =
        Rotation(any(random), kZ) * Rotation(any(random), kY) * Rotation(any(random), kX);
    EulerFromMatrix(n, x, y, z);
    EXPECT_LE(std::fabs(y), 90.0000036) << i;
    EXPECT_LE(std::fabs(x), 180.0000072) << i;
    EXPECT_LE(std::fabs(z), 180.0000072) << i;
    const Matrix rebuilt = ZyxFromRadians(TrueRadians(x), TrueRadians(y), TrueRadians(z));
    EXPECT_LT(MaxDifference(rebuilt, n), 1e-9) << i << ": " << x << " " << y << " " << z;
  }
}

}  // namespace
}  // namespace pellwick
