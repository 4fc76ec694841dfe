#include "motion/joint_batch.h"

#include <cmath>
#include <cstdint>

#include "math/arcsine.h"
#include "math/euler.h"
#include "math/sine_cosine.h"
#include "support/bit_cast.h"
#include "support/cpu_features.h"

namespace pellwick {
namespace {

constexpr int kLanes = JointBatch::kLaneCount;

// One 3x3 block per lane: element (i, j) of lane f at e[i * 3 + j][f].
struct BlockLanes {
  alignas(64) double e[9][kLanes];
};

// l = l * R for every lane, R the rotation about the axis that leaves
// column r alone, with cosine c and "sine" s placed as MixColumns in
// rotation_product.h places them. Column r would be 0.0 + l there; l never
// holds -0 here (see ComputeAngles), and for any other finite value adding
// 0.0 changes nothing, so it is left as it is.
template <int kP, int kQ>
void MixColumns(BlockLanes& l, const double* c, const double* s, int n) {
  for (int i = 0; i < 3; ++i) {
    double* lp = l.e[i * 3 + kP];
    double* lq = l.e[i * 3 + kQ];
    for (int f = 0; f < n; ++f) {
      const double p = lp[f];
      const double q = lq[f];
      const double minusS = -s[f];
      lp[f] = (0.0 + p * c[f]) + q * s[f];
      lq[f] = (0.0 + p * minusS) + q * c[f];
    }
  }
}

// a where c holds, b elsewhere, chosen on the bits: unlike a branch or a
// conditional expression, which the compiler keeps as control flow when a
// loop has many of them, this leaves the loops around it on vectors.
inline double Pick(bool c, double a, double b) {
  const std::uint64_t mask = std::uint64_t{0} - static_cast<std::uint64_t>(c);
  return BitCast<double>((BitCast<std::uint64_t>(a) & mask) | (BitCast<std::uint64_t>(b) & ~mask));
}

// AngleFromSinCos given the arcsine a of the clamped sine.
inline double AngleFrom(double cosine, double sine, double a) {
  return Pick(cosine < 0.0, Pick(sine < 0.0, -kPi - a, kPi - a), a);
}

// The sine within [-1, 1] (NaN stays NaN).
inline double Clamped(double sine) {
  const double atLeast = sine < -1.0 ? -1.0 : sine;
  return atLeast > 1.0 ? 1.0 : atLeast;
}

}  // namespace

JointBatch::JointBatch(const Bone& bone)
    : bone_(&bone),
      identityAxis_(!bone.hasAxisFrame),
      axisFrame_(identityAxis_ ? RotationBlock::Identity() : RotationBlock::Of(bone.axisFrame)),
      axisFrameInverse_(RotationBlock::Of(bone.axisFrameInverse)) {
  for (int i = bone.dofCount - 1; i >= 0; --i) {
    factors_.push_back({i, bone.dofs[static_cast<std::size_t>(i)] - 3});
  }
}

[[gnu::always_inline]] inline void JointBatch::ComputeAnglesHere(int first, int count, double* out,
                                                                 std::size_t stride) const {
  const int n = count < kLanes ? count : kLanes;
  const std::size_t recordStride = bone_->frames.Stride();
  const double* records = bone_->frames.Record(first).data();

  // The block starts as 0.0 + F, which holds no -0. That changes no result:
  // every product below adds its terms to 0.0 first, so a zero entry's sign
  // never reaches a sum, and the first factor of JointAngles turns each
  // entry it leaves alone into 0.0 + F anyway. Every entry made from then
  // on is such a sum, never -0 either, so the terms 0.0 + l of JointAngles
  // (the column a rotation leaves, every entry at an identity factor) are l
  // itself and are skipped. All values are finite.
  BlockLanes l;
  for (int k = 0; k < 9; ++k) {
    const double start = 0.0 + axisFrame_.e[k / 3][k % 3];
    for (int f = 0; f < n; ++f) l.e[k][f] = start;
  }

  alignas(64) double c[kLanes];
  alignas(64) double s[kLanes];
  for (const Factor& factor : factors_) {
    if (factor.axis < 0 || factor.axis > 2) continue;  // the identity
    const double* value = records + factor.channel;
    alignas(64) double radians[kLanes];
    for (int f = 0; f < n; ++f) {
      radians[f] = value[static_cast<std::size_t>(f) * recordStride] * kDegreesToRadians;
    }
    SinCosLanes(radians, s, c, n);
    switch (factor.axis) {
      case 0: MixColumns<1, 2>(l, c, s, n); break;
      case 1:
        // The rotation about y holds the sine above the diagonal.
        for (int f = 0; f < n; ++f) s[f] = -s[f];
        MixColumns<0, 2>(l, c, s, n);
        break;
      default: MixColumns<0, 1>(l, c, s, n); break;
    }
  }

  // The block the angles come from: l, or l * F^-1.
  BlockLanes product;
  const BlockLanes* m = &l;
  if (!identityAxis_) {
    const RotationBlock& b = axisFrameInverse_;
    for (int i = 0; i < 3; ++i) {
      const double* a0 = l.e[i * 3];
      const double* a1 = l.e[i * 3 + 1];
      const double* a2 = l.e[i * 3 + 2];
      for (int j = 0; j < 3; ++j) {
        const double b0 = b.e[0][j];
        const double b1 = b.e[1][j];
        const double b2 = b.e[2][j];
        double* r = product.e[i * 3 + j];
        for (int f = 0; f < n; ++f) r[f] = ((0.0 + a0[f] * b0) + a1[f] * b1) + a2[f] * b2;
      }
    }
    m = &product;
  }

  // The split of EulerFromBlock: first the general case's quantities for
  // every lane (a lane in a gimbal case computes them too and ignores
  // them), then the arcsines of all lanes at once.
  alignas(64) double cy[kLanes], cz[kLanes], sz[kLanes], cx[kLanes], sx[kLanes];
  const double* m00 = m->e[0];
  const double* m01 = m->e[1];
  const double* m02 = m->e[2];
  const double* m10 = m->e[3];
  const double* m11 = m->e[4];
  const double* m12 = m->e[5];
  const double* m20 = m->e[6];
  const double* m21 = m->e[7];
  const double* m22 = m->e[8];
  for (int f = 0; f < n; ++f) {
    const double sy = -m20[f];
    const double y = std::sqrt(1.0 - sy * sy);
    const double k = 1.0 / y;
    const double z = k * m00[f];
    const double zs = k * m10[f];
    const double x = k * m22[f];
    const double xs = k * m21[f];
    // All four tests, without short-circuits: they cannot fail or trap.
    const bool consistent = (std::fabs(m01[f] - (sy * z * xs - zs * x)) < kTolerance) &
                            (std::fabs(m02[f] - (sy * z * x + zs * xs)) < kTolerance) &
                            (std::fabs(m11[f] - (sy * zs * xs + z * x)) < kTolerance) &
                            (std::fabs(m12[f] - (sy * zs * x - z * xs)) < kTolerance);
    cy[f] = consistent ? y : -y;
    cz[f] = consistent ? z : -z;
    sz[f] = consistent ? zs : -zs;
    cx[f] = consistent ? x : -x;
    sx[f] = consistent ? xs : -xs;
  }
  // The sines whose arcsines the angles need, clamped: x, y and z of each
  // lane in three blocks. A gimbal lane needs only x; its y and z take 0,
  // the cheapest argument. The gimbal cases (sy near 1, sy near -1; never
  // both) are tested again where the angles are picked.
  alignas(64) double sines[3 * kLanes];
  alignas(64) double arcsines[3 * kLanes];
  alignas(64) double cosineX[kLanes];
  for (int f = 0; f < n; ++f) {
    const double sy = -m20[f];
    const bool atUp = std::fabs(sy - 1.0) < kTolerance;
    const bool atDown = std::fabs(sy + 1.0) < kTolerance;
    const bool gimbal = atUp | atDown;
    const double cosine = m02[f];
    const double sine = m01[f];
    const double minusCosine = -cosine;
    const double minusSine = -sine;
    const double gimbalCosine = atUp ? cosine : minusCosine;
    const double gimbalSine = atUp ? sine : minusSine;
    cosineX[f] = gimbal ? gimbalCosine : cx[f];
    sx[f] = gimbal ? gimbalSine : sx[f];
    const double clampedY = Clamped(sy);
    const double clampedZ = Clamped(sz[f]);
    sines[f] = Clamped(sx[f]);
    sines[kLanes + f] = gimbal ? 0.0 : clampedY;
    sines[2 * kLanes + f] = gimbal ? 0.0 : clampedZ;
  }
  AsinLanes(sines, arcsines, n);
  AsinLanes(sines + kLanes, arcsines + kLanes, n);
  AsinLanes(sines + 2 * kLanes, arcsines + 2 * kLanes, n);
  // The angles in degrees, z, y and x in three blocks, then stored frame by
  // frame.
  alignas(64) double degrees[3 * kLanes];
  for (int f = 0; f < n; ++f) {
    const double sy = -m20[f];
    const bool atUp = std::fabs(sy - 1.0) < kTolerance;
    const bool atDown = std::fabs(sy + 1.0) < kTolerance;
    const double x = AngleFrom(cosineX[f], sx[f], arcsines[f]);
    const double generalY = AngleFrom(cy[f], sy, arcsines[kLanes + f]);
    const double generalZ = AngleFrom(cz[f], sz[f], arcsines[2 * kLanes + f]);
    const double y = Pick(atUp, kHalfPi, Pick(atDown, -kHalfPi, generalY));
    const double z = Pick(atUp | atDown, 0.0, generalZ);
    degrees[f] = z * kRadiansToDegrees;
    degrees[kLanes + f] = y * kRadiansToDegrees;
    degrees[2 * kLanes + f] = x * kRadiansToDegrees;
  }
  for (int f = 0; f < n; ++f) {
    double* angles = out + static_cast<std::size_t>(f) * stride;
    angles[0] = degrees[f];
    angles[1] = degrees[kLanes + f];
    angles[2] = degrees[2 * kLanes + f];
  }
}

void JointBatch::ComputeAngles(int first, int count, double* out, std::size_t stride) const {
#if defined(PELLWICK_AVX2_PATHS)
  if (HasAvx2()) {
    ComputeAnglesAvx2(first, count, out, stride);
    return;
  }
#endif
  ComputeAnglesBaseline(first, count, out, stride);
}

#if defined(PELLWICK_AVX2_PATHS)
PELLWICK_AVX2_TARGET void JointBatch::ComputeAnglesAvx2(int first, int count, double* out,
                                                        std::size_t stride) const {
  ComputeAnglesHere(first, count, out, stride);
}
#endif

void JointBatch::ComputeAnglesBaseline(int first, int count, double* out,
                                       std::size_t stride) const {
  ComputeAnglesHere(first, count, out, stride);
}

}  // namespace pellwick
