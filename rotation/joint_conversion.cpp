// The numbers of one BVH motion line: the root's channel values, then the
// Z, Y and X angles of every other bone in hierarchy order.
#include "core/bone.h"
#include "core/hierarchy_node.h"
#include "rotation/motion_line.h"

namespace pellwick {
namespace {

// Appends the values of one bone (not its children).
bool AppendBoneValues(const Bone& bone, int frame, std::vector<double>& values) {
  if (bone.dofCount > 0 && frame >= bone.frames.Count()) return false;
  if (bone.isRoot) {
    if (bone.dofCount != 6) return false;
    // Translation in file order, then the rotations reversed, matching the
    // root's channel line.
    const auto r = bone.frames.Record(frame);
    values.insert(values.end(), {r[0], r[1], r[2], r[5], r[4], r[3]});
    return true;
  }
  double angles[3];
  ConvertJoint(bone, bone.frames.Record(frame), angles);
  values.insert(values.end(), angles, angles + 3);
  return true;
}

}  // namespace

bool Bone::ConvertFrame(int frame, std::vector<double>& values) const {
  // Depth first, a bone before its children, children in stored order; the
  // children of a bone are those of its own node.
  std::vector<const Bone*> pending{this};
  while (!pending.empty()) {
    const Bone* bone = pending.back();
    pending.pop_back();
    if (!AppendBoneValues(*bone, frame, values)) return false;
    if (bone->node == nullptr) continue;
    for (int i = bone->node->ChildCount() - 1; i >= 0; --i) {
      pending.push_back(bone->node->ChildAt(i)->bone);
    }
  }
  return true;
}

}  // namespace pellwick
