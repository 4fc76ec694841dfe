#include "convert/convert.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "model/mocap_model.h"
#include "small_take.h"
#include "test_support.h"
#include "testing/convert_file_set.h"

namespace pellwick {
namespace {

using test::Capture;
using test::Exists;
using test::IsCoreMessage;
using test::ListDir;
using test::ReadFile;
using test::TempDir;

using FileSet = test::SmallFileSet;

TEST(convert_showing_messages, converts_and_reports_every_frame) {
  FileSet set;
  Capture capture;
  ASSERT_TRUE(ConvertFileSet(set.asf, set.amc, set.bvh));
  EXPECT_TRUE(capture.messages.empty());
  const std::vector<std::string> expected = {
      "Parsing " + set.asf,
      "Parsing " + set.amc + ", frame 1",
      "Parsing " + set.amc + ", frame 2",
      "Converting to " + set.bvh + ", frame 1",
      "Converting to " + set.bvh + ", frame 2",
      "Converting to " + set.bvh + ", frame 3",
  };
  EXPECT_EQ(capture.statuses, expected);
  const std::string text = ReadFile(set.bvh);
  EXPECT_NE(text.find("Frames: 3\r\nFrame Time: 0.033333\r\n"), std::string::npos);
  // lfemur with axis 0 0 20 and values -10 5 3 gives 3.3112 1.3027 -11.0937.
  EXPECT_NE(text.find("\r\n1.0000 2.0000 3.0000 30.0000 20.0000 10.0000 3.3112 1.3027 -11.0937 "),
            std::string::npos);
  // Only the output appeared: no temporary file is left next to it.
  EXPECT_EQ(ListDir(set.dir.path()),
            (std::vector<std::string>{"small.amc", "small.asf", "small.bvh"}));
}

// Skeleton and motion files that start with a byte order mark (as some
// editors write them) convert exactly as the same files without it.
TEST(convert_showing_messages, a_byte_order_mark_changes_nothing) {
  FileSet plain;
  ASSERT_TRUE(ConvertFileSet(plain.asf, plain.amc, plain.bvh));
  TempDir dir;
  const std::string bom = "\xEF\xBB\xBF";
  const std::string asf = dir.Write("bom.asf", bom + test::kSmallAsf);
  const std::string amc = dir.Write("bom.amc", bom + test::SmallAmc(3));
  Capture capture;
  ASSERT_TRUE(ConvertFileSet(asf, amc, dir.File("bom.bvh"))) << capture.messages.at(0);
  EXPECT_EQ(ReadFile(dir.File("bom.bvh")), ReadFile(plain.bvh));
}

TEST(convert_showing_messages, declines_an_existing_output_without_reading_anything) {
  TempDir dir;
  Capture capture;
  const std::string existing = dir.Write("out.bvh", "keep me");
  test::MakeFolder(dir.File("folder.bvh"));
  const std::string missingAsf = dir.File("none.asf");
  const std::string missingAmc = dir.File("none.amc");
  for (const std::string& output :
       {existing, dir.File("folder.bvh"), dir.File("o*.bvh"), dir.File("ou?.bvh")}) {
    EXPECT_FALSE(ConvertFileSet(missingAsf, missingAmc, output)) << output;
  }
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_TRUE(capture.statuses.empty());
  EXPECT_EQ(ReadFile(existing), "keep me");
}

TEST(convert_showing_messages, second_conversion_of_the_same_set_changes_nothing) {
  FileSet set;
  Capture capture;
  ASSERT_TRUE(ConvertFileSet(set.asf, set.amc, set.bvh));
  const std::string first = ReadFile(set.bvh);
  EXPECT_FALSE(ConvertFileSet(set.asf, set.amc, set.bvh));
  EXPECT_EQ(ReadFile(set.bvh), first);
  EXPECT_TRUE(capture.messages.empty());
}

TEST(convert_showing_messages, failing_inputs_leave_no_output) {
  FileSet set;
  const std::string badAmc = set.dir.Write("bad.amc", "1\nroot 1 2 3 4 5 6\nrhand 1 2 3\n");
  struct Case {
    const char* what;
    std::string asf, amc;
    std::size_t messages;
  } cases[] = {
      // The skeleton fails (cannot open, then the empty hierarchy); the
      // motion is never opened.
      {"missing skeleton", set.dir.File("none.asf"), set.dir.File("none.amc"), 2},
      {"motion naming an unknown bone", set.asf, badAmc, 1},
      {"missing motion", set.asf, set.dir.File("none.amc"), 1},
  };
  for (const Case& c : cases) {
    Capture capture;
    EXPECT_FALSE(ConvertFileSet(c.asf, c.amc, set.bvh)) << c.what;
    EXPECT_EQ(capture.messages.size(), c.messages) << c.what;
    EXPECT_FALSE(Exists(set.bvh)) << c.what;
  }
}

TEST(convert_showing_messages, unwritable_output_reports_error_8_after_converting) {
  FileSet set;
  struct Case {
    const char* what;
    std::string output;
  } cases[] = {
      {"missing folder", set.dir.File("no/such/folder/out.bvh")},
      {"trailing separator", set.dir.File("out/")},
  };
  for (const Case& c : cases) {
    Capture capture;
    EXPECT_FALSE(ConvertFileSet(set.asf, set.amc, c.output)) << c.what;
    ASSERT_EQ(capture.messages.size(), 1u) << c.what;
    EXPECT_EQ(capture.messages[0].rfind("Error: Can not create\tfile " + c.output + " !\n", 0), 0u)
        << capture.messages[0];
    EXPECT_EQ(capture.statuses.back(), "Converting to " + c.output + ", frame 3") << c.what;
  }
  EXPECT_EQ(ListDir(set.dir.path()), (std::vector<std::string>{"small.amc", "small.asf"}));
}

TEST(convert_showing_messages, read_only_folder_leaves_nothing) {
  if (!test::PermissionBitsBind()) GTEST_SKIP() << "permission bits do not bind here";
  FileSet set;
  const std::string folder = set.dir.File("ro");
  test::MakeFolder(folder, 0555);
  Capture capture;
  EXPECT_FALSE(ConvertFileSet(set.asf, set.amc, folder + "/out.bvh"));
  EXPECT_EQ(capture.messages.size(), 1u);
  EXPECT_TRUE(ListDir(folder).empty());
}

// A take long enough that the text goes to the temporary in several pieces
// before the failure comes: a conversion error at a late frame, a bone
// short of records, and the output name taken while converting. Each fails
// exactly as a write at the end would: the same statuses, then one message
// (none for the missing records, which the checks normally catch), an
// existing file untouched, no temporary left.
TEST(convert_showing_messages, failures_late_in_a_long_take_leave_nothing) {
  constexpr int kFrames = 40000;  // about 2.6 MB of motion lines
  constexpr int kBadFrame = 30000;
  TempDir dir;
  const std::string asf = dir.Write("long.asf", test::kSmallAsf);
  std::string motion = "#!OML:ASF long.asf\n:FULLY-SPECIFIED\n:DEGREES\n";
  std::string farMotion = motion;
  for (int i = 1; i <= kFrames; ++i) {
    motion += test::SmallFrame(i);
    farMotion += i == kBadFrame ? std::to_string(i) +
                                      "\nroot 1e300 2 3 10 20 30\nlfemur -10 5 3\n"
                                      "ltibia 45\n"
                                : test::SmallFrame(i);
  }
  const std::string amc = dir.Write("long.amc", motion);
  const std::string farAmc = dir.Write("far.amc", farMotion);
  const std::vector<std::string> inputs = ListDir(dir.path());
  const std::string bvh = dir.File("long.bvh");
  auto lastConverting = [&](const Capture& capture) {
    std::string last;
    for (const std::string& text : capture.statuses) {
      if (text.rfind("Converting to ", 0) == 0) last = text;
    }
    return last;
  };

  {  // The scaled root translation leaves the number range at kBadFrame.
    Capture capture;
    EXPECT_FALSE(
        ConvertFileSet(asf, farAmc, bvh, ConversionOptions{.frameTime = {}, .scale = 1e10}));
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_TRUE(IsCoreMessage(
        capture.messages[0],
        "Error:  Root translation beyond the number range after scaling: " + bvh + ", frame " +
            std::to_string(kBadFrame) + ": the root's tx value 1e+300 times the scale 1e+10 !"))
        << capture.messages[0];
    EXPECT_EQ(lastConverting(capture),
              "Converting to " + bvh + ", frame " + std::to_string(kBadFrame - 1));
    EXPECT_EQ(ListDir(dir.path()), inputs);
  }
  {  // More frames than a bone has records.
    MocapModel model;
    ASSERT_TRUE(ReadAsf(asf, model));
    ASSERT_TRUE(ReadAmc(amc, model));
    model.frameCount = kFrames + 5;
    Capture capture;
    EXPECT_FALSE(WriteBvh(model, bvh));
    EXPECT_TRUE(capture.messages.empty());
    EXPECT_EQ(lastConverting(capture),
              "Converting to " + bvh + ", frame " + std::to_string(kFrames));
    EXPECT_EQ(ListDir(dir.path()), inputs);
  }
  {  // Someone else creates the output while the frames are converted:
     // the set is declined as if the name had been there from the start.
    std::vector<std::string> statuses;
    Capture capture;
    ScopedStatusSink sink([&](const std::string& text) {
      statuses.push_back(text);
      if (text == "Converting to " + bvh + ", frame " + std::to_string(kBadFrame)) {
        dir.Write("long.bvh", "someone else's");
      }
    });
    EXPECT_EQ(ConvertShowingMessages(asf, amc, bvh), ConversionOutcome::kDeclined);
    EXPECT_TRUE(capture.messages.empty()) << capture.messages[0];
    EXPECT_EQ(statuses.back(), "Converting to " + bvh + ", frame " + std::to_string(kFrames));
    EXPECT_EQ(ReadFile(bvh), "someone else's");
    std::vector<std::string> expected = inputs;
    expected.push_back("long.bvh");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListDir(dir.path()), expected);
  }
}

}  // namespace
}  // namespace pellwick
