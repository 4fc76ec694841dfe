// Reference poses: the world position and rotation of every joint of a
// skeleton and motion, computed straight from the skeleton model by forward
// kinematics, without the converter's rotation code. The conversion check
// compares them with the poses of the BVH file that was written.
//
// The joints are those the BVH file holds, in its order: the root, then
// every bone reached from it depth first (a bone before its children,
// children in hierarchy order), with an end site after each bone that has
// no children.
//
// Meaning of the skeleton and motion (lengths times `scale`):
//   - A bone's local rotation is C * M * C^-1: C is its axis frame, the
//     rotations of its "axis" angles with the one named first acting first
//     (the identity for an order other than the six axis orders), and M is
//     the product of its rx/ry/rz motion values with the degree of freedom
//     listed first acting first. Other channels do not rotate.
//   - The root has no axis frame: its rotation is M alone, from its rotation
//     channels; it sits at its "position" plus its translation channels.
//   - A bone's world rotation is its parent's world rotation times its
//     local rotation. A bone's vector is direction * length; the root's
//     vector is zero.
//   - A bone starts where its parent's vector ends: at the parent's start
//     plus the parent's world rotation applied to the parent's vector. With
//     the standard offsets (exactOffsets false) the children of a bone with
//     several children start at that bone's start instead, as the BVH file
//     places them. An end site sits at the end of its bone's vector.
#pragma once

#include <string>
#include <vector>

#include "check/bvh_poses.h"
#include "formats/bvh_reader.h"
#include "formats/conversion_options.h"
#include "model/mocap_model.h"

namespace pellwick {

struct ReferenceJoint {
  const Bone* bone = nullptr;  // for an end site, the bone it ends
  bool isEndSite = false;
  int parent = -1;              // index of the parent joint; -1 for the root
  Vec3 offset;                  // start relative to the parent's start, in the parent's axes
  int rotationChannels = 0;     // rx/ry/rz values of the bone (root: of the root)
  int translationChannels = 0;  // tx/ty/tz values of the root
};

class ReferenceSkeleton {
 public:
  // Builds the joint list of model (which must have a root). Fails, with a
  // description, when a reached bone lacks motion records for some frame.
  bool Build(const MocapModel& model, const ConversionOptions& options, std::string& problem);

  const std::vector<ReferenceJoint>& Joints() const { return joints_; }
  int FrameCount() const { return frameCount_; }

  // The world pose of every joint in frame `frame` (0-based), in Joints() order.
  void ComputePoses(int frame, std::vector<JointPose>& poses) const;

 private:
  std::vector<ReferenceJoint> joints_;
  std::vector<Mat3> axisFrames_;  // per joint; identity for the root and end sites
  double scale_ = 1.0;
  int frameCount_ = 0;
};

}  // namespace pellwick
