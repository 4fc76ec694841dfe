#include "check/reference_poses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "branching_take.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "test_support.h"

namespace pellwick {
namespace {

constexpr double kTight = 1e-9;

// Reads a skeleton and motion given as text into model.
void Load(MocapModel& model, const std::string& asf, const std::string& amc) {
  test::TempDir dir;
  test::Capture capture;
  ASSERT_TRUE(ReadAsf(dir.Write("take.asf", asf), model));
  ASSERT_TRUE(ReadAmc(dir.Write("take.amc", amc), model));
}

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTight);
  EXPECT_NEAR(actual.y, expected.y, kTight);
  EXPECT_NEAR(actual.z, expected.z, kTight);
}

// root at 1 2 3 with the chain a (x, length 2) -> b (y, length 1).
std::string ChainAsf(const std::string& aAxis, const std::string& aDof) {
  return ":version 1.10\n:name chain\n:units\n  angle deg\n:documentation\n  chain\n:root\n  order "
         "TX TY TZ RX RY RZ\n"
         "  axis XYZ\n  position 1 2 3\n  orientation 0 0 0\n:bonedata\n"
         "  begin\n    id 1\n    name a\n    direction 1 0 0\n    length 2\n    axis " +
         aAxis + "\n    dof " + aDof +
         "\n  end\n  begin\n    id 2\n    name b\n    direction 0 1 0\n    length 1\n"
         "    axis 0 0 0 XYZ\n  end\n:hierarchy\n  begin\n    root a\n    a b\n  end\n";
}

TEST(reference_poses, joints_follow_the_bvh_order_with_end_sites) {
  MocapModel model;
  Load(model, test::kBranchingAsf, test::kBranchingAmc);
  ReferenceSkeleton reference;
  std::string problem;
  ASSERT_TRUE(reference.Build(model, {}, problem)) << problem;
  const std::vector<ReferenceJoint>& joints = reference.Joints();
  // root, lhip, lknee, end, spine, neck, end, arm, end
  const std::vector<std::string> names = {"root", "lhip", "lknee", "lknee", "spine",
                                          "neck", "neck", "arm",   "arm"};
  const std::vector<int> parents = {-1, 0, 1, 2, 0, 4, 5, 4, 7};
  ASSERT_EQ(joints.size(), names.size());
  for (std::size_t j = 0; j < joints.size(); ++j) {
    EXPECT_EQ(joints[j].bone->name, names[j]) << j;
    EXPECT_EQ(joints[j].parent, parents[j]) << j;
  }
  EXPECT_TRUE(joints[3].isEndSite);
  EXPECT_EQ(joints[0].translationChannels, 3);
  EXPECT_EQ(joints[0].rotationChannels, 3);
  EXPECT_EQ(joints[7].rotationChannels, 2);
  EXPECT_EQ(reference.FrameCount(), 3);
}

TEST(reference_poses, a_bone_swings_its_vector_about_its_start) {
  // a turns 90 degrees about z: its vector (2, 0, 0) points along y, so b
  // starts at the root + (0, 2, 0) and its end site lies one further along -x.
  MocapModel model;
  Load(model, ChainAsf("0 0 0 XYZ", "rz"), ":DEGREES\n1\nroot 10 0 0 0 0 0\na 90\n");
  ReferenceSkeleton reference;
  std::string problem;
  ASSERT_TRUE(reference.Build(model, {}, problem));
  std::vector<JointPose> poses;
  reference.ComputePoses(0, poses);
  ASSERT_EQ(poses.size(), 4u);
  ExpectNear(poses[0].position, {11, 2, 3});
  ExpectNear(poses[1].position, {11, 2, 3});
  ExpectNear(poses[2].position, {11, 4, 3});
  ExpectNear(poses[3].position, {10, 4, 3});
}

TEST(reference_poses, motion_is_turned_into_the_axes_of_the_bone) {
  // With the bone's axis frame a quarter turn about z, a turn about the
  // bone's own x axis is a turn about the skeleton's y axis.
  MocapModel model;
  Load(model, ChainAsf("0 0 90 XYZ", "rx"), ":DEGREES\n1\nroot 0 0 0 0 0 0\na 30\n");
  ReferenceSkeleton reference;
  std::string problem;
  ASSERT_TRUE(reference.Build(model, {}, problem));
  std::vector<JointPose> poses;
  reference.ComputePoses(0, poses);
  EXPECT_NEAR(AngleBetween(poses[1].rotation, RotationAbout(1, 30.0)), 0.0, 1e-9);
}

TEST(reference_poses, the_first_listed_degree_of_freedom_acts_first) {
  struct Case {
    std::string dof;
    std::string values;
    Mat3 expected;
  };
  const std::vector<Case> cases = {
      {"rx ry rz", "10 -20 30",
       RotationAbout(2, 30) * RotationAbout(1, -20) * RotationAbout(0, 10)},
      {"rz ry rx", "30 -20 10",
       RotationAbout(0, 10) * RotationAbout(1, -20) * RotationAbout(2, 30)},
      {"ry tx rx", "40 100 -5", RotationAbout(0, -5) * RotationAbout(1, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dof);
    MocapModel model;
    Load(model, ChainAsf("0 0 0 XYZ", c.dof),
         ":DEGREES\n1\nroot 0 0 0 0 0 0\na " + c.values + "\n");
    ReferenceSkeleton reference;
    std::string problem;
    ASSERT_TRUE(reference.Build(model, {}, problem));
    std::vector<JointPose> poses;
    reference.ComputePoses(0, poses);
    EXPECT_NEAR(AngleBetween(poses[1].rotation, c.expected), 0.0, 1e-9);
  }
}

TEST(reference_poses, offset_rule_and_scale_place_the_children_of_a_branching_bone) {
  MocapModel model;
  Load(model, test::kBranchingAsf, test::kBranchingAmc);
  struct Case {
    ConversionOptions options;
    Vec3 neck;  // start of neck in frame 1 (no rotation)
  };
  // spine starts at the root (1.5, 2, -3) and its vector is (0, 2, 0).
  const std::vector<Case> cases = {
      {ConversionOptions{}, {1.5, 2, -3}},
      {ConversionOptions{.frameTime = {}, .exactOffsets = true}, {1.5, 4, -3}},
      {ConversionOptions{.frameTime = {}, .scale = 0.5, .exactOffsets = true}, {0.75, 2, -1.5}},
  };
  for (const Case& c : cases) {
    ReferenceSkeleton reference;
    std::string problem;
    ASSERT_TRUE(reference.Build(model, c.options, problem));
    std::vector<JointPose> poses;
    reference.ComputePoses(0, poses);
    ExpectNear(poses[5].position, c.neck);
    // lknee is an only child: it starts at the end of lhip either way (the
    // direction is single precision, as the skeleton holds it).
    const Vec3 lhip{static_cast<double>(0.6f) * 5, 0, static_cast<double>(0.8f) * 5};
    ExpectNear(poses[2].position, (Vec3{1.5, 2, -3} + lhip) * c.options.scale);
  }
}

TEST(reference_poses, missing_motion_records_are_a_problem) {
  MocapModel model;
  Load(model, ChainAsf("0 0 0 XYZ", "rx"), ":DEGREES\n1\nroot 0 0 0 0 0 0\na 1\n");
  model.frameCount = 2;  // as if a second frame had been read without a
  ReferenceSkeleton reference;
  std::string problem;
  EXPECT_FALSE(reference.Build(model, {}, problem));
  EXPECT_NE(problem.find("1 of 2 frames"), std::string::npos) << problem;
}

}  // namespace
}  // namespace pellwick
