// Rotation matrices for tests of the math, model and motion layers.
//
// Rotation is AxisRotation (math/euler.h) as a value; MaxDifference is the
// largest difference between entries of two matrices, for comparisons
// that allow rounding.
#pragma once

#include <cmath>

#include "math/euler.h"
#include "math/matrix.h"

namespace pellwick::test {

inline constexpr int kX = 0;
inline constexpr int kY = 1;
inline constexpr int kZ = 2;

inline Matrix Rotation(double degrees, int axis) {
  Matrix m;
  AxisRotation(m, degrees, axis);
  return m;
}

inline double MaxDifference(const Matrix& a, const Matrix& b) {
  double worst = 0.0;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) worst = std::fmax(worst, std::fabs(a(r, c) - b(r, c)));
  }
  return worst;
}

}  // namespace pellwick::test
