// Rotation primitives: rotations about the principal axes, angle recovery,
// and the split of a rotation matrix into Z, Y and X angles.
//
// Angles are degrees at every interface; radians occur only inside these
// computations. The angle constants are the single-precision roundings of
// pi/180, 180/pi, pi and pi/2 held in doubles, not the exact values: the
// BVH output depends on them to the last digit.
//
// Axis codes: 0 = x, 1 = y, 2 = z. A rotation matrix built here is
// right-handed for column vectors: a positive angle about z turns the x axis
// towards the y axis.
#pragma once

#include "math/matrix.h"

namespace pellwick {

inline constexpr double kDegreesToRadians = static_cast<double>(0.017453292f);
inline constexpr double kRadiansToDegrees = static_cast<double>(57.29578f);
inline constexpr double kPi = static_cast<double>(3.1415927f);
inline constexpr double kHalfPi = static_cast<double>(3.1415927f / 2.0f);
inline constexpr double kTolerance = 1e-7;

// Sets m to the rotation by angleDegrees about axis (0, 1, 2); any other
// axis, negative ones included, leaves m the identity.
void AxisRotation(Matrix& m, double angleDegrees, int axis);

// The angle in radians, in (-pi, pi], whose sine is sine and whose cosine
// has the sign of cosine (a zero cosine of either sign counts as not
// negative). The sine is clamped to [-1, 1] first.
double AngleFromSinCos(double cosine, double sine);

// Splits m, taken as Rz(z) * Ry(y) * Rx(x), into x, y and z in degrees.
// Reads only the upper-left 3x3 block. y lies within [-90, 90]; at the two
// gimbal cases (y = +-90) z is 0 and x carries the remaining turn.
void EulerFromMatrix(const Matrix& m, double& x, double& y, double& z);

// The same split of the block alone: EulerFromMatrix(m, ...) gives what
// EulerFromBlock(RotationBlock::Of(m), ...) gives.
void EulerFromBlock(const RotationBlock& m, double& x, double& y, double& z);

// The split's general case (s = -m(2, 0) not within kTolerance of +-1): the
// cosine of y and the cosines and sines of z and x, signed so that they
// give m back; the angles are AngleFromSinCos(cy, s), (cz, sz), (cx, sx).
struct EulerCosinesSines {
  double cy, cz, sz, cx, sx;
};
EulerCosinesSines EulerGeneralCase(const RotationBlock& m, double s);

}  // namespace pellwick
