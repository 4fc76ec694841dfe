#include "check/reference_poses.h"

#include <string_view>

#include "model/dof.h"
#include "model/hierarchy_node.h"

namespace pellwick {
namespace {

// The axis frame of a bone: its three axis angles applied one after the
// other in the order the axis line names them.
Mat3 AxisFrame(const Bone& bone) {
  static constexpr std::string_view kOrders[6] = {"xyz", "xzy", "yxz", "yzx", "zxy", "zyx"};
  Mat3 frame;
  if (bone.axisOrder < 0 || bone.axisOrder > 5) return frame;
  for (const char axisName : kOrders[bone.axisOrder]) {
    const int axis = axisName - 'x';
    frame =
        RotationAbout(axis, static_cast<double>(bone.axisAngles[static_cast<std::size_t>(axis)])) *
        frame;
  }
  return frame;
}

Vec3 BoneVector(const Bone& bone) {
  if (bone.isRoot) return {};
  return Vec3{static_cast<double>(bone.direction[0]), static_cast<double>(bone.direction[1]),
              static_cast<double>(bone.direction[2])} *
         bone.length;
}

}  // namespace

bool ReferenceSkeleton::Build(const MocapModel& model, const ConversionOptions& options,
                              std::string& problem) {
  joints_.clear();
  axisFrames_.clear();
  scale_ = options.scale;
  frameCount_ = model.frameCount;
  if (model.root == nullptr) {
    problem = "the skeleton has no root";
    return false;
  }

  struct Pending {
    const Bone* bone;
    int parent;
    Vec3 offset;
  };
  std::vector<Pending> pending{{model.root.get(), -1, {}}};
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    const Bone& bone = *next.bone;
    if (bone.dofCount > 0 && bone.frames.Count() < frameCount_) {
      problem = "bone \"" + bone.name + "\" has motion for " + std::to_string(bone.frames.Count()) +
                " of " + std::to_string(frameCount_) + " frames";
      return false;
    }
    ReferenceJoint joint;
    joint.bone = &bone;
    joint.parent = next.parent;
    joint.offset = next.offset;
    for (const int dof : bone.dofs) {
      if (dof >= kDofRx && dof <= kDofRz) ++joint.rotationChannels;
      if (bone.isRoot && dof >= kDofTx && dof <= kDofTz) ++joint.translationChannels;
    }
    const int index = static_cast<int>(joints_.size());
    joints_.push_back(joint);
    axisFrames_.push_back(bone.isRoot ? Mat3::Identity() : AxisFrame(bone));

    const int childCount = bone.node == nullptr ? 0 : bone.node->ChildCount();
    const Vec3 vector = BoneVector(bone) * scale_;
    if (childCount == 0) {
      ReferenceJoint end;
      end.bone = &bone;
      end.isEndSite = true;
      end.parent = index;
      end.offset = vector;
      joints_.push_back(end);
      axisFrames_.push_back(Mat3::Identity());
      continue;
    }
    // The children start at the end of this bone, or at its start where
    // the standard offsets put the children of a branching bone.
    const bool atEnd = options.exactOffsets || childCount == 1;
    const Vec3 childOffset = atEnd ? vector : Vec3{};
    for (int c = childCount - 1; c >= 0; --c) {
      pending.push_back({bone.node->ChildAt(c)->bone, index, childOffset});
    }
  }
  return true;
}

void ReferenceSkeleton::ComputePoses(int frame, std::vector<JointPose>& poses) const {
  poses.resize(joints_.size());
  for (std::size_t j = 0; j < joints_.size(); ++j) {
    const ReferenceJoint& joint = joints_[j];
    JointPose& pose = poses[j];
    if (joint.isEndSite) {
      const JointPose& parent = poses[static_cast<std::size_t>(joint.parent)];
      pose.rotation = parent.rotation;
      pose.position = parent.position + parent.rotation * joint.offset;
      continue;
    }
    const Bone& bone = *joint.bone;
    // Motion rotation: the degree of freedom listed first acts first, so
    // each later one is multiplied on from the left.
    Mat3 motion;
    Vec3 translation;
    if (bone.dofCount > 0) {
      const std::span<const double> record = bone.frames.Record(frame);
      for (std::size_t i = 0; i < bone.dofs.size() && i < record.size(); ++i) {
        const int dof = bone.dofs[i];
        if (dof >= kDofRx && dof <= kDofRz) {
          motion = RotationAbout(dof - kDofRx, record[i]) * motion;
        } else if (bone.isRoot && dof >= kDofTx && dof <= kDofTz) {
          translation[dof - kDofTx] += record[i];
        }
      }
    }
    if (joint.parent < 0) {
      const Vec3 position{static_cast<double>(bone.direction[0]),
                          static_cast<double>(bone.direction[1]),
                          static_cast<double>(bone.direction[2])};
      pose.position = (position + translation) * scale_;
      pose.rotation = motion;
      continue;
    }
    const Mat3& frameMatrix = axisFrames_[j];
    const Mat3 local = frameMatrix * motion * frameMatrix.Transposed();
    const JointPose& parent = poses[static_cast<std::size_t>(joint.parent)];
    pose.position = parent.position + parent.rotation * joint.offset;
    pose.rotation = parent.rotation * local;
  }
}

}  // namespace pellwick
