#include "check/bvh_poses.h"

#include <span>

namespace pellwick {

void ComputeBvhPoses(const BvhDocument& document, int frame, std::vector<JointPose>& poses) {
  poses.resize(document.joints.size());
  const std::span<const double> values = document.Frame(frame);
  for (std::size_t j = 0; j < document.joints.size(); ++j) {
    const BvhJoint& joint = document.joints[j];
    Mat3 local;
    Vec3 translation;
    for (std::size_t c = 0; c < joint.channels.size(); ++c) {
      const double v = values[static_cast<std::size_t>(joint.firstValue) + c];
      const int kind = static_cast<int>(joint.channels[c]);
      if (kind < 3) {
        translation[kind] += v;
      } else {
        local = local * RotationAbout(kind - 3, v);  // listed first stands leftmost
      }
    }
    JointPose& pose = poses[j];
    if (joint.parent < 0) {
      pose.position = ToVec3(joint.offset) + translation;
      pose.rotation = local;
    } else {
      const JointPose& parent = poses[static_cast<std::size_t>(joint.parent)];
      pose.position = parent.position + parent.rotation * (ToVec3(joint.offset) + translation);
      pose.rotation = parent.rotation * local;
    }
  }
}

}  // namespace pellwick
