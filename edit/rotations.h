// Rotations of BVH channels for the edits: a joint's rotation from its
// channel angles, the angles back from a rotation, and the spherical
// interpolation of two rotations.
//
// A joint's rotation is the product of its rotation channels in the order
// listed, the first listed leftmost (so the last listed acts first), as
// BVH readers take it. Angles are degrees; a degree is 1/kRadiansToDegrees
// radians, the inverse of the factor the conversion's split multiplies by,
// so that angles -> rotation -> angles gives the angles back to the last
// bits. The split is the conversion's own (EulerFromBlock, for channels
// listed Z, Y, X), so that an edited frame is written by the rules of every
// converted frame; other orders of three distinct axes are split through a
// relabelling of the axes onto Z, Y, X.
#pragma once

#include <array>
#include <span>

#include "math/matrix.h"

namespace pellwick {

// axes: the axis of each listed rotation channel (0 = x, 1 = y, 2 = z), all
// three distinct; angles in the same order.
RotationBlock RotationOfChannels(const std::array<int, 3>& axes,
                                 const std::array<double, 3>& angles);
std::array<double, 3> ChannelAngles(const std::array<int, 3>& axes, const RotationBlock& rotation);

// a * b.
RotationBlock Product(const RotationBlock& a, const RotationBlock& b);
// rotation applied to v.
std::array<double, 3> Apply(const RotationBlock& rotation, const std::array<double, 3>& v);

// A unit quaternion (w, x, y, z) and back.
using Quaternion = std::array<double, 4>;
Quaternion QuaternionOf(const RotationBlock& rotation);
RotationBlock RotationOf(const Quaternion& q);

// The spherical interpolation from a (t = 0) to b (t = 1) along the shorter
// arc; a itself at t = 0.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, double t);

// The same for many at once, the fast paths of resampling: their sines,
// cosines and arcsines come from the lane forms (SinCosLanes, AsinLanes),
// each of which gives the bits of the one-value form, and every other
// operation is the one-value code's, in its order. So
//   QuaternionsOfChannels: out[f * J + j] is, bit for bit,
//     QuaternionOf(RotationOfChannels(axes[j], angles at 3 * (f * J + j)))
//     for the J = axes.size() joints of each of `frames` frames;
//   SlerpLanes: out[i] is, bit for bit, Slerp(a[i], b[i], t[i]);
//   ChannelAnglesLanes: out[i] is, bit for bit,
//     ChannelAngles(axes[i], RotationOf(q[i])).
void QuaternionsOfChannels(std::span<const std::array<int, 3>> axes, const double* angles,
                           int frames, Quaternion* out);
void SlerpLanes(const Quaternion* a, const Quaternion* b, const double* t, Quaternion* out, int n);
void ChannelAnglesLanes(const std::array<int, 3>* axes, const Quaternion* q,
                        std::array<double, 3>* out, int n);

}  // namespace pellwick
