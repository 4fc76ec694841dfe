#include "formats/bvh_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/bvh_poses.h"
#include "test_support.h"

namespace pellwick {
namespace {

// A root with one joint that ends in an end site, two frames, CR LF ends.
constexpr const char* kTwoJoints =
    "HIERARCHY\r\n"
    "ROOT hip\r\n"
    "{\r\n"
    "\tOFFSET 1.00000 2.00000 -3.00000\r\n"
    "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Yrotation Xrotation \r\n"
    "\tJOINT arm\r\n"
    "\t{\r\n"
    "\t\tOFFSET 0 0 0\r\n"
    "\t\tCHANNELS 3 Zrotation Yrotation Xrotation\r\n"
    "\t\tEnd Site\r\n"
    "\t\t{\r\n"
    "\t\t\tOFFSET 2.00000 0.00000 0.00000\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "}\r\n"
    "MOTION\r\n"
    "Frames: 2\r\n"
    "Frame Time: 0.008333\r\n"
    "0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 90.0000 0.0000 0.0000\r\n"
    "10.0000 0.0000 0.0000 0.0000 90.0000 0.0000 0.0000 0.0000 -0.0000\r\n";

constexpr double kTight = 1e-12;

TEST(bvh_reader, reads_joints_channels_offsets_and_frames) {
  BvhDocument bvh;
  const BvhParseResult result = ParseBvh(kTwoJoints, bvh);
  ASSERT_TRUE(result) << result.line << ": " << result.description;
  ASSERT_EQ(bvh.joints.size(), 3u);
  EXPECT_EQ(bvh.joints[0].name, "hip");
  EXPECT_EQ(bvh.joints[0].parent, -1);
  EXPECT_EQ(bvh.joints[0].offset[2], -3.0);
  EXPECT_EQ(bvh.joints[0].channels.size(), 6u);
  EXPECT_EQ(bvh.joints[0].channels[3], BvhChannel::kZrotation);
  EXPECT_EQ(bvh.joints[1].name, "arm");
  EXPECT_EQ(bvh.joints[1].parent, 0);
  EXPECT_EQ(bvh.joints[1].firstValue, 6);
  EXPECT_EQ(bvh.joints[1].line, 6);
  EXPECT_TRUE(bvh.joints[2].isEndSite);
  EXPECT_EQ(bvh.joints[2].parent, 1);
  EXPECT_EQ(bvh.joints[2].offset[0], 2.0);
  EXPECT_EQ(bvh.channelCount, 9);
  EXPECT_EQ(bvh.frameCount, 2);
  EXPECT_EQ(bvh.frameTime, 0.008333);
  ASSERT_EQ(bvh.values.size(), 18u);
  EXPECT_EQ(bvh.Frame(1)[0], 10.0);
  EXPECT_TRUE(std::signbit(bvh.Frame(1)[8]));
}

TEST(bvh_reader, poses_follow_offsets_and_channel_order) {
  BvhDocument bvh;
  ASSERT_TRUE(ParseBvh(kTwoJoints, bvh));
  std::vector<JointPose> poses;

  // Frame 1: the arm turns 90 degrees about z, so its end site lies along y.
  ComputeBvhPoses(bvh, 0, poses);
  ASSERT_EQ(poses.size(), 3u);
  EXPECT_NEAR(poses[0].position.x, 1.0, kTight);
  EXPECT_NEAR(poses[1].position.z, -3.0, kTight);
  EXPECT_NEAR(poses[2].position.x, 1.0, kTight);
  EXPECT_NEAR(poses[2].position.y, 4.0, kTight);
  EXPECT_NEAR(poses[2].position.z, -3.0, kTight);

  // Frame 2: the root moves 10 along x and turns 90 degrees about y, which
  // carries the arm's x axis to -z.
  ComputeBvhPoses(bvh, 1, poses);
  EXPECT_NEAR(poses[0].position.x, 11.0, kTight);
  EXPECT_NEAR(poses[2].position.x, 11.0, kTight);
  EXPECT_NEAR(poses[2].position.y, 2.0, kTight);
  EXPECT_NEAR(poses[2].position.z, -5.0, kTight);
  EXPECT_NEAR(AngleBetween(poses[1].rotation, RotationAbout(1, 90.0)), 0.0, 1e-9);
}

TEST(bvh_reader, rotation_channels_compose_in_the_listed_order) {
  // "Xrotation Yrotation" means Rx * Ry: the y turn acts first.
  const std::string text =
      "HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 2 Xrotation Yrotation\n"
      "End Site\n{\nOFFSET 0 0 1\n}\n}\nMOTION\nFrames: 1\nFrame Time: 0.1\n90 90\n";
  BvhDocument bvh;
  ASSERT_TRUE(ParseBvh(text, bvh));
  std::vector<JointPose> poses;
  ComputeBvhPoses(bvh, 0, poses);
  // Ry(90) takes z to x; Rx(90) leaves x alone.
  EXPECT_NEAR(poses[1].position.x, 1.0, kTight);
  EXPECT_NEAR(poses[1].position.y, 0.0, kTight);
  EXPECT_NEAR(poses[1].position.z, 0.0, kTight);
}

struct BadCase {
  std::string text;
  int line;
  std::string description;  // a part of the expected description
};

TEST(bvh_reader, malformed_files_name_the_line_and_the_problem) {
  const std::string head = "HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 1 Xrotation\n";
  const std::string tail = "MOTION\nFrames: 1\nFrame Time: 0.1\n5\n";
  const std::vector<BadCase> cases = {
      {"", 0, "does not start with HIERARCHY"},
      {"HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\n}\n", 0, "no MOTION"},
      {"HIERARCHY\nMOTION\nFrames: 0\nFrame Time: 1\n", 2, "no ROOT"},
      {"HIERARCHY\nJOINT a\n{\n}\n" + tail, 2, "expected ROOT"},
      {"HIERARCHY\nROOT\n{\n}\n" + tail, 2, "without a name"},
      {"HIERARCHY\nROOT a\n{\nOFFSET 0 0\nCHANNELS 1 Xrotation\n}\n" + tail, 4, "three numbers"},
      {"HIERARCHY\nROOT a\n{\nOFFSET 0 0,5 0\nCHANNELS 1 Xrotation\n}\n" + tail, 4,
       "\"0,5\" is not a number"},
      {"HIERARCHY\nROOT a\n{\nOFFSET 0 0 1e999\nCHANNELS 1 Xrotation\n}\n" + tail, 4,
       "not a number"},
      {"HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 7 Xrotation\n}\n" + tail, 5, "0 to 6"},
      {"HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 1 Wrotation\n}\n" + tail, 5,
       "unknown channel \"Wrotation\""},
      {"HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 2 Xrotation\n}\n" + tail, 5, "fewer names"},
      {head + "}\n}\n" + tail, 7, "without an open block"},
      {head + tail, 2, "not closed"},
      {head + "}\nROOT b\n{\nOFFSET 0 0 0\nCHANNELS 0\n}\n" + tail, 7, "a second ROOT"},
      {head + "End Site\n{\nOFFSET 0 0 0\nJOINT b\n" + tail, 9, "cannot hold joints"},
      {head + "}\nMOTION\nFrames: x\nFrame Time: 0.1\n5\n", 8, "Frames: N"},
      {head + "}\nMOTION\nFrames: 1\nFrame Tim: 0.1\n5\n", 9, "Frame Time: T"},
      {head + "}\nMOTION\nFrames: 2\nFrame Time: 0.1\n5\n", 10, "ends after 1 of 2"},
      {head + "}\nMOTION\nFrames: 1\nFrame Time: 0.1\n5\n6\n", 11, "more frame lines"},
      {head + "}\nMOTION\nFrames: 1\nFrame Time: 0.1\n5 6\n", 10, "with 2 numbers"},
      {head + "}\nMOTION\nFrames: 1\nFrame Time: 0.1\n5x\n", 10, "\"5x\" is not a number"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.text);
    BvhDocument bvh;
    const BvhParseResult result = ParseBvh(c.text, bvh);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, c.line);
    EXPECT_NE(result.description.find(c.description), std::string::npos) << result.description;
  }
}

TEST(bvh_reader, every_prefix_of_a_file_reads_or_fails_cleanly) {
  const std::string text = kTwoJoints;
  for (std::size_t n = 0; n <= text.size(); ++n) {
    BvhDocument bvh;
    const BvhParseResult result = ParseBvh(std::string_view(text).substr(0, n), bvh);
    if (!result.ok) {
      EXPECT_FALSE(result.description.empty()) << n;
    }
  }
}

TEST(bvh_reader, unreadable_file_gives_a_result_not_a_message) {
  test::TempDir dir;
  test::Capture capture;
  BvhDocument bvh;
  const BvhParseResult result = ReadBvhFile(dir.File("missing.bvh"), bvh);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.description.find("missing.bvh"), std::string::npos);
  EXPECT_TRUE(capture.messages.empty());
}

}  // namespace
}  // namespace pellwick
