#include "formats/amc_reader.h"

#include <gtest/gtest.h>

#include "core_fixtures.h"
#include "formats/asf_reader.h"
#include "model/mocap_model.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::Capture;
using test::IsCoreMessage;
using test::TempDir;

constexpr const char* kAmcError = "Error:  Invalid AMC format !";

// A model holding kSmallAsf, ready for a motion.
struct Loaded {
  TempDir dir;
  MocapModel model;
  Loaded() {
    Capture quiet;
    EXPECT_TRUE(ReadAsf(dir.Write("small.asf", test::kSmallAsf), model));
  }
  bool Read(const std::string& text) { return ReadAmc(dir.Write("m.amc", text), model); }
};

TEST(amc_reader, reads_frames_in_file_order_whatever_their_numbers) {
  Loaded loaded;
  Capture capture;
  const std::string text =
      ":FULLY-SPECIFIED\n:DEGREES\nroot 9 9 9 9 9 9\n-3\n0\n"
      "5\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nLTIBIA\t 7\r\n"
      "9\nroot 0 0 0 0 0 0\nlfemur 4  5 6 \nltibia 8\nhead\n"
      "2\nroot 1 1 1 1 1 1\nlfemur 7 8 9\nltibia 9\n";
  const std::string path = loaded.dir.File("m.amc");
  ASSERT_TRUE(loaded.Read(text));
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_EQ(loaded.model.frameCount, 3);
  const Bone& femur = *loaded.model.FindBone("lfemur");
  ASSERT_EQ(femur.frames.Count(), 3);
  EXPECT_EQ(femur.frames.Record(1)[1], 5.0);
  EXPECT_EQ(loaded.model.FindBone("ltibia")->frames.Record(0)[0], 7.0);
  EXPECT_EQ(loaded.model.root->frames.Record(0)[5], 6.0);
  EXPECT_EQ(loaded.model.FindBone("head")->frames.Count(), 1);
  // Status after every block but the last.
  EXPECT_EQ(capture.statuses, (std::vector<std::string>{"Parsing " + path + ", frame 1",
                                                        "Parsing " + path + ", frame 2"}));
}

TEST(amc_reader, first_line_of_a_block_is_the_root_and_blank_lines_are_skipped) {
  Loaded loaded;
  Capture capture;
  ASSERT_TRUE(loaded.Read("1\nhips 1 2 3 4 5 6\n\n# comment\nlfemur 1 2 3\nltibia 4\n\n"));
  EXPECT_EQ(loaded.model.root->frames.Record(0)[0], 1.0);
  EXPECT_TRUE(capture.messages.empty());
}

TEST(amc_reader, rejected_motions) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"unknown bone", "1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nrhand 1\nltibia 1\n", kAmcError},
      {"too few values", "1\nroot 1 2 3 4 5 6\nlfemur 1 2\nltibia 1\n", kAmcError},
      {"too many root values", "1\nroot 1 2 3 4 5 6 7\nlfemur 1 2 3\nltibia 1\n", kAmcError},
      {"a value for a bone without dofs", "1\nroot 1 2 3 4 5 6\nhead 0\n", kAmcError},
      {"root named again", "1\nroot 1 2 3 4 5 6\nroot 1 2 3 4 5 6\n", kAmcError},
      {"frame number zero after the first frame", "1\nroot 1 2 3 4 5 6\n0\n", kAmcError},
      {"no frame-number line", ":FULLY-SPECIFIED\nroot 1 2 3 4 5 6\n", kAmcError},
      {"empty file", "", kAmcError},
      {"bone missing from a frame",
       "1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1\n2\nroot 1 2 3 4 5 6\nltibia 1\n",
       "Error:  Invalid AMC format: bone lfemur has values in 1 of 2 frames !"},
      {"bone twice in a frame", "1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nlfemur 1 2 3\nltibia 1\n",
       "Error:  Invalid AMC format: bone lfemur has values in 2 of 1 frames !"},
      {"empty frame block", "1\n2\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1\n",
       "Error:  Invalid AMC format: bone root has values in 1 of 2 frames !"},
      // A line with the wrong number of values is that error, also when one
      // of its values lies beyond the number range.
      {"too many root values, one beyond the range",
       "1\nroot 1 2 3 4 5 1e999 7\nlfemur 1 2 3\nltibia 1\n", kAmcError},
      {"too few values, one beyond the range", "1\nroot 1 2 3 4 5 6\nlfemur -1e999 2\nltibia 1\n",
       kAmcError},
      {"a value beyond the range for a bone without dofs", "1\nroot 1 2 3 4 5 6\nhead 1e400\n",
       kAmcError},
  };
  for (const Case& c : cases) {
    Loaded loaded;
    Capture capture;
    EXPECT_FALSE(loaded.Read(c.text)) << c.what;
    ASSERT_EQ(capture.messages.size(), 1u) << c.what;
    EXPECT_TRUE(IsCoreMessage(capture.messages[0], c.message))
        << c.what << ": " << capture.messages[0];
  }
}

TEST(amc_reader, a_bone_name_starting_with_a_digit_is_a_frame_line) {
  Loaded loaded;
  Capture capture;
  // "2ndbone" reads as frame number 2: the block before it lacks ltibia.
  EXPECT_FALSE(loaded.Read("1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\n2ndbone 1\nroot 1 2 3 4 5 6\n"));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_NE(capture.messages[0].find("bone lfemur has values in 1 of 2 frames"), std::string::npos);
}

// Frame-number lines in every form ParseInt reads as positive: signed,
// with blanks and TABs around; "-4" and "0" are no frame lines (the first
// is taken for a bone line).
TEST(amc_reader, signed_and_padded_frame_numbers_close_blocks) {
  const std::string block = "root 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1\n";
  {
    Loaded loaded;
    Capture capture;
    ASSERT_TRUE(
        loaded.Read("1\n" + block + "+2\n" + block + " \t3 \n" + block + "\t+04\n" + block));
    EXPECT_EQ(loaded.model.frameCount, 4);
    EXPECT_TRUE(capture.messages.empty());
  }
  {
    Loaded loaded;
    Capture capture;
    EXPECT_FALSE(loaded.Read("1\n" + block + "-4\n" + block));
    ASSERT_EQ(capture.messages.size(), 1u);
  }
}

TEST(amc_reader, unreadable_file_shows_one_message) {
  Loaded loaded;
  Capture capture;
  const std::string path = loaded.dir.File("nothing.amc");
  EXPECT_FALSE(ReadAmc(path, loaded.model));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].rfind("Error: Can not open file " + path + " !\n", 0), 0u);
}

// A file that opens but whose reading fails (the process's memory file at
// offset 0): one message, error 7, and no frames.
TEST(amc_reader, failing_read_shows_one_message) {
  Loaded loaded;
  Capture capture;
  const std::string path = "/proc/self/mem";
  EXPECT_FALSE(ReadAmc(path, loaded.model));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].rfind("Error: Can not open file " + path + " !\n", 0), 0u);
  EXPECT_EQ(loaded.model.frameCount, 0);
  EXPECT_TRUE(capture.statuses.empty());
}

}  // namespace
}  // namespace pellwick
