#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "model/bone.h"
#include "model/dof.h"
#include "model/hierarchy_node.h"
#include "motion/motion_line.h"
#include "motion/reference_motion_line.h"
#include "testing/plain_joint_angles.h"

namespace pellwick {
namespace {

using test::PlainJointAngles;

// Bones with up to twenty channels of every kind (rotations, translations,
// length) in any order, with and without an axis frame, and angles that
// stress signed zeros.
TEST(joint_angles, many_channels_of_every_kind_match_the_plain_general_product) {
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
    PlainJointAngles(bone, record, reference);
    ASSERT_EQ(std::memcmp(fast, reference, sizeof fast), 0) << "bone " << i;
  }
}

TEST(motion_lines, frame_limit_is_where_append_motion_line_starts_to_fail) {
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
