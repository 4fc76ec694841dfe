#include "math/euler.h"

#include <algorithm>
#include <cmath>

#include "math/arcsine.h"
#include "math/sine_cosine.h"

namespace pellwick {

void AxisRotation(Matrix& m, double angleDegrees, int axis) {
  m.SetIdentity();
  if (axis < 0 || axis > 2) return;
  const double a = angleDegrees * kDegreesToRadians;
  double sa, ca;
  SinCos(a, sa, ca);
  switch (axis) {
    case 0:
      m(1, 1) = ca;
      m(1, 2) = -sa;
      m(2, 1) = sa;
      m(2, 2) = ca;
      break;
    case 1:
      m(0, 0) = ca;
      m(0, 2) = sa;
      m(2, 0) = -sa;
      m(2, 2) = ca;
      break;
    default:
      m(0, 0) = ca;
      m(0, 1) = -sa;
      m(1, 0) = sa;
      m(1, 1) = ca;
      break;
  }
}

double AngleFromSinCos(double cosine, double sine) {
  // Rounding can push a computed sine a few units beyond +-1.
  const double a = Asin(std::clamp(sine, -1.0, 1.0));
  if (!(cosine < 0.0)) return a;
  if (!(sine < 0.0)) return kPi - a;
  return -kPi - a;
}

void EulerFromMatrix(const Matrix& m, double& x, double& y, double& z) {
  EulerFromBlock(RotationBlock::Of(m), x, y, z);
}

EulerCosinesSines EulerGeneralCase(const RotationBlock& m, double s) {
  double cy = std::sqrt(1.0 - s * s);
  const double k = 1.0 / cy;
  double cz = k * m(0, 0);
  double sz = k * m(1, 0);
  double cx = k * m(2, 2);
  double sx = k * m(2, 1);
  const bool consistent = std::fabs(m(0, 1) - (s * cz * sx - sz * cx)) < kTolerance &&
                          std::fabs(m(0, 2) - (s * cz * cx + sz * sx)) < kTolerance &&
                          std::fabs(m(1, 1) - (s * sz * sx + cz * cx)) < kTolerance &&
                          std::fabs(m(1, 2) - (s * sz * cx - cz * sx)) < kTolerance;
  if (!consistent) {
    cy = -cy;
    cz = -cz;
    sz = -sz;
    cx = -cx;
    sx = -sx;
  }
  return {cy, cz, sz, cx, sx};
}

void EulerFromBlock(const RotationBlock& m, double& x, double& y, double& z) {
  const double s = -m(2, 0);
  if (std::fabs(s - 1.0) < kTolerance) {
    y = kHalfPi;
    z = 0.0;
    x = AngleFromSinCos(m(0, 2), m(0, 1));
  } else if (std::fabs(s + 1.0) < kTolerance) {
    y = -kHalfPi;
    z = 0.0;
    x = AngleFromSinCos(-m(0, 2), -m(0, 1));
  } else {
    const EulerCosinesSines g = EulerGeneralCase(m, s);
    x = AngleFromSinCos(g.cx, g.sx);
    y = AngleFromSinCos(g.cy, s);
    z = AngleFromSinCos(g.cz, g.sz);
  }
  x *= kRadiansToDegrees;
  y *= kRadiansToDegrees;
  z *= kRadiansToDegrees;
}

}  // namespace pellwick
