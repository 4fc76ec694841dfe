#include "motion/reference_motion_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math/matrix.h"
#include "model/bone.h"
#include "model/hierarchy_node.h"
#include "testing/axis_rotations.h"
#include "testing/bone_axis.h"
#include "testing/format_numbers.h"

namespace pellwick {
namespace {

using test::kZ;
using test::Rotation;
using test::WithAxis;

// A bone with its degrees of freedom and the records of its frames.
void SetMotion(Bone& bone, std::vector<DofKind> dofs,
               const std::vector<std::vector<double>>& frames) {
  bone.dofs = std::move(dofs);
  bone.dofCount = static_cast<int>(bone.dofs.size());
  bone.frames.SetWidth(bone.dofCount);
  for (const std::vector<double>& record : frames) bone.frames.Append(record);
}

std::string ConvertedLine(const Bone& bone, int frame = 0) {
  std::vector<double> values;
  EXPECT_TRUE(reference::AppendMotionLine(bone, frame, values));
  return FormatNumbers(values, " ");
}

constexpr DofKind tx = kDofTx, ty = kDofTy, tz = kDofTz, rx = kDofRx, ry = kDofRy, rz = kDofRz,
                  l = kDofLength;

TEST(append_motion_line, joint_examples_to_four_decimals) {
  struct Case {
    const char* name;
    int order;  // the axis order, or -1 for a bone without an axis line
    float axis[3];
    std::vector<DofKind> dofs;
    std::vector<double> values;
    const char* line;
  } cases[] = {
      {"rx ry rz", -1, {}, {rx, ry, rz}, {10, -20, 30}, "30.0000 -20.0000 10.0000"},
      {"rz ry rx", -1, {}, {rz, ry, rx}, {30, -20, 10}, "28.4518 -22.2422 -1.1161"},
      {"quarter turn frame", 0, {0, 0, 90}, {rx}, {30}, "0.0000 30.0000 0.0000"},
      {"frame 0 0 20", 0, {0, 0, 20}, {rx, ry, rz}, {-10, 5, 3}, "3.3112 1.3027 -11.0937"},
      {"translation ignored", -1, {}, {tx, rx}, {100, 30}, "0.0000 -0.0000 30.0000"},
      {"length ignored", -1, {}, {l, ty, rx, tz}, {5, 6, 30, 7}, "0.0000 -0.0000 30.0000"},
      {"no dofs", -1, {}, {}, {}, "0.0000 -0.0000 0.0000"},
      {"a dof twice", -1, {}, {rz, rz}, {10, 15}, "25.0000 -0.0000 0.0000"},
  };
  for (const Case& c : cases) {
    Bone bone("joint");
    if (c.order >= 0) WithAxis(bone, c.axis[0], c.axis[1], c.axis[2], c.order);
    SetMotion(bone, c.dofs,
              c.dofs.empty() ? std::vector<std::vector<double>>{}
                             : std::vector<std::vector<double>>{c.values});
    EXPECT_EQ(ConvertedLine(bone), c.line) << c.name;
  }
}

TEST(append_motion_line, signs_of_zero_angles) {
  Bone bone("joint");
  SetMotion(bone, {tx, rx}, {{100, 30}});
  std::vector<double> values;
  ASSERT_TRUE(reference::AppendMotionLine(bone, 0, values));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], 0.0);
  EXPECT_FALSE(std::signbit(values[0]));
  EXPECT_EQ(values[1], 0.0);
  EXPECT_TRUE(std::signbit(values[1]));
  EXPECT_NEAR(values[2], 30.0, 1e-6);

  // With a frame that is not the identity, the zero angles of a bone
  // without degrees of freedom are only within rounding of zero.
  Bone framed("framed");
  WithAxis(framed, 10, 20, 30, 0);
  SetMotion(framed, {}, {});
  values.clear();
  ASSERT_TRUE(reference::AppendMotionLine(framed, 0, values));
  ASSERT_EQ(values.size(), 3u);
  for (const double v : values) EXPECT_NEAR(v, 0.0, 1e-12);
}

TEST(append_motion_line, identity_flag_overrides_the_held_frame) {
  Bone bone("joint");
  bone.axisFrame = Rotation(90, kZ);
  bone.axisFrameInverse = bone.axisFrame.Transposed();
  bone.hasAxisFrame = false;
  SetMotion(bone, {rx}, {{30}});
  EXPECT_EQ(ConvertedLine(bone), "0.0000 -0.0000 30.0000");
}

TEST(append_motion_line, root_values_pass_through_with_rotations_reversed) {
  struct Case {
    std::vector<DofKind> dofs;
    std::vector<double> values;
    std::vector<double> expected;
  } cases[] = {
      {{tx, ty, tz, rx, ry, rz}, {1, 2, 3, 10, 20, 30}, {1, 2, 3, 30, 20, 10}},
      {{tx, ty, tz, rx, ry, rz},
       {1e300, -0.0, 123456.789, -1e-300, 720.5, -0.0},
       {1e300, -0.0, 123456.789, -0.0, 720.5, -1e-300}},
      // Entries 1, 2, 3, 6, 5, 4 whatever the channel kinds.
      {{rz, ry, rx, tz, ty, tx}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 6, 5, 4}},
  };
  for (const Case& c : cases) {
    Bone root("root");
    ASSERT_TRUE(root.isRoot);
    // The root's orientation plays no part.
    WithAxis(root, 10, 20, 30, 0);
    SetMotion(root, c.dofs, {c.values});
    std::vector<double> values;
    ASSERT_TRUE(reference::AppendMotionLine(root, 0, values));
    ASSERT_EQ(values.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(values[i], c.expected[i]) << i;
      EXPECT_EQ(std::signbit(values[i]), std::signbit(c.expected[i])) << i;
    }
  }
  Bone root("root");
  SetMotion(root, {tx, ty, tz, rx, ry, rz}, {{1, 2, 3, 10, 20, 30}});
  EXPECT_EQ(ConvertedLine(root), "1.0000 2.0000 3.0000 30.0000 20.0000 10.0000");
}

TEST(append_motion_line, frame_index_selects_the_record_and_values_are_appended) {
  Bone bone("joint");
  SetMotion(bone, {rx, ry, rz}, {{1, 2, 3}, {10, -20, 30}, {4, 5, 6}});
  std::vector<double> values = {42.0};
  ASSERT_TRUE(reference::AppendMotionLine(bone, 1, values));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], 42.0);
  EXPECT_EQ(FormatNumbers(values, " "), "42.0000 30.0000 -20.0000 10.0000");
}

TEST(append_motion_line, walks_the_tree_depth_first_in_stored_order) {
  // root -> a -> a1, root -> b (no dofs) -> b1
  Bone root("root"), a("a"), a1("a1"), b("b"), b1("b1");
  HierarchyNode top("root", &root);
  root.SetNode(&top);
  HierarchyNode* na = top.AddChild("a", &a);
  a.SetNode(na);
  HierarchyNode* na1 = na->AddChild("a1", &a1);
  a1.SetNode(na1);
  HierarchyNode* nb = top.AddChild("b", &b);
  b.SetNode(nb);
  HierarchyNode* nb1 = nb->AddChild("b1", &b1);
  b1.SetNode(nb1);

  SetMotion(root, {tx, ty, tz, rx, ry, rz}, {{0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6}});
  SetMotion(a, {rz}, {{0}, {11}});
  SetMotion(a1, {rx}, {{0}, {12}});
  SetMotion(b, {}, {});
  SetMotion(b1, {ry}, {{0}, {13}});

  std::vector<double> values;
  ASSERT_TRUE(reference::AppendMotionLine(root, 1, values));
  EXPECT_EQ(values.size(), 6u + 3u * 4u);
  EXPECT_EQ(FormatNumbers(values, " "),
            "1.0000 2.0000 3.0000 6.0000 5.0000 4.0000 "
            "11.0000 -0.0000 0.0000 "  // a
            "0.0000 -0.0000 12.0000 "  // a1
            "0.0000 -0.0000 0.0000 "   // b
            "0.0000 13.0000 0.0000");  // b1
}

}  // namespace
}  // namespace pellwick
