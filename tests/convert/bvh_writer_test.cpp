/*
 * Converts small skeleton and motion texts through ConvertFileSet and compares the BVH file that
 * comes out, as a whole or by chosen lines. Inputs are written into a temporary folder, the output
 * is named in that same folder, and it is read back once the conversion has returned. Expected
 * texts are built by Lines, so the CR LF line ends are checked along with the words. Where whole
 * texts are compared, a changed space, decimal count or sign of a zero is enough to fail.
 */
#include <gtest/gtest.h>

#include "convert/convert.h"
#include "model/mocap_model.h"
#include "support/text_file.h"
#include "test_support.h"
#include "testing/convert_file_set.h"
#include "testing/fixture_texts.h"

namespace pellwick {
namespace {

using test::Capture;
using test::ReadFile;
using test::TempDir;

// The skeleton of the worked example: root lhip spine / lhip lknee /
// spine neck arm, every axis frame the identity.
const std::string kExampleAsf =
    fixture::SkeletonText{
        .name = "example",
        .length = "1.0",
        .documentation = "a small branching skeleton",
        .position = "1.5 2 -3",
        .bones = {{"lhip",
                   "root",
                   "0.6 0 0.8",
                   "5",
                   "0 0 0 XYZ",
                   "rx ry rz",
                   {"(-160.0 20.0)", "(-70.0 70.0)", "(-60.0 70.0)"}},
                  {"lknee", "lhip", "0 -1 0", "4", "0 0 0 XYZ", "rx"},
                  {"spine", "root", "0 1 0", "2", "0 0 0 XYZ", "rx ry rz"},
                  {"neck", "spine", "0 1 0", "1", "0 0 0 XYZ", "rx ry rz"},
                  {"arm", "spine", "1 0 0", "3", "0 0 0 XYZ", "rx ry rz"}},
    }
        .Text();

// Frame 1 gives the root, lhip and lknee distinct values so that a swapped axis shows up, while
// frame 2 has zero rotations and fractional and negative root translations.
constexpr const char* kExampleAmc = R"(#!OML:ASF example.asf
:FULLY-SPECIFIED
:DEGREES
1
root 1 2 3 10 20 30
lhip 10 -20 30
lknee 45
spine 0 0 0
neck 0 0 0
arm 0 0 0
2
root -1.5 0 0.25 0 0 0
lhip 0 0 0
lknee 0
spine 0 0 0
neck 0 0 0
arm 0 0 0
)";

// Ends every line with CR LF, the last one included, so an expected text built here also demands a
// line end after the final motion line.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// A bone's own vector, direction times length, appears as the OFFSET of what hangs below it:
// lhip's 0.6 0 0.8 times 5 becomes 3 0 4 under lknee. Spine has two children, so both neck and arm
// get the literal "0 0 0" instead of spine's vector, and so do the children of the root.
TEST(bvh_writer, worked_example_byte_for_byte) {
  TempDir dir;
  const std::string asf = dir.Write("example.asf", kExampleAsf);
  const std::string amc = dir.Write("example.amc", kExampleAmc);
  const std::string bvh = dir.File("example.bvh");
  ASSERT_TRUE(ConvertFileSet(asf, amc, bvh));

  // The spaces are part of the format: the root's CHANNELS line ends in a space, while those of
  // the joints and the motion lines do not. The integer form "0 0 0" is likewise distinct from a
  // computed zero, which prints as 0.00000.
  const std::string expected = Lines({
      "HIERARCHY",
      "ROOT hip",
      "{",
      "\tOFFSET 1.50000 2.00000 -3.00000",
      "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Yrotation Xrotation ",
      "\tJOINT lhip",
      "\t{",
      "\t\tOFFSET 0 0 0",
      "\t\tCHANNELS 3 Zrotation Yrotation Xrotation",
      "\t\tJOINT lknee",
      "\t\t{",
      "\t\t\tOFFSET 3.00000 0.00000 4.00000",
      "\t\t\tCHANNELS 3 Zrotation Yrotation Xrotation",
      "\t\t\tEnd Site",
      "\t\t\t{",
      "\t\t\t\tOFFSET 0.00000 -4.00000 0.00000",
      "\t\t\t}",
      "\t\t}",
      "\t}",
      "\tJOINT spine",
      "\t{",
      "\t\tOFFSET 0 0 0",
      "\t\tCHANNELS 3 Zrotation Yrotation Xrotation",
      "\t\tJOINT neck",
      "\t\t{",
      "\t\t\tOFFSET 0 0 0",
      "\t\t\tCHANNELS 3 Zrotation Yrotation Xrotation",
      "\t\t\tEnd Site",
      "\t\t\t{",
      "\t\t\t\tOFFSET 0.00000 1.00000 0.00000",
      "\t\t\t}",
      "\t\t}",
      "\t\tJOINT arm",
      "\t\t{",
      "\t\t\tOFFSET 0 0 0",
      "\t\t\tCHANNELS 3 Zrotation Yrotation Xrotation",
      "\t\t\tEnd Site",
      "\t\t\t{",
      "\t\t\t\tOFFSET 3.00000 0.00000 0.00000",
      "\t\t\t}",
      "\t\t}",
      "\t}",
      "}",
      "MOTION",
      "Frames: 2",
      "Frame Time: 0.033333",
      // root permuted; lhip rx ry rz = 10 -20 30 gives z y x = 30 -20 10;
      // lknee dof rx 45; identity joints give 0 -0 0.
      "1.0000 2.0000 3.0000 30.0000 20.0000 10.0000 30.0000 -20.0000 10.0000 "
      "0.0000 -0.0000 45.0000 0.0000 -0.0000 0.0000 0.0000 -0.0000 0.0000 "
      "0.0000 -0.0000 0.0000",
      "-1.5000 0.0000 0.2500 0.0000 0.0000 0.0000 0.0000 -0.0000 0.0000 "
      "0.0000 -0.0000 0.0000 0.0000 -0.0000 0.0000 0.0000 -0.0000 0.0000 "
      "0.0000 -0.0000 0.0000",
  });
  EXPECT_EQ(ReadFile(bvh), expected);
}

// Converts a skeleton and motion given inline and returns the BVH text.
std::string Convert(const std::string& asf, const std::string& amc) {
  // The EXPECT form is needed here because the ASSERT macros of GoogleTest return without a value
  // and so do not compile in a function returning a string. A failed conversion is reported with
  // its first captured message, if there is one, and the function goes on.
  TempDir dir;
  Capture capture;
  const std::string bvh = dir.File("out.bvh");
  EXPECT_TRUE(ConvertFileSet(dir.Write("s.asf", asf), dir.Write("m.amc", amc), bvh))
      << (capture.messages.empty() ? "" : capture.messages[0]);
  return ReadFile(bvh);
}

// With no bones the root itself must close with an End Site. Its z offset is -3 times 0, a
// negative zero, which is why the expected text has -0.00000 there.
TEST(bvh_writer, root_alone_gets_an_end_site_at_zero) {
  const std::string text = Convert(
      ":units\n:documentation\n:root\norder tx ty tz rx ry rz\nposition 1 2 -3\n:bonedata\n"
      ":hierarchy\nbegin\nend\n",
      "1\nroot 1 2 3 4 5 6\n");
  EXPECT_EQ(
      text,
      Lines({"HIERARCHY", "ROOT hip", "{", "\tOFFSET 1.00000 2.00000 -3.00000",
             "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Yrotation Xrotation ",
             // position times the root's length, which is zero
             "\tEnd Site", "\t{", "\t\tOFFSET 0.00000 0.00000 -0.00000", "\t}", "}", "MOTION",
             "Frames: 1", "Frame Time: 0.033333", "1.0000 2.0000 3.0000 6.0000 5.0000 4.0000"}));
}

// The position channels follow the order line as given, and the rotation channels come out in its
// reverse. With tz ty tx rz ry rx and the values 1 to 6, the motion line therefore reads 1 2 3 6 5
// 4.
TEST(bvh_writer, root_channels_follow_the_order_line) {
  const std::string text = Convert(
      ":units\n:documentation\n:root\norder tz ty tx rz ry rx\n:bonedata\n"
      ":hierarchy\nbegin\nend\n",
      "1\nroot 1 2 3 4 5 6\n");
  EXPECT_NE(text.find("\tCHANNELS 6 Zposition Yposition Xposition Xrotation Yrotation Zrotation "
                      "\r\n"),
            std::string::npos);
  // The rx value (the sixth) stands under Xrotation.
  EXPECT_NE(text.find("\r\n1.0000 2.0000 3.0000 6.0000 5.0000 4.0000\r\n"), std::string::npos);
}

}  // namespace
}  // namespace pellwick
