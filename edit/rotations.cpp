#include "edit/rotations.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "math/arcsine.h"
#include "math/euler.h"
#include "math/sine_cosine.h"
#include "support/cpu_features.h"

namespace pellwick {
namespace {

constexpr double kExactHalfPi = 1.5707963267948966;

double Radians(double degrees) { return degrees / kRadiansToDegrees; }

RotationBlock AboutAxis(int axis, double s, double c) {
  RotationBlock r = RotationBlock::Identity();
  const int i = (axis + 1) % 3;  // the two axes the rotation turns, i towards j
  const int j = (axis + 2) % 3;
  r(i, i) = c;
  r(i, j) = -s;
  r(j, i) = s;
  r(j, j) = c;
  return r;
}

RotationBlock AboutAxis(int axis, double degrees) {
  double s = 0.0;
  double c = 1.0;
  SinCos(Radians(degrees), s, c);
  return AboutAxis(axis, s, c);
}

// RotationOf, inlined into it and into the lane forms' builds.
[[gnu::always_inline]] inline RotationBlock RotationOfHere(const Quaternion& q) {
  const double w = q[0];
  const double x = q[1];
  const double y = q[2];
  const double z = q[3];
  return {{{1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z), 2.0 * (x * z + w * y)},
           {2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - w * x)},
           {2.0 * (x * z - w * y), 2.0 * (y * z + w * x), 1.0 - 2.0 * (x * x + y * y)}}};
}

// The rotations handled at a time by the lane forms, on the stack.
constexpr int kChunk = 64;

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

// The block whose Z, Y, X split gives the angles of channels listed on
// axes, and the sign the split's angles take: the axes are relabelled so
// that the channels become Z, Y, X (the listed axes go to z, y and x), and
// an odd relabelling turns every angle's sign.
// The relabelling itself: element (i, j) of the relabelled block is
// element (from[i], from[j]) of the rotation.
void Relabelling(const std::array<int, 3>& axes, std::array<int, 3>& from, double& sign) {
  from = {axes[2], axes[1], axes[0]};
  const int inversions = (from[0] > from[1]) + (from[0] > from[2]) + (from[1] > from[2]);
  sign = inversions % 2 == 0 ? 1.0 : -1.0;
}

RotationBlock Relabelled(const std::array<int, 3>& axes, const RotationBlock& rotation,
                         double& sign) {
  sign = 1.0;
  if (axes[0] == 2 && axes[1] == 1 && axes[2] == 0) return rotation;
  std::array<int, 3> from{};
  Relabelling(axes, from, sign);
  RotationBlock relabelled;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) relabelled(i, j) = rotation(from[i], from[j]);
  }
  return relabelled;
}

std::array<double, 3> ChannelAngles(const std::array<int, 3>& axes, const RotationBlock& rotation) {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double sign = 1.0;
  EulerFromBlock(Relabelled(axes, rotation, sign), x, y, z);
  return {sign * z, sign * y, sign * x};  // a sign of 1 keeps the bits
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

namespace {

// Product's sums, in its order, for count lanes of blocks held element by
// element (e = 3 * row + column: a[e][k] is element e of lane k's a).
[[gnu::always_inline]] inline void ProductLanes(const double* const (&a)[9],
                                                const double* const (&b)[9], double (&r)[9][kChunk],
                                                int count) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double* const a0 = a[3 * i];
      const double* const a1 = a[3 * i + 1];
      const double* const a2 = a[3 * i + 2];
      const double* const b0 = b[j];
      const double* const b1 = b[3 + j];
      const double* const b2 = b[6 + j];
      double* const to = r[3 * i + j];
      for (int k = 0; k < count; ++k) to[k] = a0[k] * b0[k] + a1[k] * b1[k] + a2[k] * b2[k];
    }
  }
}

// QuaternionsOfChannels, inlined into each of its builds (for AVX2 where
// the processor runs it, else the baseline).
[[gnu::always_inline]] inline void QuaternionsOfChannelsHere(
    std::span<const std::array<int, 3>> axes, const double* angles, int frames, Quaternion* out) {
  // One joint at a time, over a chunk of its frames at a time: every lane
  // of a chunk turns about the same axes, so AboutAxis's blocks are rows
  // of zeros, ones, sines, cosines and negated sines, pointed at rather
  // than built, and RotationOfChannels's products and QuaternionOf's square
  // roots and divisions run as loops over the lanes that the compiler
  // turns into vector code. Every lane takes QuaternionOf's positive-trace
  // branch; the lanes whose trace is not positive are done again one at a
  // time.
  const auto joints = static_cast<std::ptrdiff_t>(axes.size());
  alignas(32) double radians[3][kChunk];
  alignas(32) double s[3][kChunk];
  alignas(32) double c[3][kChunk];
  alignas(32) double negative[3][kChunk];
  alignas(32) double zeros[kChunk];
  alignas(32) double ones[kChunk];
  alignas(32) double half[9][kChunk];  // the first two rotations' product
  alignas(32) double m[9][kChunk];     // the joint's rotation
  std::fill(std::begin(zeros), std::end(zeros), 0.0);
  std::fill(std::begin(ones), std::end(ones), 1.0);
  for (std::ptrdiff_t joint = 0; joint < joints; ++joint) {
    const std::array<int, 3>& axis = axes[static_cast<std::size_t>(joint)];
    // turn[r][e]: element e of the lanes' r-th channel rotation.
    const double* turn[3][9];
    for (int r = 0; r < 3; ++r) {
      const int about = axis[static_cast<std::size_t>(r)];
      const int i = (about + 1) % 3;
      const int j = (about + 2) % 3;
      for (int e = 0; e < 9; ++e) turn[r][e] = e / 3 == e % 3 ? ones : zeros;
      turn[r][3 * i + i] = c[r];
      turn[r][3 * i + j] = negative[r];
      turn[r][3 * j + i] = s[r];
      turn[r][3 * j + j] = c[r];
    }
    const double* const halfRows[9] = {half[0], half[1], half[2], half[3], half[4],
                                       half[5], half[6], half[7], half[8]};
    for (int first = 0; first < frames; first += kChunk) {
      const int count = std::min(kChunk, frames - first);
      for (int r = 0; r < 3; ++r) {
        const double* const from = angles + 3 * (first * joints + joint) + r;
        for (int k = 0; k < count; ++k) radians[r][k] = Radians(from[3 * k * joints]);
        SinCosLanes(radians[r], s[r], c[r], count);
        for (int k = 0; k < count; ++k) negative[r][k] = -s[r][k];
      }
      ProductLanes(turn[0], turn[1], half, count);
      ProductLanes(halfRows, turn[2], m, count);
      Quaternion* const to = out + first * joints + joint;
      for (int k = 0; k < count; ++k) {
        const double root = 2.0 * std::sqrt(m[0][k] + m[4][k] + m[8][k] + 1.0);
        const double w = 0.25 * root;
        const double x = (m[7][k] - m[5][k]) / root;
        const double y = (m[2][k] - m[6][k]) / root;
        const double z = (m[3][k] - m[1][k]) / root;
        const double norm = std::sqrt(w * w + x * x + y * y + z * z);
        to[k * joints] = {w / norm, x / norm, y / norm, z / norm};
      }
      for (int k = 0; k < count; ++k) {
        if (m[0][k] + m[4][k] + m[8][k] > 0.0) continue;
        RotationBlock block;
        for (int e = 0; e < 9; ++e) block(e / 3, e % 3) = m[e][k];
        to[k * joints] = QuaternionOf(block);
      }
    }
  }
}

#if defined(PELLWICK_AVX2_PATHS)
PELLWICK_AVX2_TARGET void QuaternionsOfChannelsAvx2(std::span<const std::array<int, 3>> axes,
                                                    const double* angles, int frames,
                                                    Quaternion* out) {
  QuaternionsOfChannelsHere(axes, angles, frames, out);
}
#endif

}  // namespace

void QuaternionsOfChannels(std::span<const std::array<int, 3>> axes, const double* angles,
                           int frames, Quaternion* out) {
#if defined(PELLWICK_AVX2_PATHS)
  if (HasAvx2()) {
    QuaternionsOfChannelsAvx2(axes, angles, frames, out);
    return;
  }
#endif
  QuaternionsOfChannelsHere(axes, angles, frames, out);
}

RotationBlock RotationOf(const Quaternion& q) { return RotationOfHere(q); }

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

namespace {

// ChannelAnglesLanes, inlined into each of its builds (for AVX2 where the
// processor runs it, else the baseline). EulerFromBlock's steps, each over
// a chunk of lanes held element by element (m[e][k], e = 3 * row +
// column): RotationOf and the relabelling, then the general case's
// cosines and sines (EulerGeneralCase's operations, in its order) and the
// gimbal cases' pair, all computed for every lane and the lane's case
// picked, the arcsines of the clamped sines, a row per angle (so that a
// channel that does not turn gives a row of zeros, the arcsine's quick
// case), then the angles as AngleFromSinCos picks them.
[[gnu::always_inline]] inline void ChannelAnglesLanesHere(const std::array<int, 3>* axes,
                                                          const Quaternion* q,
                                                          std::array<double, 3>* out, int n) {
  alignas(32) double turned[9][kChunk];      // RotationOf
  alignas(32) double relabelled[9][kChunk];  // lane by lane, where the chunk's axes differ
  alignas(32) double sign[kChunk];
  alignas(32) double general[kChunk];  // 1 in the general case, else 0
  alignas(32) double gimbalY[kChunk];  // y in the gimbal cases
  alignas(32) double cosines[3][kChunk];
  alignas(32) double sines[3][kChunk];
  alignas(32) double arcsines[3][kChunk];
  const auto clamped = [](double sine) { return std::clamp(sine, -1.0, 1.0); };
  const auto angleFrom = [](double cosine, double sine, double a) {
    const double low = -kPi - a;
    const double high = kPi - a;
    const double flipped = sine < 0.0 ? low : high;
    return cosine < 0.0 ? flipped : a;
  };
  for (int start = 0; start < n; start += kChunk) {
    const int count = std::min(kChunk, n - start);
    for (int k = 0; k < count; ++k) {
      const RotationBlock r = RotationOfHere(q[start + k]);
      for (int e = 0; e < 9; ++e) turned[e][k] = r(e / 3, e % 3);
    }
    bool same = true;
    for (int k = 1; k < count; ++k) same = same && axes[start + k] == axes[start];
    const double* m[9];
    if (same) {
      double uniform = 1.0;
      std::array<int, 3> from = {0, 1, 2};
      if (axes[start] != std::array<int, 3>{2, 1, 0}) Relabelling(axes[start], from, uniform);
      for (int e = 0; e < 9; ++e) {
        m[e] = turned[3 * from[static_cast<std::size_t>(e / 3)] +
                      from[static_cast<std::size_t>(e % 3)]];
      }
      std::fill(sign, sign + count, uniform);
    } else {
      for (int k = 0; k < count; ++k) {
        std::array<int, 3> from = {0, 1, 2};
        sign[k] = 1.0;
        if (axes[start + k] != std::array<int, 3>{2, 1, 0}) {
          Relabelling(axes[start + k], from, sign[k]);
        }
        for (int e = 0; e < 9; ++e) {
          relabelled[e][k] = turned[3 * from[static_cast<std::size_t>(e / 3)] +
                                    from[static_cast<std::size_t>(e % 3)]][k];
        }
      }
      for (int e = 0; e < 9; ++e) m[e] = relabelled[e];
    }
    for (int k = 0; k < count; ++k) {
      const double s = -m[6][k];
      const bool top = std::fabs(s - 1.0) < kTolerance;
      const bool bottom = !top & (std::fabs(s + 1.0) < kTolerance);
      double cy = std::sqrt(1.0 - s * s);
      const double inverse = 1.0 / cy;
      double cz = inverse * m[0][k];
      double sz = inverse * m[3][k];
      double cx = inverse * m[8][k];
      double sx = inverse * m[7][k];
      const bool consistent = (std::fabs(m[1][k] - (s * cz * sx - sz * cx)) < kTolerance) &
                              (std::fabs(m[2][k] - (s * cz * cx + sz * sx)) < kTolerance) &
                              (std::fabs(m[4][k] - (s * sz * sx + cz * cx)) < kTolerance) &
                              (std::fabs(m[5][k] - (s * sz * cx - cz * sx)) < kTolerance);
      cy = consistent ? cy : -cy;
      cz = consistent ? cz : -cz;
      sz = consistent ? sz : -sz;
      cx = consistent ? cx : -cx;
      sx = consistent ? sx : -sx;
      const bool gimbal = top | bottom;
      general[k] = gimbal ? 0.0 : 1.0;
      gimbalY[k] = top ? kHalfPi : -kHalfPi;
      const double gimbalCosine = top ? m[2][k] : -m[2][k];
      const double gimbalSine = top ? m[1][k] : -m[1][k];
      cosines[0][k] = gimbal ? gimbalCosine : cx;
      cosines[1][k] = cy;
      cosines[2][k] = cz;
      sines[0][k] = gimbal ? gimbalSine : sx;
      sines[1][k] = gimbal ? 0.0 : s;
      sines[2][k] = gimbal ? 0.0 : sz;
    }
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < count; ++k) arcsines[r][k] = clamped(sines[r][k]);
      AsinLanes(arcsines[r], arcsines[r], count);
    }
    for (int k = 0; k < count; ++k) {
      const bool isGeneral = general[k] != 0.0;
      double x = angleFrom(cosines[0][k], sines[0][k], arcsines[0][k]);
      const double yGeneral = angleFrom(cosines[1][k], sines[1][k], arcsines[1][k]);
      const double zGeneral = angleFrom(cosines[2][k], sines[2][k], arcsines[2][k]);
      double y = isGeneral ? yGeneral : gimbalY[k];
      double z = isGeneral ? zGeneral : 0.0;
      x *= kRadiansToDegrees;
      y *= kRadiansToDegrees;
      z *= kRadiansToDegrees;
      cosines[0][k] = sign[k] * z;  // the chunk's written angles, in the rows no longer read
      cosines[1][k] = sign[k] * y;
      cosines[2][k] = sign[k] * x;
    }
    for (int k = 0; k < count; ++k) out[start + k] = {cosines[0][k], cosines[1][k], cosines[2][k]};
  }
}

#if defined(PELLWICK_AVX2_PATHS)
PELLWICK_AVX2_TARGET void ChannelAnglesLanesAvx2(const std::array<int, 3>* axes,
                                                 const Quaternion* q, std::array<double, 3>* out,
                                                 int n) {
  ChannelAnglesLanesHere(axes, q, out, n);
}
#endif

}  // namespace

void ChannelAnglesLanes(const std::array<int, 3>* axes, const Quaternion* q,
                        std::array<double, 3>* out, int n) {
#if defined(PELLWICK_AVX2_PATHS)
  if (HasAvx2()) {
    ChannelAnglesLanesAvx2(axes, q, out, n);
    return;
  }
#endif
  ChannelAnglesLanesHere(axes, q, out, n);
}

namespace {

// SlerpLanes, inlined into each of its builds.
[[gnu::always_inline]] inline void SlerpLanesHere(const Quaternion* a, const Quaternion* b,
                                                  const double* t, Quaternion* out, int n) {
  // Slerp's steps, each over a chunk of lanes: the dot products and the
  // arcsine arguments, the arcsines, the sines of the two weights' angles
  // (each weight's angles a row of their own, so that lanes which do not
  // turn give rows of zeros, the sines' quick case), then the blends. A
  // lane near its end point (dot at or above the threshold) keeps the
  // linear weights, as Slerp does; a lane at t = 0 is a itself.
  Quaternion to[kChunk];
  double dot[kChunk];
  double sine[kChunk];
  double arcsine[kChunk];
  double angles[2][kChunk];
  double sines[2][kChunk];
  double cosines[2][kChunk];
  for (int start = 0; start < n; start += kChunk) {
    const int count = std::min(kChunk, n - start);
    for (int k = 0; k < count; ++k) {
      const Quaternion& p = a[start + k];
      const Quaternion& q = b[start + k];
      double d = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
      to[k] = q;
      if (d < 0.0) {
        d = -d;
        for (double& value : to[k]) value = -value;
      }
      dot[k] = d;
      sine[k] = d < 0.9999999 ? std::sqrt(1.0 - d * d) : 0.0;
      arcsine[k] = d < sine[k] ? d : sine[k];
    }
    AsinLanes(arcsine, arcsine, count);
    for (int k = 0; k < count; ++k) {
      const double angle = dot[k] < sine[k] ? kExactHalfPi - arcsine[k] : arcsine[k];
      const double at = t[start + k];
      angles[0][k] = (1.0 - at) * angle;
      angles[1][k] = at * angle;
    }
    SinCosLanes(angles[0], sines[0], cosines[0], count);
    SinCosLanes(angles[1], sines[1], cosines[1], count);
    for (int k = 0; k < count; ++k) {
      const double at = t[start + k];
      Quaternion& q = out[start + k];
      const Quaternion& p = a[start + k];
      if (at == 0.0) {
        q = p;
        continue;
      }
      double wa = 1.0 - at;
      double wb = at;
      if (dot[k] < 0.9999999) {
        wa = sines[0][k] / sine[k];
        wb = sines[1][k] / sine[k];
      }
      double norm = 0.0;
      for (std::size_t i = 0; i < 4; ++i) {
        q[i] = wa * p[i] + wb * to[k][i];
        norm += q[i] * q[i];
      }
      norm = std::sqrt(norm);
      for (double& value : q) value /= norm;
    }
  }
}

#if defined(PELLWICK_AVX2_PATHS)
PELLWICK_AVX2_TARGET void SlerpLanesAvx2(const Quaternion* a, const Quaternion* b, const double* t,
                                         Quaternion* out, int n) {
  SlerpLanesHere(a, b, t, out, n);
}
#endif

}  // namespace

void SlerpLanes(const Quaternion* a, const Quaternion* b, const double* t, Quaternion* out, int n) {
#if defined(PELLWICK_AVX2_PATHS)
  if (HasAvx2()) {
    SlerpLanesAvx2(a, b, t, out, n);
    return;
  }
#endif
  SlerpLanesHere(a, b, t, out, n);
}

}  // namespace pellwick
