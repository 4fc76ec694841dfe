#include "edit/rotations.h"

#include <cmath>

#include "math/arcsine.h"
#include "math/euler.h"
#include "math/sine_cosine.h"

namespace pellwick {
namespace {

constexpr double kExactHalfPi = 1.5707963267948966;

RotationBlock AboutAxis(int axis, double degrees) {
  RotationBlock r = RotationBlock::Identity();
  double s = 0.0;
  double c = 1.0;
  SinCos(degrees / kRadiansToDegrees, s, c);
  const int i = (axis + 1) % 3;  // the two axes the rotation turns, i towards j
  const int j = (axis + 2) % 3;
  r(i, i) = c;
  r(i, j) = -s;
  r(j, i) = s;
  r(j, j) = c;
  return r;
}

}  // namespace

RotationBlock Product(const RotationBlock& a, const RotationBlock& b) {
  RotationBlock r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
  }
  return r;
}

std::array<double, 3> Apply(const RotationBlock& m, const std::array<double, 3>& v) {
  return {m(0, 0) * v[0] + m(0, 1) * v[1] + m(0, 2) * v[2],
          m(1, 0) * v[0] + m(1, 1) * v[1] + m(1, 2) * v[2],
          m(2, 0) * v[0] + m(2, 1) * v[1] + m(2, 2) * v[2]};
}

RotationBlock RotationOfChannels(const std::array<int, 3>& axes,
                                 const std::array<double, 3>& angles) {
  return Product(Product(AboutAxis(axes[0], angles[0]), AboutAxis(axes[1], angles[1])),
                 AboutAxis(axes[2], angles[2]));
}

std::array<double, 3> ChannelAngles(const std::array<int, 3>& axes, const RotationBlock& rotation) {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  if (axes[0] == 2 && axes[1] == 1 && axes[2] == 0) {
    EulerFromBlock(rotation, x, y, z);
    return {z, y, x};
  }
  // Relabel the axes so that the channels become Z, Y, X: the listed axes
  // go to z, y and x. An odd relabelling turns every angle's sign.
  const int from[3] = {axes[2], axes[1], axes[0]};  // the old axis of new x, y, z
  RotationBlock relabelled;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) relabelled(i, j) = rotation(from[i], from[j]);
  }
  const int inversions = (from[0] > from[1]) + (from[0] > from[2]) + (from[1] > from[2]);
  const double sign = inversions % 2 == 0 ? 1.0 : -1.0;
  EulerFromBlock(relabelled, x, y, z);
  return {sign * z, sign * y, sign * x};
}

Quaternion QuaternionOf(const RotationBlock& m) {
  const double trace = m(0, 0) + m(1, 1) + m(2, 2);
  Quaternion q;
  if (trace > 0.0) {
    const double s = 2.0 * std::sqrt(trace + 1.0);
    q = {0.25 * s, (m(2, 1) - m(1, 2)) / s, (m(0, 2) - m(2, 0)) / s, (m(1, 0) - m(0, 1)) / s};
  } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2));
    q = {(m(2, 1) - m(1, 2)) / s, 0.25 * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s};
  } else if (m(1, 1) > m(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + m(1, 1) - m(0, 0) - m(2, 2));
    q = {(m(0, 2) - m(2, 0)) / s, (m(0, 1) + m(1, 0)) / s, 0.25 * s, (m(1, 2) + m(2, 1)) / s};
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1));
    q = {(m(1, 0) - m(0, 1)) / s, (m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25 * s};
  }
  const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  for (double& c : q) c /= norm;
  return q;
}

RotationBlock RotationOf(const Quaternion& q) {
  const double w = q[0];
  const double x = q[1];
  const double y = q[2];
  const double z = q[3];
  return {{{1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z), 2.0 * (x * z + w * y)},
           {2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - w * x)},
           {2.0 * (x * z - w * y), 2.0 * (y * z + w * x), 1.0 - 2.0 * (x * x + y * y)}}};
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, double t) {
  if (t == 0.0) return a;
  double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  Quaternion to = b;
  if (dot < 0.0) {  // the shorter arc: b and -b are the same rotation
    dot = -dot;
    for (double& c : to) c = -c;
  }
  double wa = 1.0 - t;
  double wb = t;
  if (dot < 0.9999999) {
    // The angle between them, from whichever of its sine and cosine is the
    // smaller (where the arcsine is accurate); the project's own arcsine and
    // sine, so that the result is the same on every platform.
    const double sine = std::sqrt(1.0 - dot * dot);
    const double angle = dot < sine ? kExactHalfPi - Asin(dot) : Asin(sine);
    double sa = 0.0;
    double sb = 0.0;
    double unused = 0.0;
    SinCos((1.0 - t) * angle, sa, unused);
    SinCos(t * angle, sb, unused);
    wa = sa / sine;
    wb = sb / sine;
  }
  Quaternion q;
  double norm = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    q[i] = wa * a[i] + wb * to[i];
    norm += q[i] * q[i];
  }
  norm = std::sqrt(norm);
  for (double& c : q) c /= norm;
  return q;
}

}  // namespace pellwick
