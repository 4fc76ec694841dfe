#include "motion/motion_line.h"

#include <climits>

#include "math/euler.h"
#include "math/rotation_product.h"
#include "model/bone_walk.h"
#include "model/dof.h"

namespace pellwick {

void JointAngles(const Bone& bone, std::span<const double> record, double angles[3]) {
  // The degree of freedom listed first acts first, so it stands rightmost;
  // translation and length channels give identity factors. Only the
  // upper-left blocks take part: the rest is the identity throughout.
  RotationBlock l =
      bone.hasAxisFrame ? RotationBlock::Of(bone.axisFrame) : RotationBlock::Identity();
  for (int i = bone.dofCount - 1; i >= 0; --i) {
    TimesAxisRotation(l, record[static_cast<std::size_t>(i)],
                      bone.dofs[static_cast<std::size_t>(i)] - 3);
  }
  if (bone.hasAxisFrame) l = RotationProduct(l, RotationBlock::Of(bone.axisFrameInverse));
  double x, y, z;
  EulerFromBlock(l, x, y, z);
  angles[0] = z;
  angles[1] = y;
  angles[2] = x;
}

MotionLines::MotionLines(const Bone& top) {
  frameLimit_ = INT_MAX;
  WalkBones(top, [&](const Bone& bone, int) {
    if (bone.dofCount > 0 && bone.frames.Count() < frameLimit_) {
      frameLimit_ = bone.frames.Count();
    }
    Joint joint{&bone, bone.isRoot != 0, false, {}, valueCount_};
    if (joint.root) {
      if (bone.dofCount != 6) frameLimit_ = 0;
      valueCount_ += 6;
    } else {
      joint.constant = true;
      for (const int dof : bone.dofs) {
        if (dof >= kDofRx && dof <= kDofRz) joint.constant = false;
      }
      if (joint.constant) {
        // Every factor is the identity, so the channel values do not matter.
        const std::vector<double> unused(static_cast<std::size_t>(bone.dofCount), 0.0);
        JointAngles(bone, unused, joint.angles);
      } else {
        batches_.emplace_back(bone);
      }
      valueCount_ += 3;
    }
    joints_.push_back(joint);
    return true;
  });
}

void MotionLines::FillFrames(int first, int count, double* out) const {
  for (int done = 0; done < count; done += JointBatch::kLaneCount) {
    const int frame = first + done;
    const int n = count - done < JointBatch::kLaneCount ? count - done : JointBatch::kLaneCount;
    double* const lines = out + static_cast<std::size_t>(done) * valueCount_;
    auto lanes = batches_.begin();
    for (const Joint& joint : joints_) {
      double* slot = lines + joint.slot;
      if (joint.root) {
        for (int f = 0; f < n; ++f, slot += valueCount_) {
          const auto r = joint.bone->frames.Record(frame + f);
          for (std::size_t k = 0; k < 6; ++k) slot[k] = r[kRootChannelOrder[k]];
        }
      } else if (joint.constant) {
        for (int f = 0; f < n; ++f, slot += valueCount_) {
          slot[0] = joint.angles[0];
          slot[1] = joint.angles[1];
          slot[2] = joint.angles[2];
        }
      } else {
        (lanes++)->ComputeAngles(frame, n, slot, valueCount_);
      }
    }
  }
}

}  // namespace pellwick
