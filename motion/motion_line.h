// MotionLines: the numbers of every BVH motion line of one model.
//
// Its reference twin, reference::AppendMotionLine, walks the hierarchy afresh
// for every frame. The converter walks it once, in the same order (a bone before its children,
// children in stored order), and keeps for each bone what the conversion of
// a frame reads: its frame table, the axes of its channels, its axis frame.
// FillFrames then writes for each frame exactly the numbers, bit for
// bit, that AppendMotionLine(root, frame, values) appends to an empty list, each joint
// converted for a run of frames at once (JointBatch).
//
// It holds pointers into the bones: the model must outlive it and must not
// change while it is used.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "model/bone.h"
#include "motion/joint_batch.h"

namespace pellwick {

// The Z, Y and X angles (in that order) of a non-root bone for one record
// of its channel values: L = F * Rn * ... * R1 * F^-1 split by
// EulerFromMatrix, F counting as the identity when the bone has no axis frame.
void JointAngles(const Bone& bone, std::span<const double> record, double angles[3]);

class MotionLines {
 public:
  explicit MotionLines(const Bone& root);

  // Numbers per motion line: 6 for the root, 3 for every other bone.
  std::size_t ValueCount() const { return valueCount_; }

  // AppendMotionLine succeeds for the frames below this number and fails from
  // it on: the fewest records of a reached bone with channels, or 0 when a
  // reached root does not have exactly six channels.
  int FrameLimit() const { return frameLimit_; }

  // Writes the numbers of `count` frames from `first` on (all below
  // FrameLimit()) to out, one motion line after the other:
  // count * ValueCount() numbers.
  void FillFrames(int first, int count, double* out) const;

 private:
  struct Joint {
    const Bone* bone;
    bool root;
    bool constant;     // no rotation channel: the same angles in every frame
    double angles[3];  // those angles, when constant
    std::size_t slot;  // where its numbers start in a motion line
  };
  std::vector<Joint> joints_;
  std::vector<JointBatch> batches_;  // one per joint that is neither root nor constant
  std::size_t valueCount_ = 0;
  int frameLimit_ = 0;
};

}  // namespace pellwick
