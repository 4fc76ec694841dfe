// JointBatch: the joint conversion of JointAngles for many frames at once.
//
// JointAngles forms L = F * Rn * ... * R1 * F^-1 for one record and splits
// it into Z, Y and X angles. Done frame by frame, every step waits for the
// one before it. Here one joint's records of up to kLaneCount consecutive
// frames are converted together, each step applied to all of them in a
// loop over frames (lanes) before the next step begins. The loops hold no
// calls and no branches, so the compiler can run them on vector registers,
// and the sine, cosine and arcsine calls come back to back.
//
// Exactness: every lane goes through the same IEEE operations, in the same
// order and with the same operands, as JointAngles (rotation_product.h
// explains why its skipped terms change nothing); vector arithmetic rounds
// each operation exactly like scalar arithmetic, and the build forbids
// contracting a multiply and an add. So Convert writes, bit for bit, the
// angles JointAngles gives for each record.
#pragma once

#include <cstddef>
#include <vector>

#include "math/matrix.h"
#include "model/bone.h"

namespace pellwick {

class JointBatch {
 public:
  // Frames converted together.
  static constexpr int kLaneCount = 64;

  // Reads the channels and axis frame of bone; the bone must outlive this.
  explicit JointBatch(const Bone& bone);

  // For the records of frames first .. first + count - 1 (count at most
  // kLaneCount, every frame below the bone's record count) writes the Z, Y
  // and X angles of frame first + f to out + f * stride.
  // Runs the AVX2 copy on processors that have AVX2 and the build has it
  // (support/cpu_features.h), the baseline copy elsewhere: the same bits.
  void ComputeAngles(int first, int count, double* out, std::size_t stride) const;

 private:
  // The work of ComputeAngles, inlined into each copy (joint_batch.cpp).
  inline void ComputeAnglesHere(int first, int count, double* out, std::size_t stride) const;
  void ComputeAnglesAvx2(int first, int count, double* out, std::size_t stride) const;
  void ComputeAnglesBaseline(int first, int count, double* out, std::size_t stride) const;

  struct Factor {
    int channel;  // index of the value in a record
    int axis;     // 0, 1, 2; any other value is an identity factor
  };
  const Bone* bone_;
  std::vector<Factor> factors_;  // in the order they multiply: last channel first
  bool identityAxis_;
  RotationBlock axisFrame_;
  RotationBlock axisFrameInverse_;
};

}  // namespace pellwick
