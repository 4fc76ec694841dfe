/*
 * Checks what each conversion option changes in the BVH text and, just as much, what it leaves
 * alone. Convert runs a conversion with options and StandardConvert runs one without passing any;
 * the tests compare the two texts, or pick lines out of them with LinesWith. Expected differences
 * are given as exact lines, and the rest is held against the standard text. The last test covers a
 * scale that cannot be applied, where the conversion must fail with one message and no output
 * file.
 */
#include "formats/conversion_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "branching_take.h"
#include "convert/convert.h"
#include "small_take.h"
#include "test_support.h"
#include "testing/convert_file_set.h"
#include "testing/default_options.h"

namespace pellwick {
namespace {

using test::Capture;
using test::ReadFile;
using test::TempDir;

// The BVH text of a conversion of (asf, amc) with options.
std::string Convert(const std::string& asf, const std::string& amc,
                    const ConversionOptions& options) {
  // Also requires that the conversion shows no message, so an option that works but brings a
  // warning fails the test that used it.
  TempDir dir;
  Capture capture;
  const std::string bvh = dir.File("out.bvh");
  EXPECT_TRUE(ConvertFileSet(dir.Write("in.asf", asf), dir.Write("in.amc", amc), bvh, options));
  EXPECT_TRUE(capture.messages.empty());
  return ReadFile(bvh);
}

// Leaves the options argument out altogether, so comparing with Convert and an empty
// ConversionOptions also covers the default argument of ConvertFileSet.
std::string StandardConvert(const std::string& asf, const std::string& amc) {
  TempDir dir;
  Capture capture;
  const std::string bvh = dir.File("out.bvh");
  EXPECT_TRUE(ConvertFileSet(dir.Write("in.asf", asf), dir.Write("in.amc", amc), bvh));
  return ReadFile(bvh);
}

// The lines of text that contain `part`, without their line ends.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // A last line without a line end still counts: it runs to the end of the text, and the step of
    // two below then puts start past the size, which ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find(part) != std::string::npos) lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// Two different skeletons are used, one with a branching bone and one small, because the offsets
// of a branching bone's children are written differently.
TEST(conversion_options, defaults_write_the_standard_text) {
  EXPECT_TRUE(IsDefault(ConversionOptions()));
  EXPECT_EQ(Convert(test::kBranchingAsf, test::kBranchingAmc, {}),
            StandardConvert(test::kBranchingAsf, test::kBranchingAmc));
  EXPECT_EQ(Convert(test::kSmallAsf, test::SmallAmc(3), {}),
            StandardConvert(test::kSmallAsf, test::SmallAmc(3)));
}

// The cases cover rounding as well as padding: 1/24 is 0.0416666... and must round up to 0.041667,
// and 0.0000016 becomes 0.000002 rather than being cut to 0.000001.
TEST(conversion_options, frame_time_is_written_with_six_decimals) {
  struct Case {
    double seconds;
    std::string line;
  };
  const std::vector<Case> cases = {
      {1.0 / 120.0, "Frame Time: 0.008333"}, {1.0 / 30.0, "Frame Time: 0.033333"},
      {1.0 / 24.0, "Frame Time: 0.041667"},  {0.01, "Frame Time: 0.010000"},
      {2.5, "Frame Time: 2.500000"},         {0.0000016, "Frame Time: 0.000002"},
  };
  for (const Case& c : cases) {
    const std::string text =
        Convert(test::kSmallAsf, test::SmallAmc(2), ConversionOptions{.frameTime = c.seconds});
    EXPECT_EQ(LinesWith(text, "Frame Time"), std::vector<std::string>{c.line});
    // Only that line differs from the standard text.
    std::string standard = StandardConvert(test::kSmallAsf, test::SmallAmc(2));
    // 20 is the length of "Frame Time: 0.033333", so exactly that text is exchanged and its line
    // end stays in place.
    standard.replace(standard.find("Frame Time: 0.033333"), 20, c.line);
    EXPECT_EQ(text, standard);
  }
}

// The scale of 0.5 halves the numbers that are lengths; the literal "0 0 0" offsets keep their
// integer form instead of turning into 0.00000.
TEST(conversion_options, scale_multiplies_offsets_and_root_translation_only) {
  const std::string text = Convert(test::kBranchingAsf, test::kBranchingAmc,
                                   ConversionOptions{.frameTime = {}, .scale = 0.5});
  EXPECT_EQ(LinesWith(text, "OFFSET"),
            (std::vector<std::string>{
                "\tOFFSET 0.75000 1.00000 -1.50000",     // root position
                "\t\tOFFSET 0 0 0",                      // lhip, child of the root
                "\t\t\tOFFSET 1.50000 0.00000 2.00000",  // lknee: lhip's vector
                "\t\t\t\tOFFSET 0.00000 -2.00000 0.00000",
                "\t\tOFFSET 0 0 0",    // spine
                "\t\t\tOFFSET 0 0 0",  // neck, child of a branching bone
                "\t\t\t\tOFFSET 0.00000 0.62500 0.00000",
                "\t\t\tOFFSET 0 0 0",  // arm
                "\t\t\t\tOFFSET 1.20000 0.90000 0.00000",
            }));
  // Translations halved, rotations as they were.
  const std::vector<std::string> standard =
      LinesWith(StandardConvert(test::kBranchingAsf, test::kBranchingAmc), "45.0000 -30.0000");
  // The line is found by its root rotations, which scaling must not touch. Exactly one match is
  // required before index 0 is used, here and for the scaled text.
  ASSERT_EQ(standard.size(), 1u);
  const std::vector<std::string> scaled = LinesWith(text, "45.0000 -30.0000");
  ASSERT_EQ(scaled.size(), 1u);
  const std::string rootValues = "5.1250 -1.7500 3.5625 45.0000 -30.0000 15.0000 ";
  EXPECT_EQ(scaled[0].substr(0, rootValues.size()), rootValues);
  const std::string standardRoot = "10.2500 -3.5000 7.1250 45.0000 -30.0000 15.0000 ";
  // The two root prefixes differ in length, since 10.2500 became 5.1250, so each line is cut at
  // its own prefix before the joint values behind them are compared.
  EXPECT_EQ(scaled[0].substr(rootValues.size()), standard[0].substr(standardRoot.size()));
}

// Here the root's rotations come first, so a scale applied by position to the first three values
// would double 1 2 3 and the search for the motion line would find nothing.
TEST(conversion_options, scale_finds_the_translations_wherever_the_root_order_puts_them) {
  std::string asf = test::kSmallAsf;
  // 23 is the length of the order text being replaced; the new one is equally long.
  asf.replace(asf.find("order TX TY TZ RX RY RZ"), 23, "order RX RY RZ TX TY TZ");
  // Root line 1 2 3 10 20 30: rx 1, ry 2, rz 3, tx 10, ty 20, tz 30; the
  // motion line holds them as rx ry rz tz ty tx.
  const std::string text =
      Convert(asf, test::SmallAmc(1), ConversionOptions{.frameTime = {}, .scale = 2.0});
  EXPECT_EQ(LinesWith(text, "CHANNELS 6"),
            std::vector<std::string>{
                "\tCHANNELS 6 Xrotation Yrotation Zrotation Zposition Yposition Xposition "});
  const std::vector<std::string> motion = LinesWith(text, "1.0000 2.0000 3.0000");
  ASSERT_EQ(motion.size(), 1u);
  // The translations 30 20 10 doubled give 60 40 20. The first 42 characters end within the last
  // of them, after "20.00".
  EXPECT_EQ(motion[0].substr(0, 42), "1.0000 2.0000 3.0000 60.0000 40.0000 20.00");
}

// With exactOffsets the children of spine get its vector, 0 2 0, where the standard text has
// zeros. The children of the root are not affected, although the root branches too.
TEST(conversion_options, exact_offsets_place_the_children_of_a_branching_bone_at_its_end) {
  const std::string text =
      Convert(test::kBranchingAsf, test::kBranchingAmc,
              ConversionOptions{.frameTime = {}, .scale = 1.0, .exactOffsets = true});
  const std::string standard = StandardConvert(test::kBranchingAsf, test::kBranchingAmc);
  EXPECT_EQ(LinesWith(text, "OFFSET"),
            (std::vector<std::string>{
                "\tOFFSET 1.50000 2.00000 -3.00000",
                "\t\tOFFSET 0 0 0",  // children of the root keep zeros
                "\t\t\tOFFSET 3.00000 0.00000 4.00000",
                "\t\t\t\tOFFSET 0.00000 -4.00000 0.00000",
                "\t\tOFFSET 0 0 0",
                "\t\t\tOFFSET 0.00000 2.00000 0.00000",  // neck: spine's vector
                "\t\t\t\tOFFSET 0.00000 1.25000 0.00000",
                "\t\t\tOFFSET 0.00000 2.00000 0.00000",  // arm: spine's vector
                "\t\t\t\tOFFSET 2.40000 1.80000 0.00000",
            }));
  // The motion is the same; only the two OFFSET lines differ.
  const std::size_t motion = text.find("MOTION");
  EXPECT_EQ(text.substr(motion), standard.substr(standard.find("MOTION")));
  // Each of the two changed lines grows from the 5 characters of "0 0 0" to the 23 of the new
  // offset, so the text must be 36 bytes longer and nothing else may have changed in length.
  EXPECT_EQ(text.size(), standard.size() + 2 * (std::string("0.00000 2.00000 0.00000").size() - 5));
}

// The length 1e303 is itself a valid double, so reading succeeds; multiplied by 1e6 it would be
// about 1e309, above the largest double of roughly 1.8e308.
TEST(conversion_options, scaling_beyond_the_number_range_fails_and_writes_nothing) {
  // A bone vector near the top of the double range: a large factor would
  // print "inf".
  std::string asf = test::kSmallAsf;
  asf.replace(asf.find("length 7"), 8, "length 1e303");
  TempDir dir;
  Capture capture;
  const std::string bvh = dir.File("out.bvh");
  EXPECT_FALSE(ConvertFileSet(dir.Write("in.asf", asf), dir.Write("in.amc", test::SmallAmc(1)), bvh,
                              ConversionOptions{.frameTime = {}, .scale = 1e6}));
  // One message exactly: the conversion stops at the first offset beyond the range, and no second
  // error about the output follows.
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_TRUE(test::IsCoreMessage(capture.messages[0],
                                  "Error:  Offset beyond the number range after scaling: " + bvh +
                                      ": the vector of bone lfemur times the scale 1e+06 !"))
      << capture.messages[0];
  EXPECT_FALSE(test::Exists(bvh));
}

}  // namespace
}  // namespace pellwick
