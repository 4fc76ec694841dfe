/*
 * Converts one branching skeleton and its motion to BVH in a scratch folder and has
 * CheckConversion compare the written file with the two sources. The tests tell three outcomes
 * apart: passed, compared but failed, and not comparable, where a problem text gives the reason.
 * Conversion and check must get the same options for a pass; failures are provoked by a different
 * offset rule, by patched BVH text and by an angle close to 90 degrees. The wording of the report
 * line is tested on reports filled in by hand.
 */
#include "check/bvh_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "branching_take.h"
#include "convert/convert.h"
#include "test_support.h"
#include "testing/convert_file_set.h"

namespace pellwick {
namespace {

using test::Capture;
using test::ReadFile;
using test::TempDir;

// Holds paths, not file contents, so a test can alter the BVH on disk between conversion and
// check.
struct Take {
  std::string asf;
  std::string amc;
  std::string bvh;
};

// Converts the branching fixture (with `amc` as motion) into dir.
Take Convert(const TempDir& dir, const ConversionOptions& options = {},
             const std::string& amc = test::kBranchingAmc) {
  Take take{dir.Write("take.asf", test::kBranchingAsf), dir.Write("take.amc", amc),
            dir.File("take.bvh")};
  Capture capture;
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(ConvertFileSet(take.asf, take.amc, take.bvh, options));
  return take;
}

// Replaces the first occurrence of from in the file at path.
void Patch(const std::string& path, const std::string& from, const std::string& to) {
  // A fatal assertion here leaves only this function; the calling test still runs on with the file
  // as it was.
  std::string text = ReadFile(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  // Binary mode keeps the \r\n line ends as they are, which the patterns of later cases match
  // literally.
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

TEST(bvh_check, converted_take_passes_with_every_option) {
  const std::vector<ConversionOptions> cases = {
      ConversionOptions{},
      ConversionOptions{.frameTime = 1.0 / 120.0},
      ConversionOptions{.frameTime = {}, .scale = 0.056444},
      ConversionOptions{.frameTime = {}, .scale = 1.0, .exactOffsets = true},
      ConversionOptions{.frameTime = 0.01, .scale = 25.4, .exactOffsets = true},
  };
  for (const ConversionOptions& options : cases) {
    SCOPED_TRACE("scale " + std::to_string(options.scale) +
                 (options.exactOffsets ? ", exact offsets" : ""));
    TempDir dir;
    const Take take = Convert(dir, options);
    // The check gets the very options used for the conversion, since scale and offset rule decide
    // where the joints belong.
    const CheckReport report = CheckConversion(take.asf, take.amc, take.bvh, options);
    EXPECT_TRUE(report.compared) << report.problem;
    EXPECT_TRUE(report.passed) << FormatCheckReport(report, "take.bvh");
    EXPECT_EQ(report.joints, 6);
    EXPECT_EQ(report.endSites, 3);
    EXPECT_EQ(report.frames, 3);
    EXPECT_GT(report.largestRotation, 0.0);  // the file's angles are rounded
    EXPECT_LE(report.largestRotation, report.allowedRotation);
    EXPECT_LE(report.largestPosition, report.allowedPosition);
  }
}

TEST(bvh_check, offset_rule_of_the_check_must_match_the_file) {
  // A file written with the standard offsets does not hold the joints where
  // the exact rule puts them: neck and arm sit at the start of spine.
  TempDir dir;
  const Take take = Convert(dir);
  const ConversionOptions exact{.frameTime = {}, .scale = 1.0, .exactOffsets = true};
  const CheckReport report = CheckConversion(take.asf, take.amc, take.bvh, exact);
  ASSERT_TRUE(report.compared);
  EXPECT_FALSE(report.passed);
  EXPECT_FALSE(report.worstIsRotation);
  EXPECT_NEAR(report.largestPosition, 2.0, 1e-3);  // the length of spine
}

// The flag compared selects which expectations apply: if true, worstIsRotation and, unless empty,
// worstJoint; if false, only problem.
struct Corruption {
  std::string what;
  std::string from;
  std::string to;
  bool compared;           // false: the check cannot compare at all
  std::string worstJoint;  // for a comparison that fails
  bool worstIsRotation;
  std::string problem;  // a part of the problem text otherwise
};

TEST(bvh_check, corrupted_files_fail) {
  // Each pattern has to match the written text exactly, tabs and line ends included, and only its
  // first occurrence changes. Reordering the channels of lhip leaves the numbers alone but assigns
  // them to other axes, so the worst difference is a rotation. Lowering the frame count to 2
  // leaves the rows of three frames in place, so the file is refused instead of compared.
  const std::vector<Corruption> cases = {
      {"an angle of arm in frame 3 off by 0.001", "180.0000\r\n", "179.9990\r\n", true, "arm", true,
       ""},
      {"a root translation off by 0.0002", "10.2500 -3.5000", "10.2502 -3.5000", true, "", false,
       ""},
      {"the offset of lknee off by 0.001", "OFFSET 3.00000 0.00000 4.00000",
       "OFFSET 3.00100 0.00000 4.00000", true, "", false, ""},
      {"the channels of lhip reordered",
       "lhip\r\n\t{\r\n\t\tOFFSET 0 0 0\r\n\t\tCHANNELS 3 Zrotation Yrotation Xrotation",
       "lhip\r\n\t{\r\n\t\tOFFSET 0 0 0\r\n\t\tCHANNELS 3 Xrotation Yrotation Zrotation", true, "",
       true, ""},
      {"a joint renamed", "JOINT neck", "JOINT head", false, "", false, "does not match"},
      {"a frame dropped", "Frames: 3", "Frames: 2", false, "", false, "line"},
      {"a number damaged", "45.0000", "45.00x0", false, "", false, "is not a number"},
  };
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A fresh conversion for each case keeps one corruption from carrying over into the next.
    const Take take = Convert(dir);
    Patch(take.bvh, c.from, c.to);
    const CheckReport report = CheckConversion(take.asf, take.amc, take.bvh, {});
    EXPECT_EQ(report.compared, c.compared) << report.problem;
    EXPECT_FALSE(report.passed);
    const std::string text = FormatCheckReport(report, "take.bvh");
    if (c.compared) {
      EXPECT_NE(text.find("FAILED at "), std::string::npos) << text;
      EXPECT_EQ(report.worstIsRotation, c.worstIsRotation) << text;
      if (!c.worstJoint.empty()) {
        EXPECT_EQ(report.worstJoint, c.worstJoint) << text;
      }
    } else {
      EXPECT_NE(report.problem.find(c.problem), std::string::npos) << report.problem;
      EXPECT_NE(text.find("not possible"), std::string::npos) << text;
    }
  }
}

TEST(bvh_check, precision_lost_near_the_gimbal_case_is_reported) {
  // A y turn within 1e-7 (as a sine) of 90 degrees is written as exactly 90,
  // which moves the joint by about 0.01 degrees: more than rounding explains.
  std::string amc = test::kBranchingAmc;
  // 13 is the length of the text searched for; were it absent from the fixture, replace would
  // throw std::out_of_range. The sine of 89.9 degrees is about 1.5e-6 below 1, outside the 1e-7
  // limit, while that of 89.99 is about 1.5e-8 below and falls inside it.
  amc.replace(amc.find("neck 5 89.9 5"), 13, "neck 5 89.99 5");
  TempDir dir;
  const Take take = Convert(dir, {}, amc);
  const CheckReport report = CheckConversion(take.asf, take.amc, take.bvh, {});
  ASSERT_TRUE(report.compared);
  EXPECT_FALSE(report.passed);
  EXPECT_EQ(report.worstJoint, "neck");
  EXPECT_EQ(report.worstFrame, 3);
  EXPECT_TRUE(report.worstIsRotation);
  // 90 - 89.99 gives the expected 0.01 degrees.
  EXPECT_NEAR(report.worstDifference, 0.01, 0.001);
}

TEST(bvh_check, report_line_names_the_figures) {
  CheckReport report;
  report.compared = true;
  report.passed = true;
  report.joints = 31;
  report.frames = 120;
  report.largestRotation = 0.000125;
  report.allowedRotation = 0.0016;
  report.largestPosition = 0.00004;
  report.allowedPosition = 0.000446;
  EXPECT_EQ(FormatCheckReport(report, "walk.bvh"),
            "Check walk.bvh: 31 joints, 120 frames: largest rotation difference 0.000125 degrees "
            "(allowed 0.001600), largest position difference 0.000040 (allowed 0.000446): passed");
  // The figures above stay set; worstIsRotation was never set, and its default makes the line say
  // position.
  report.passed = false;
  report.worstJoint = "lfemur";
  report.worstFrame = 7;
  report.worstDifference = 0.5;
  report.worstAllowance = 0.0002;
  const std::string failed = FormatCheckReport(report, "walk.bvh");
  EXPECT_EQ(failed.substr(failed.find(": FAILED")),
            ": FAILED at lfemur, frame 7, position 0.500000 where 0.000200 is allowed");
  // Starting from a default report clears the earlier figures and leaves compared unset, which
  // selects the "not possible" wording.
  report = CheckReport();
  report.problem = "cannot read walk.bvh";
  EXPECT_EQ(FormatCheckReport(report, "walk.bvh"),
            "Check walk.bvh: not possible: cannot read walk.bvh");
}

}  // namespace
}  // namespace pellwick
