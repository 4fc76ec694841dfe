#include "motion/motion_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "math/euler.h"
#include "model/dof.h"
#include "model/hierarchy_node.h"
#include "model/mocap_model.h"
#include "motion/joint_batch.h"
#include "motion/reference_motion_line.h"
#include "test_support.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

using test::Capture;
using test::TempDir;

// The joint rule written plainly with the general product: L = F, then
// L = L * AxisRotation for the channels from last to first, then L = L * F^-1.
void ReferenceJointAngles(const Bone& bone, std::span<const double> record, double angles[3]) {
  Matrix l = bone.hasAxisFrame ? bone.axisFrame : Matrix::Identity();
  for (int i = bone.dofCount - 1; i >= 0; --i) {
    Matrix factor;
    AxisRotation(factor, record[static_cast<std::size_t>(i)],
                 bone.dofs[static_cast<std::size_t>(i)] - 3);
    l = l * factor;
  }
  if (bone.hasAxisFrame) l = l * bone.axisFrameInverse;
  double x, y, z;
  EulerFromMatrix(l, x, y, z);
  angles[0] = z;
  angles[1] = y;
  angles[2] = x;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct LoadedTake {
  TempDir dir;
  MocapModel model;
  LoadedTake(const std::string& asf, const std::string& amc) {
    Capture capture;
    EXPECT_TRUE(ReadAsf(dir.Write("take.asf", asf), model));
    EXPECT_TRUE(ReadAmc(dir.Write("take.amc", amc), model));
  }
};

TEST(motion_line_converter, gives_the_bits_of_convert_frame_on_generated_takes) {
  const std::vector<std::pair<std::string, std::string>> takes = {
      {synthetic::SkeletonText(), synthetic::MotionText(300, 2)},
      {synthetic::VariedSkeletonText(), synthetic::VariedMotionText(1500, 3)},
  };
  for (const auto& [asf, amc] : takes) {
    LoadedTake take(asf, amc);
    const MotionLines converter(*take.model.root);
    ASSERT_EQ(converter.FrameLimit(), take.model.frameCount);
    std::vector<double> fast(converter.ValueCount());
    std::vector<double> values;
    for (int frame = 0; frame < take.model.frameCount; ++frame) {
      values.clear();
      ASSERT_TRUE(reference::AppendMotionLine(*take.model.root, frame, values));
      converter.FillFrame(frame, fast.data());
      ASSERT_TRUE(SameBits(values, fast)) << "frame " << frame;
    }
  }
}

// Batches of every length up to past two lane groups, starting anywhere,
// against the frame-by-frame conversion.
TEST(motion_line_converter, convert_frames_gives_the_bits_of_convert) {
  const std::vector<std::pair<std::string, std::string>> takes = {
      {synthetic::SkeletonText(), synthetic::MotionText(300, 5)},
      {synthetic::VariedSkeletonText(), synthetic::VariedMotionText(400, 6)},
  };
  for (const auto& [asf, amc] : takes) {
    LoadedTake take(asf, amc);
    const MotionLines converter(*take.model.root);
    const std::size_t width = converter.ValueCount();
    std::vector<double> single(width * take.model.frameCount);
    for (int frame = 0; frame < take.model.frameCount; ++frame) {
      converter.FillFrame(frame, single.data() + frame * width);
    }
    const int kLanes = JointBatch::kLaneCount;
    for (const int count : {1, 2, 3, kLanes - 1, kLanes, kLanes + 1, 2 * kLanes + 5}) {
      for (const int first : {0, 1, 7, take.model.frameCount - count}) {
        std::vector<double> batch(width * count);
        converter.FillFrames(first, count, batch.data());
        ASSERT_EQ(
            std::memcmp(batch.data(), single.data() + first * width, batch.size() * sizeof(double)),
            0)
            << "frames " << first << " + " << count;
      }
    }
  }
}

TEST(convert_joint, matches_the_plain_general_product_on_every_bone) {
  LoadedTake take(synthetic::VariedSkeletonText(), synthetic::VariedMotionText(1500, 4));
  for (const auto& [name, bone] : take.model.bones) {
    for (int frame = 0; frame < bone->frames.Count(); ++frame) {
      double fast[3], reference[3];
      JointAngles(*bone, bone->frames.Record(frame), fast);
      ReferenceJointAngles(*bone, bone->frames.Record(frame), reference);
      ASSERT_EQ(std::memcmp(fast, reference, sizeof fast), 0) << name << ", frame " << frame;
    }
  }
}

// Bones with up to twenty channels of every kind (rotations, translations,
// length) in any order, with and without an axis frame, and angles that
// stress signed zeros.
TEST(convert_joint, many_channels_of_every_kind_match_the_plain_general_product) {
  std::mt19937_64 random(12);
  std::uniform_real_distribution<double> angle(-400.0, 400.0);
  const double kAngles[] = {0.0, -0.0, 90.0, -90.0, 180.0, -180.0, 1e-9};
  const DofKind kKinds[] = {kDofTx, kDofTy, kDofTz, kDofRx, kDofRy, kDofRz, kDofLength};
  for (int i = 0; i < 20000; ++i) {
    Bone bone("b");
    bone.dofCount = static_cast<int>(random() % 21);
    for (int k = 0; k < bone.dofCount; ++k) bone.dofs.push_back(kKinds[random() % 7]);
    bone.hasAxisFrame = random() % 4 != 0;
    if (bone.hasAxisFrame) {
      bone.axisAngles = {static_cast<float>(angle(random)), static_cast<float>(angle(random)),
                         random() % 3 ? static_cast<float>(angle(random)) : 0.0f};
      bone.axisOrder = static_cast<RotationOrder>(random() % 6);
      bone.BuildAxisFrame();
    }
    std::vector<double> record;
    for (int k = 0; k < bone.dofCount; ++k) {
      record.push_back(random() % 3 ? angle(random) : kAngles[random() % 7]);
    }
    double fast[3], reference[3];
    JointAngles(bone, record, fast);
    ReferenceJointAngles(bone, record, reference);
    ASSERT_EQ(std::memcmp(fast, reference, sizeof fast), 0) << "bone " << i;
  }
}

// Random bones as above, each with a run of records converted together
// (gimbal angles, signed zeros and identity channels mixed into the lanes),
// against JointAngles record by record.
TEST(joint_lanes, give_the_bits_of_convert_joint_for_random_bones) {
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

TEST(motion_line_converter, frame_limit_is_where_convert_frame_starts_to_fail) {
  // lfemur holds two records, ltibia three, the root three.
  Bone root("root");
  root.dofs = {kDofTx, kDofTy, kDofTz, kDofRx, kDofRy, kDofRz};
  root.dofCount = 6;
  root.frames.SetWidth(6);
  Bone femur("lfemur");
  femur.dofs = {kDofRx};
  femur.dofCount = 1;
  femur.frames.SetWidth(1);
  HierarchyNode top("root", &root);
  root.SetNode(&top);
  femur.SetNode(top.AddChild("lfemur", &femur));
  const std::vector<double> six(6, 1.0), one(1, 10.0);
  for (int i = 0; i < 3; ++i) root.frames.Append(six);
  for (int i = 0; i < 2; ++i) femur.frames.Append(one);
  const MotionLines converter(root);
  EXPECT_EQ(converter.FrameLimit(), 2);
  EXPECT_EQ(converter.ValueCount(), 9u);
  std::vector<double> values;
  EXPECT_TRUE(reference::AppendMotionLine(root, 1, values));
  values.clear();
  EXPECT_FALSE(reference::AppendMotionLine(root, 2, values));

  // A root without exactly six channels converts no frame.
  root.dofCount = 5;
  EXPECT_EQ(MotionLines(root).FrameLimit(), 0);
}

}  // namespace
}  // namespace pellwick
