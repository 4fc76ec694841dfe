// Degree-of-freedom and rotation-order names with their fixed indices.
//
// DofKind: the channel names after "dof" (bones) or "order" (root).
// A rotation kind minus 3 is its axis code (x 0, y 1, z 2).
//
// RotationOrder: the axis orders that end an "axis" line. The name lists
// first the rotation that acts first; in the matrix product it stands
// rightmost (xyz means Rz * Ry * Rx).
//
// The lookups compare the whole text exactly (no trimming, no case folding;
// the readers lower-case their lines first).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace pellwick {

// The values count from 0 in the order written: tx 0 ... rz 5, l 6, any
// other name 7; xyz 0 ... zyx 5, any other text 6.
enum DofKind : int { kDofTx, kDofTy, kDofTz, kDofRx, kDofRy, kDofRz, kDofLength, kDofUnknown };
enum RotationOrder : int {
  kOrderXyz,
  kOrderXzy,
  kOrderYxz,
  kOrderYzx,
  kOrderZxy,
  kOrderZyx,
  kOrderUnknown
};

// The root's six channels stand in the BVH file (channel line and motion
// lines alike) in this order of its "order" line: the three first in file
// order, then the last three reversed (tx ty tz rx ry rz gives Xposition
// Yposition Zposition Zrotation Yrotation Xrotation).
inline constexpr std::array<std::size_t, 6> kRootChannelOrder = {0, 1, 2, 5, 4, 3};

DofKind DofIndex(std::string_view text);
RotationOrder RotationOrderIndex(std::string_view text);

}  // namespace pellwick
