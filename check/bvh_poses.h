// The world poses of the joints of a BVH document, for --check and the
// preview.
//
// Poses follow the usual BVH meaning: a joint's rotation is the product of
// its rotation channels in the order listed (the first listed stands
// leftmost, so the last listed acts first); a joint sits at its parent's
// position plus the parent's world rotation applied to its OFFSET; the root
// sits at its OFFSET plus its translation channels. An End Site is a joint
// without channels. The math is the check's own (pose_math.h), shared with
// nothing of the conversion.
#pragma once

#include <array>
#include <vector>

#include "check/pose_math.h"
#include "formats/bvh_reader.h"

namespace pellwick {

struct JointPose {
  Mat3 rotation;  // world rotation
  Vec3 position;  // world position
};

inline Vec3 ToVec3(const std::array<double, 3>& v) { return {v[0], v[1], v[2]}; }

// The world pose of every joint of document (end sites included) in frame
// `frame` (0-based, below frameCount), in the order of document.joints.
void ComputeBvhPoses(const BvhDocument& document, int frame, std::vector<JointPose>& poses);

}  // namespace pellwick
