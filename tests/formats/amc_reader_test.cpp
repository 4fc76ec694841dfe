/*
 * Checks which motion files the AMC reader accepts, what it stores from them and the exact message
 * for what it refuses. Each test starts from a model that already holds the small skeleton,
 * because a motion is read into the bones of a model loaded before it. The motion text is written
 * to a temporary file and read from there, while a Capture or a list of diagnostics records what
 * the reader reports. Accepted motions are judged by the records per bone and the frame count,
 * refused ones by a single message with its line and frame.
 */
#include "formats/amc_reader.h"

#include <gtest/gtest.h>

#include "formats/asf_reader.h"
#include "model/mocap_model.h"
#include "small_take.h"
#include "support/diagnostics.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::Capture;
using test::IsCoreMessage;
using test::TempDir;

// A model holding kSmallAsf, ready for a motion.
struct Loaded {
  TempDir dir;
  MocapModel model;
  // The Capture here ends with the constructor, so one that a test declares after its Loaded sees
  // the output of the motion alone. EXPECT_TRUE is used because the fatal ASSERT macros return
  // from the function and cannot stand in a constructor.
  Loaded() {
    Capture quiet;
    EXPECT_TRUE(ReadAsf(dir.Write("small.asf", test::kSmallAsf), model));
  }
  // The name is fixed, so a test can build the path expected in messages with dir.File("m.amc"),
  // before or after the call.
  bool Read(const std::string& text) { return ReadAmc(dir.Write("m.amc", text), model); }
};

// The numbers 5, 9 and 2 open blocks but do not place them: the blocks become records 0, 1 and 2.
// The -3 and 0 ahead of them open no frame and pass as header lines, since no bone values follow
// them. LTIBIA also shows that the case of a bone name does not matter.
TEST(amc_reader, reads_frames_in_file_order_whatever_their_numbers) {
  Loaded loaded;
  Capture capture;
  const std::string text =
      ":FULLY-SPECIFIED\n:DEGREES\n-3\n0\n"
      "5\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nLTIBIA\t 7\r\n"
      "9\nroot 0 0 0 0 0 0\nlfemur 4  5 6 \nltibia 8\nhead\n"
      "2\nroot 1 1 1 1 1 1\nlfemur 7 8 9\nltibia 9\n";
  const std::string path = loaded.dir.File("m.amc");
  ASSERT_TRUE(loaded.Read(text));
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_EQ(loaded.model.frameCount, 3);
  const Bone& femur = *loaded.model.FindBone("lfemur");
  ASSERT_EQ(femur.frames.Count(), 3);
  // Record 1 is the block numbered 9, whose lfemur line has a doubled blank and a trailing one;
  // neither may add or shift a value.
  EXPECT_EQ(femur.frames.Record(1)[1], 5.0);
  EXPECT_EQ(loaded.model.FindBone("ltibia")->frames.Record(0)[0], 7.0);
  EXPECT_EQ(loaded.model.root->frames.Record(0)[5], 6.0);
  // head has no degrees of freedom, so its line may be absent from a frame. It is named in one of
  // the three blocks and gets one record, which means its count does not have to match frameCount.
  EXPECT_EQ(loaded.model.FindBone("head")->frames.Count(), 1);
  // Status after every block but the last.
  EXPECT_EQ(capture.statuses, (std::vector<std::string>{"Parsing " + path + ", frame 1",
                                                        "Parsing " + path + ", frame 2"}));
}

// The skeleton has no bone called hips. The name is accepted because the first bone line of a
// block belongs to the root whatever it is called, unless it names another bone of the skeleton,
// which rejected_motions shows being refused.
TEST(amc_reader, first_line_of_a_block_is_the_root_and_blank_lines_are_skipped) {
  Loaded loaded;
  Capture capture;
  ASSERT_TRUE(loaded.Read("1\nhips 1 2 3 4 5 6\n\n# comment\nlfemur 1 2 3\nltibia 4\n\n"));
  EXPECT_EQ(loaded.model.root->frames.Record(0)[0], 1.0);
  EXPECT_TRUE(capture.messages.empty());
}

// Every refusal with its whole message; "<amc>" stands for the path. The
// hint appears where the tolerant reading reads the same file.
TEST(amc_reader, rejected_motions) {
  const std::string ok = "root 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1\n";
  // Messages are compared whole, so a case without this text also asserts that the hint is not
  // given.
  const std::string hint = "; pellwick-convert reads such files with --tolerant";
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // the first line, without "Error:  Invalid AMC format: <amc>"
    int site;             // the line the second line names
  } cases[] = {
      {"unknown bone", "1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nrhand 1\nltibia 1\n",
       ", line 4, frame 1: the line names bone rhand, which the skeleton does not have", 18},
      {"too few values", "1\nroot 1 2 3 4 5 6\nlfemur 1 2\nltibia 1\n",
       ", line 3, frame 1: bone lfemur has 3 channels (rx ry rz), but the line gives it 2 values",
       17},
      {"too few root values", "1\nroot 1 2 3 4 5\nlfemur 1 2 3\nltibia 1\n",
       ", line 2, frame 1: the root has 6 channels (tx ty tz rx ry rz), but the line gives it 5 "
       "values",
       17},
      {"too many values for a one-channel bone", "1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1 2\n",
       ", line 4, frame 1: bone ltibia has 1 channel (rx), but the line gives it 2 values", 17},
      {"values for a bone without dofs, all zero", "1\n" + ok + "head 0 0 -0\n",
       ", line 5, frame 1: bone head has no degrees of freedom, but the line gives it 3 values" +
           hint,
       17},
      {"a value for a bone without dofs, not zero", "1\n" + ok + "head 0.5\n",
       ", line 5, frame 1: bone head has no degrees of freedom, but the line gives it 1 value", 17},
      {"all-zero values for a bone without dofs in a file bad for other reasons",
       "1\nroot 1 2 3 4 5 6\nhead 0\n",
       ", line 3, frame 1: bone head has no degrees of freedom, but the line gives it 1 value", 17},
      {"the block starts with another bone",
       "1\n" + ok + "2\nlfemur 1 2 3\nroot 1 2 3 4 5 6\nltibia 1\n",
       ", line 6, frame 2: the frame block starts with bone lfemur, but the root must come first" +
           hint,
       17},
      // Six values, which the root takes; the root's own line is refused.
      {"the block starts with another bone given six values",
       "1\nlfemur 1 2 3 4 5 6\nroot 1 2 3 4 5 6\nltibia 1\n",
       ", line 2, frame 1: the frame block starts with bone lfemur, but the root must come first",
       18},
      {"root named again", "1\nroot 1 2 3 4 5 6\nroot 1 2 3 4 5 6\n",
       ", line 3, frame 1: the root is given twice in the frame block (first at line 2)", 18},
      {"root again after a first line of another name", "1\n\nhips 1 2 3 4 5 6\nroot 1 2 3 4 5 6\n",
       ", line 4, frame 1: the line gives the root again, but the first line of a frame block "
       "(line 3, hips) is the root's",
       18},
      {"frame number zero after the first frame", "1\nroot 1 2 3 4 5 6\n0\n",
       ", line 3, frame 1: the line starts with 0, which is no bone of the skeleton and no frame "
       "number (1 or more)",
       18},
      {"no frame-number line", ":FULLY-SPECIFIED\nroot 1 2 3 4 5 6\n",
       ": the file has no frame-number line (the number of a frame, 1 or more, on a line of its "
       "own before the bone lines of that frame)",
       18},
      {"empty file", "", ": the file is empty, so it has no frame-number line", 18},
      {"only blank and comment lines", "\n# nothing\n  \n",
       ": the file is empty, so it has no frame-number line", 18},
      {"bone missing from a frame", "1\n" + ok + "2\nroot 1 2 3 4 5 6\nltibia 1\n",
       ", line 5, frame 2: the frame block has no line for bone lfemur, which needs one in every "
       "frame",
       138},
      {"bone twice in a frame", "1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\n\nlfemur 1 2 3\nltibia 1\n",
       ", line 5, frame 1: bone lfemur is given twice in the frame block (first at line 3)", 138},
      {"empty frame block", "1\n2\n" + ok,
       ", line 1, frame 1: the frame block is empty: the next frame-number line follows it", 138},
      {"empty last frame block", "1\n" + ok + "# end\n2\n\n",
       ", line 6, frame 2: the frame block is empty: the file ends after its frame-number line",
       138},
      {"a value beyond the range", "1\nroot 1 2 3 4 5 6\nlfemur 1 -1E400 3\nltibia 1\n",
       ", line 3, frame 1: bone lfemur has a value beyond the double range: -1e400", 125},
      {"a root value beyond the range", "1\n" + ok + "2\nroot 1 2 3 4 5 1e999\nlfemur 1 2 3\n",
       ", line 6, frame 2: the root has a value beyond the double range: 1e999", 125},
      // A line with the wrong number of values is that error, also when one
      // of its values lies beyond the number range.
      {"too many root values, one beyond the range",
       "1\nroot 1 2 3 4 5 1e999 7\nlfemur 1 2 3\nltibia 1\n",
       ", line 2, frame 1: the root has 6 channels (tx ty tz rx ry rz), but the line gives it 7 "
       "values",
       17},
      {"a value beyond the range for a bone without dofs", "1\n" + ok + "head 1e400\n",
       ", line 5, frame 1: bone head has no degrees of freedom, but the line gives it 1 value", 17},
      // A take numbered from 0: its first frame would be dropped as header.
      {"a first frame numbered 0", ":FULLY-SPECIFIED\n:DEGREES\n0\n" + ok + "1\n" + ok,
       ", line 4: the line gives values for the root in the header, before the first "
       "frame-number line; line 3 gives 0, which is no frame number (1 or more)" +
           hint,
       18},
      {"a first frame numbered -1 (the tolerant reading refuses it too)",
       "#c\n-1\n" + ok + "1\n" + ok,
       ", line 3: the line gives values for the root in the header, before the first "
       "frame-number line; line 2 gives -1, which is no frame number (1 or more)",
       18},
      {"bone lines in the header, no number before them", ":DEGREES\nlfemur 1 2 3\n1\n" + ok,
       ", line 2: the line gives values for bone lfemur in the header, before the first "
       "frame-number line",
       18},
      // CR LF is one line end, a lone CR none.
      {"lines counted over CR LF and lone CR", "1\r\nroot 1 2 3 4 5 6\r\n# a\rb\nlfemur 1\n",
       ", line 4, frame 1: bone lfemur has 3 channels (rx ry rz), but the line gives it 1 value",
       17},
  };
  // A refused motion may leave records behind in the model, so each case loads the skeleton
  // afresh. Exactly one message is required: the first problem ends the reading, and follow-up
  // complaints about the same file would fail the test.
  for (const Case& c : cases) {
    Loaded loaded;
    Capture capture;
    EXPECT_FALSE(loaded.Read(c.text)) << c.what;
    ASSERT_EQ(capture.messages.size(), 1u) << c.what;
    // The path is the one Read wrote to. c.site is a fixed number that belongs to the kind of
    // error and is unrelated to the line in the motion file, which is part of c.message.
    EXPECT_EQ(capture.messages[0], "Error:  Invalid AMC format: " + loaded.dir.File("m.amc") +
                                       c.message + " !\nThis error is found in ASFAMC, line " +
                                       std::to_string(c.site) + ".\n")
        << c.what;
  }
}

// Messages point into the file at the line the text editor shows, also
// deep into a file read in many chunks, and the place goes with them.
TEST(amc_reader, line_numbers_far_into_a_file_read_in_chunks) {
  // The number of frame 1 is written here, so the loop adds a number line from frame 2 on. Each
  // frame then takes four lines.
  std::string text = "1\n";
  for (int f = 1; f <= 3000; ++f) {
    text += (f > 1 ? std::to_string(f) + "\n" : "") + "root 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1\n";
  }
  // The last line gives the one-channel bone ltibia a second item, which makes it the one bad line
  // of the file.
  text += "3001\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1 nan\n";
  const int badLine = 4 * 3000 + 4;
  // The line count must be right on both paths, with plain lines read directly and with every line
  // read the general way.
  for (const bool plain : {true, false}) {
    Loaded loaded;
    std::vector<Diagnostic> diagnostics;
    {
      // The diagnostics are collected as objects, because the line, frame and bone are checked as
      // separate fields and not just as part of the text.
      const ScopedDiagnostics collect(diagnostics);
      // A frame takes about 44 bytes, so chunks of 1000 bytes cut this text more than a hundred
      // times, often in the middle of a line.
      EXPECT_FALSE(ReadAmc(loaded.dir.Write("m.amc", text), loaded.model,
                           {.chunkBytes = 1000, .plainLines = plain, .read = {}}));
    }
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].line, badLine);
    EXPECT_EQ(diagnostics[0].frame, 3001);
    EXPECT_EQ(diagnostics[0].bone, "ltibia");
    // The comma before and the colon after pin the whole numbers, so a longer number that merely
    // contains the right digits does not match.
    EXPECT_NE(diagnostics[0].text.find(", line " + std::to_string(badLine) + ", frame 3001: "),
              std::string::npos);
  }
}

// A line is recognised as a frame line by the number it starts with, even when letters follow the
// digits. Such a bone name can therefore never be used for values.
TEST(amc_reader, a_bone_name_starting_with_a_digit_is_a_frame_line) {
  Loaded loaded;
  Capture capture;
  // "2ndbone" reads as frame number 2, whose block lacks lfemur.
  EXPECT_FALSE(loaded.Read("1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\n2ndbone 1\nroot 1 2 3 4 5 6\n"));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_NE(capture.messages[0].find(
                ", line 4, frame 2: the frame block has no line for bone lfemur, which needs one"),
            std::string::npos);
}

// Frame-number lines in every form ParseInt reads as positive: signed,
// with blanks and TABs around; "-4" and "0" are no frame lines (the first
// is taken for a bone line).
TEST(amc_reader, signed_and_padded_frame_numbers_close_blocks) {
  const std::string block = "root 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1\n";
  {
    Loaded loaded;
    Capture capture;
    // The four forms are a bare number, a plus sign, blanks and a TAB around the number, and a TAB
    // before a plus sign with a leading zero. Each must close the block before it; a form that was
    // missed would leave fewer than four frames.
    ASSERT_TRUE(
        loaded.Read("1\n" + block + "+2\n" + block + " \t3 \n" + block + "\t+04\n" + block));
    EXPECT_EQ(loaded.model.frameCount, 4);
    EXPECT_TRUE(capture.messages.empty());
  }
  {
    Loaded loaded;
    Capture capture;
    // Here "-4" does not close the block of frame 1, so the line is taken for one of a bone the
    // skeleton lacks and the motion is refused.
    EXPECT_FALSE(loaded.Read("1\n" + block + "-4\n" + block));
    ASSERT_EQ(capture.messages.size(), 1u);
  }
}

TEST(amc_reader, unreadable_file_shows_one_message) {
  Loaded loaded;
  Capture capture;
  // File gives a path in the directory without writing anything there, so the open itself fails.
  const std::string path = loaded.dir.File("nothing.amc");
  EXPECT_FALSE(ReadAmc(path, loaded.model));
  ASSERT_EQ(capture.messages.size(), 1u);
  // rfind with position 0 can match at the start alone, so this tests for a prefix and leaves the
  // second line of the message unchecked.
  EXPECT_EQ(capture.messages[0].rfind("Error: Can not open file " + path + " !\n", 0), 0u);
}

// A file that opens but whose reading fails (test_support.h): one message, error 7, and no frames.
TEST(amc_reader, failing_read_shows_one_message) {
  Loaded loaded;
  Capture capture;
  const test::UnreadableFile unreadable;
  const std::string& path = unreadable.path();
  // An empty path means that this system offers no such file, and the test is then skipped instead
  // of failing.
  if (path.empty()) GTEST_SKIP() << "no file here whose reads fail";
  EXPECT_FALSE(ReadAmc(path, loaded.model));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].rfind("Error: Can not open file " + path + " !\n", 0), 0u);
  // The failure must not look like an empty but valid motion: ReadAmc returns false, the model
  // keeps zero frames, and no progress status has been shown.
  EXPECT_EQ(loaded.model.frameCount, 0);
  EXPECT_TRUE(capture.statuses.empty());
}

}  // namespace
}  // namespace pellwick
