#include "motion/reference_motion_line.h"

#include "model/bone_walk.h"
#include "model/dof.h"
#include "motion/motion_line.h"

namespace pellwick::reference {
namespace {

// Appends the values of one bone (not its children).
bool AppendBoneValues(const Bone& bone, int frame, std::vector<double>& values) {
  if (bone.dofCount > 0 && frame >= bone.frames.Count()) return false;
  if (bone.isRoot) {
    if (bone.dofCount != 6) return false;
    // Translation in file order, then the rotations reversed, matching the
    // root's channel line.
    const auto r = bone.frames.Record(frame);
    for (const std::size_t i : kRootChannelOrder) values.push_back(r[i]);
    return true;
  }
  double angles[3];
  JointAngles(bone, bone.frames.Record(frame), angles);
  values.insert(values.end(), angles, angles + 3);
  return true;
}

}  // namespace

bool AppendMotionLine(const Bone& top, int frame, std::vector<double>& values) {
  return WalkBones(top,
                   [&](const Bone& bone, int) { return AppendBoneValues(bone, frame, values); });
}

}  // namespace pellwick::reference
