#include "motion/joint_batch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "model/bone.h"
#include "model/dof.h"
#include "motion/motion_line.h"

namespace pellwick {
namespace {

// Random bones of up to eight channels of every kind, with and without an
// axis frame, each with a run of records converted together
// (gimbal angles, signed zeros and identity channels mixed into the lanes),
// against JointAngles record by record.
TEST(joint_batch, gives_the_bits_of_joint_angles_for_random_bones) {
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> angle(-400.0, 400.0);
  const double kAngles[] = {0.0, -0.0, 90.0, -90.0, 180.0, -180.0, 1e-9, 270.0};
  const DofKind kKinds[] = {kDofTx, kDofTy, kDofTz, kDofRx, kDofRy, kDofRz, kDofLength};
  const int kRecords = JointBatch::kLaneCount + 9;
  for (int i = 0; i < 2000; ++i) {
    Bone bone("b");
    bone.dofCount = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < bone.dofCount; ++k) bone.dofs.push_back(kKinds[random() % 7]);
    bone.hasAxisFrame = random() % 4 != 0;
    if (bone.hasAxisFrame) {
      bone.axisAngles = {static_cast<float>(angle(random)), random() % 3 ? 0.0f : 90.0f,
                         static_cast<float>(angle(random))};
      bone.axisOrder = static_cast<RotationOrder>(random() % 6);
      bone.BuildAxisFrame();
    }
    bone.frames.SetWidth(bone.dofCount);
    std::vector<double> record(static_cast<std::size_t>(bone.dofCount));
    for (int r = 0; r < kRecords; ++r) {
      for (double& value : record) value = random() % 2 ? angle(random) : kAngles[random() % 8];
      bone.frames.Append(record);
    }
    const JointBatch lanes(bone);
    const int first = static_cast<int>(random() % 10);
    const int count = 1 + static_cast<int>(random() % JointBatch::kLaneCount);
    std::vector<double> batch(static_cast<std::size_t>(count) * 4);
    lanes.ComputeAngles(first, count, batch.data(), 4);
    for (int f = 0; f < count; ++f) {
      double single[3];
      JointAngles(bone, bone.frames.Record(first + f), single);
      ASSERT_EQ(std::memcmp(single, batch.data() + f * 4, sizeof single), 0)
          << "bone " << i << ", record " << first + f;
    }
  }
}

}  // namespace
}  // namespace pellwick
