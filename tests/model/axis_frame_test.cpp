#include <gtest/gtest.h>

#include <random>

#include "math/matrix.h"
#include "model/bone.h"
#include "testing/axis_rotations.h"
#include "testing/bone_axis.h"

namespace pellwick {
namespace {

using test::kX;
using test::kY;
using test::kZ;
using test::MaxDifference;
using test::Rotation;
using test::WithAxis;

TEST(build_axis_frame, single_angle_frames_are_exact) {
  Bone xyz("a");
  WithAxis(xyz, 0, 0, 20, 0);
  EXPECT_EQ(xyz.axisFrame, Rotation(20, kZ));
  EXPECT_EQ(xyz.axisFrameInverse, Rotation(20, kZ).Transposed());
  EXPECT_LT(MaxDifference(xyz.axisFrame * xyz.axisFrameInverse, Matrix::Identity()), 1e-15);
  Bone zyx("b");
  WithAxis(zyx, 0, 0, 20, 5);
  EXPECT_EQ(zyx.axisFrame, xyz.axisFrame);
}

TEST(build_axis_frame, order_names_the_rotation_that_acts_first) {
  // "xyz" with 90 90 0 is Ry * Rx; "yxz" is Rx * Ry; they differ.
  Bone xyz("a"), yxz("b");
  WithAxis(xyz, 90, 90, 0, 0);
  WithAxis(yxz, 90, 90, 0, 2);
  EXPECT_LT(MaxDifference(xyz.axisFrame, Rotation(90, kY) * Rotation(90, kX)), 1e-15);
  EXPECT_LT(MaxDifference(yxz.axisFrame, Rotation(90, kX) * Rotation(90, kY)), 1e-15);
  EXPECT_GT(MaxDifference(xyz.axisFrame, yxz.axisFrame), 0.5);
}

TEST(build_axis_frame, unknown_order_keeps_the_frame) {
  Bone fresh("a");
  WithAxis(fresh, 30, 40, 50, 6);
  EXPECT_EQ(fresh.axisFrame, Matrix::Identity());
  EXPECT_EQ(fresh.axisFrameInverse, Matrix::Identity());

  // A later axis line with an unknown order leaves the earlier frame.
  Bone earlier("b");
  WithAxis(earlier, 10, 0, 0, 0);
  const Matrix frame = earlier.axisFrame;
  WithAxis(earlier, 30, 40, 50, 6);
  EXPECT_EQ(earlier.axisFrame, frame);
  EXPECT_EQ(earlier.axisFrameInverse, frame.Transposed());

  // The inverse follows the frame held, even one set by hand.
  Bone manual("c");
  manual.axisFrame = Rotation(25, kY);
  WithAxis(manual, 1, 2, 3, 6);
  EXPECT_EQ(manual.axisFrame, Rotation(25, kY));
  EXPECT_EQ(manual.axisFrameInverse, Rotation(25, kY).Transposed());
}

TEST(build_axis_frame, every_order_seeded_random) {
  const char* const names[6] = {"xyz", "xzy", "yxz", "yzx", "zxy", "zyx"};
  std::mt19937_64 random(99);
  std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
  for (int order = 0; order < 6; ++order) {
    for (int i = 0; i < 200; ++i) {
      Bone bone("b");
      WithAxis(bone, angle(random), angle(random), angle(random), order);
      EXPECT_EQ(bone.axisFrameInverse, bone.axisFrame.Transposed());
      EXPECT_LT(MaxDifference(bone.axisFrame * bone.axisFrameInverse, Matrix::Identity()), 1e-12)
          << names[order];
      // The rotation named first acts first: for "abc", F = Rc * Rb * Ra.
      Matrix expected;
      for (const char* p = names[order]; *p != '\0'; ++p) {
        const int axis = *p - 'x';
        expected = Rotation(static_cast<double>(bone.axisAngles[axis]), axis) * expected;
      }
      EXPECT_LT(MaxDifference(bone.axisFrame, expected), 1e-12) << names[order];
      // The last bits follow the grouping Rc * (Rb * Ra).
      const auto r = [&](int k) {
        const int axis = names[order][k] - 'x';
        return Rotation(static_cast<double>(bone.axisAngles[axis]), axis);
      };
      EXPECT_EQ(bone.axisFrame, r(2) * (r(1) * r(0))) << names[order];
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(bone.axisFrame(3, k), 0.0);
        EXPECT_EQ(bone.axisFrame(k, 3), 0.0);
      }
      EXPECT_EQ(bone.axisFrame(3, 3), 1.0);
    }
  }
}

}  // namespace
}  // namespace pellwick
