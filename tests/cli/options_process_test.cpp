// pellwick-convert's conversion options run as a process: --fps,
// --frame-time, --scale, --offsets, --check, --preview and --tolerant.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "branching_take.h"
#include "process.h"
#include "small_take.h"
#include "test_support.h"

namespace pellwick::test {
namespace {

const std::string kConverter = ConverterUnderTest(PELLWICK_CONVERT_PATH);

// The lines of text that contain part, without their line ends.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(part) != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Width and height from the IHDR chunk of a PNG file; 0 0 when it is none.
std::pair<int, int> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  auto word = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return {word(16), word(20)};
}

class OptionsProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("take.asf", kBranchingAsf);
    dir.Write("take.amc", kBranchingAmc);
    std::string gimbal = kBranchingAmc;
    gimbal.replace(gimbal.find("neck 5 89.9 5"), 13, "neck 5 89.99 5");
    dir.Write("gimbal.amc", gimbal);
  }
  ProcessResult Run(std::vector<std::string> args) const {
    return RunProcess(kConverter, args, dir.path());
  }
  std::string Bvh(const std::string& name = "out.bvh") const { return ReadFile(dir.File(name)); }

  TempDir dir;
};

TEST_F(OptionsProcess, frame_rate_and_frame_time_set_the_frame_time_line) {
  struct Case {
    std::vector<std::string> options;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{}, "Frame Time: 0.033333"},
      {{"--fps", "120"}, "Frame Time: 0.008333"},
      {{"--fps=24"}, "Frame Time: 0.041667"},
      {{"--fps", "29.97"}, "Frame Time: 0.033367"},
      {{"--frame-time", "0.04"}, "Frame Time: 0.040000"},
      {{"--frame-time=0.0083333"}, "Frame Time: 0.008333"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string out = "out" + std::to_string(++n) + ".bvh";
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"take.asf", "take.amc", out});
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(LinesWith(Bvh(out), "Frame Time"), std::vector<std::string>{c.line});
  }
}

TEST_F(OptionsProcess, scale_and_exact_offsets_change_the_offset_lines) {
  const ProcessResult result =
      Run({"--scale", "0.5", "--offsets=exact", "take.asf", "take.amc", "out.bvh"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(LinesWith(Bvh(), "OFFSET"),
            (std::vector<std::string>{
                "\tOFFSET 0.75000 1.00000 -1.50000",
                "\t\tOFFSET 0 0 0",
                "\t\t\tOFFSET 1.50000 0.00000 2.00000",
                "\t\t\t\tOFFSET 0.00000 -2.00000 0.00000",
                "\t\tOFFSET 0 0 0",
                "\t\t\tOFFSET 0.00000 1.00000 0.00000",  // neck and arm: spine's vector
                "\t\t\t\tOFFSET 0.00000 0.62500 0.00000",
                "\t\t\tOFFSET 0.00000 1.00000 0.00000",
                "\t\t\t\tOFFSET 1.20000 0.90000 0.00000",
            }));
  EXPECT_EQ(LinesWith(Bvh(), "45.0000 -30.0000 15.0000").at(0).substr(0, 21),
            "5.1250 -1.7500 3.5625");
}

TEST_F(OptionsProcess, unacceptable_option_values_are_usage_errors) {
  struct Case {
    std::vector<std::string> options;
    std::string reason;  // a part of stderr
  };
  const std::vector<Case> cases = {
      {{"--fps", "0"}, "--fps needs a number"},
      {{"--fps", "abc"}, "--fps needs a number"},
      {{"--fps", "120fps"}, "--fps needs a number"},
      {{"--fps", "1e9"}, "between 0.000001 and 1000000 seconds"},
      {{"--frame-time", "-0.1"}, "--frame-time needs a number"},
      {{"--frame-time", "0.0000001"}, "between 0.000001 and 1000000 seconds"},
      {{"--fps", "120", "--frame-time", "0.01"}, "--fps and --frame-time cannot be given together"},
      {{"--scale", "0"}, "--scale needs a factor"},
      {{"--scale", "1,5"}, "--scale needs a factor"},
      {{"--scale", "inf"}, "--scale needs a factor"},
      {{"--offsets=zero"}, "--offsets needs standard or exact, not \"zero\""},
      {{"--preview", "x.png", "--batch"}, "--preview and --batch cannot be given together"},
      {{"-j", "0", "--batch"}, "--jobs needs a whole number from 1 to 4096, not \"0\""},
      {{"--jobs", "4097", "--batch"}, "--jobs needs a whole number from 1 to 4096"},
      // An empty value (an unset shell variable) is no value.
      {{"--fps", ""}, "--fps needs a number of frames per second above 0, not \"\""},
      {{"--frame-time", ""}, "--frame-time needs a number of seconds above 0, not \"\""},
      {{"--scale", ""}, "--scale needs a factor from 0.000001 to 1000000, not \"\""},
      {{"--preview", ""}, "--preview needs the name of the PNG file to write"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"take.asf", "take.amc", "out.bvh"});
    const ProcessResult result = Run(args);
    SCOPED_TRACE(c.options.front() + " '" + c.options.back() + "'");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_FALSE(Exists(dir.File("out.bvh")));
  }
}

// "--fps=" with nothing after "=" (--fps="$FPS" with FPS unset) is an empty
// value, refused as such: CLI11 alone would take the next argument, the
// skeleton's path, as the value.
TEST_F(OptionsProcess, an_empty_value_after_the_equals_sign_is_refused_not_taken_from_the_next) {
  struct Case {
    std::string option;
    std::string reason;  // the first line of stderr
    std::vector<std::string> more = {};
  };
  const std::vector<Case> cases = {
      {"--fps=", "--fps needs a number of frames per second above 0, not \"\""},
      {"--frame-time=", "--frame-time needs a number of seconds above 0, not \"\""},
      {"--scale=", "--scale needs a factor from 0.000001 to 1000000, not \"\""},
      {"--offsets=", "--offsets needs standard or exact, not \"\""},
      {"--jobs=", "--jobs needs a whole number from 1 to 4096, not \"\"", {"--batch"}},
      {"--preview=", "--preview needs the name of the PNG file to write, not \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    std::vector<std::string> args = c.more;
    args.insert(args.end(), {c.option, "take.asf", "take.amc", "out.bvh"});
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "pellwick-convert: " + c.reason);
    EXPECT_FALSE(Exists(dir.File("out.bvh")));
  }
  // After "--" the same text is a path like any other.
  const ProcessResult result = Run({"--", "--fps=", "take.amc", "out.bvh"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("Can not open file --fps= !"), std::string::npos) << result.err;
}

// The option values that the Python module and the page answer alike
// (tests/convert/option_cases.tsv): accepted, or refused with the reason.
TEST_F(OptionsProcess, shared_option_cases_get_the_answer_of_every_front_end) {
  const std::string table = ReadFile(PELLWICK_OPTION_CASES);
  ASSERT_FALSE(table.empty());
  int serial = 0;
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    const std::string line = table.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    const std::size_t second = line.find('\t', tab + 1);
    ASSERT_NE(second, std::string::npos) << line;
    const std::string name = "--" + line.substr(0, tab);
    const std::string value = line.substr(tab + 1, second - tab - 1);
    std::string reason = line.substr(second + 1);
    if (const std::size_t at = reason.find("{name}"); at != std::string::npos) {
      reason.replace(at, 6, name);
    }
    const std::string out = "case" + std::to_string(serial++) + ".bvh";
    const ProcessResult result = Run({name, value, "take.asf", "take.amc", out});
    SCOPED_TRACE(line);
    if (reason.empty()) {
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_TRUE(Exists(dir.File(out)));
    } else {
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_EQ(result.err,
                "pellwick-convert: " + reason + "\nRun with --help for more information.\n");
      EXPECT_FALSE(Exists(dir.File(out)));
    }
  }
}

TEST_F(OptionsProcess, check_prints_its_figures_and_passes_on_good_output) {
  const ProcessResult result =
      Run({"--check", "--fps", "120", "--scale", "2", "take.asf", "take.amc", "out.bvh"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.rfind(RootPositionNote("take.asf") +
                                 "Check out.bvh: 6 joints, 3 frames: largest rotation difference ",
                             0),
            0u)
      << result.out;
  EXPECT_NE(result.out.find(": passed\n"), std::string::npos) << result.out;
  EXPECT_EQ(LinesWith(result.out, "Check").size(), 1u);
}

TEST_F(OptionsProcess, check_fails_where_the_output_loses_precision) {
  // A y turn this close to 90 degrees is written as exactly 90 (see the
  // conversion check tests): converted, but not within the rounding.
  const ProcessResult result = Run({"--check", "take.asf", "gimbal.amc", "out.bvh"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_NE(result.out.find(": FAILED at neck, frame 3, rotation 0.01"), std::string::npos)
      << result.out;
  EXPECT_TRUE(Exists(dir.File("out.bvh")));
}

// A motion whose root comes second in its first block: refused with the
// hint, read with --tolerant (with its warnings) to the mended file's
// bytes; a legal motion with number text that is no number gets a note
// from --check alone.
TEST_F(OptionsProcess, tolerant_reads_what_the_fixed_rules_refuse_and_check_notes_odd_numbers) {
  dir.Write("small.asf", test::kSmallAsf);
  dir.Write("odd.amc", "1\nlfemur 1 2 3\nroot 1 2 3 4 5 6\nltibia nan\n");
  dir.Write("mended.amc", "1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 0\n");
  const ProcessResult refused = Run({"small.asf", "odd.amc", "fixed.bvh"});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("Error:  Invalid AMC format: odd.amc, line 2, frame 1: the frame "
                             "block starts with bone lfemur, but the root must come first; "
                             "pellwick-convert reads such files with --tolerant !\n"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(Exists(dir.File("fixed.bvh")));

  const ProcessResult tolerant = Run({"--tolerant", "small.asf", "odd.amc", "tolerant.bvh"});
  EXPECT_EQ(tolerant.exitCode, 0) << tolerant.err;
  EXPECT_EQ(tolerant.err,
            "warning: odd.amc: frame blocks whose root line is not their first line, read by the "
            "bone names (1 time, at line 3)\n"
            "warning: odd.amc: number text that is no decimal number (such as nan, inf, 0x10, abc "
            "or 12.5.3), read as 0 or as the number it starts with (1 time, at line 4)\n");
  ASSERT_EQ(Run({"small.asf", "mended.amc", "mended.bvh"}).exitCode, 0);
  EXPECT_TRUE(ReadFile(dir.File("tolerant.bvh")) == ReadFile(dir.File("mended.bvh")));

  dir.Write("nan.amc", "1\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nltibia nan\n");
  const ProcessResult checked = Run({"--check", "small.asf", "nan.amc", "checked.bvh"});
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_EQ(checked.err, "");
  EXPECT_EQ(checked.out.rfind("note: nan.amc: number text that is no decimal number (such as nan, "
                              "inf, 0x10, abc or 12.5.3), read as 0 or as the number it starts "
                              "with (1 time, at line 4)\nCheck checked.bvh: ",
                              0),
            0u)
      << checked.out;
  EXPECT_TRUE(ReadFile(dir.File("checked.bvh")) == ReadFile(dir.File("mended.bvh")));
}

// A take numbered from 0 lost its first frame as header, silently: the
// fixed rules refuse it (also with --check), --tolerant reads every frame
// with a warning; a header whose bone lines follow no 0 is refused either
// way.
// A skeleton larger than the limit is refused before it is read; the limit
// is the option's, in megabytes.
TEST_F(OptionsProcess, max_skeleton_size_sets_the_largest_skeleton_read) {
  std::string large = kBranchingAsf;
  const std::size_t at = large.find(":documentation") + std::string(":documentation\n").size();
  large.insert(at, std::string(1500000, 'x') + "\n");  // a documentation line of 1.5 MB
  dir.Write("large.asf", large);
  const ProcessResult refused =
      Run({"--max-skeleton-size", "1", "large.asf", "take.amc", "refused.bvh"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("large.asf: the file holds " + std::to_string(large.size()) +
                             " bytes, more than the 1048576 (1 MB) a skeleton file may hold !"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(Exists(dir.File("refused.bvh")));
  const ProcessResult read = Run({"--max-skeleton-size=2", "large.asf", "take.amc", "read.bvh"});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_TRUE(Exists(dir.File("read.bvh")));
}

TEST_F(OptionsProcess, a_take_numbered_from_0_keeps_its_first_frame_or_is_refused) {
  dir.Write("small.asf", test::kSmallAsf);
  const std::string frame = "root 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1\n";
  dir.Write("zero.amc", ":FULLY-SPECIFIED\n:DEGREES\n0\n" + frame + "1\n" + frame);
  dir.Write("header.amc", ":DEGREES\n" + frame + "1\n" + frame);
  const std::string refusal =
      "Error:  Invalid AMC format: zero.amc, line 4: the line gives values for the root in the "
      "header, before the first frame-number line; line 3 gives 0, which is no frame number (1 "
      "or more)";
  const std::string hint = "; pellwick-convert reads such files with --tolerant !\n";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;     // the start of stderr
    std::string frames;  // the BVH's frame count line, or empty when none is written
  } cases[] = {
      {{"small.asf", "zero.amc", "a.bvh"}, 1, refusal + hint, ""},
      {{"--check", "small.asf", "zero.amc", "b.bvh"}, 1, refusal + hint, ""},
      {{"--tolerant", "small.asf", "zero.amc", "c.bvh"},
       0,
       "warning: zero.amc: a first frame numbered 0, read as a frame (1 time, at line 3)\n",
       "Frames: 2"},
      {{"small.asf", "header.amc", "d.bvh"},
       1,
       "Error:  Invalid AMC format: header.amc, line 2: the line gives values for the root in the "
       "header, before the first frame-number line !\n",
       ""},
      {{"--tolerant", "small.asf", "header.amc", "e.bvh"},
       1,
       "Error:  Invalid AMC format: header.amc, line 2: the line gives values for the root in the "
       "header, before the first frame-number line !\n",
       ""},
  };
  for (const Case& c : cases) {
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
    const std::string bvh = dir.File(c.args.back());
    EXPECT_EQ(Exists(bvh), !c.frames.empty());
    if (!c.frames.empty()) {
      EXPECT_EQ(LinesWith(ReadFile(bvh), "Frames:"), std::vector{c.frames});
    }
  }
}

// Messages that named no place, or a wrong one: a scaled number beyond the
// range names the file, the frame and the bone; a file of NUL bytes is no
// empty file.
TEST_F(OptionsProcess, refusals_name_the_file_and_the_place) {
  std::string farAsf = test::kSmallAsf;
  farAsf.replace(farAsf.find("length 7"), 8, "length 1e303");
  dir.Write("far.asf", farAsf);
  dir.Write("small.asf", test::kSmallAsf);
  dir.Write("small.amc", test::SmallAmc(3));
  std::string farAmc = test::SmallAmc(3);
  farAmc.replace(farAmc.find("root 1 2 3", farAmc.find("\n2\n")), 10, "root 1 -2e303 3");
  dir.Write("far.amc", farAmc);
  dir.Write("zeros.bin", std::string(100000, '\0'));
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the first line of stderr
  } cases[] = {
      {{"--scale", "1e6", "far.asf", "small.amc", "a.bvh"},
       "Error:  Offset beyond the number range after scaling: a.bvh: the vector of bone lfemur "
       "times the scale 1e+06 !"},
      {{"--scale", "1e6", "small.asf", "far.amc", "b.bvh"},
       "Error:  Root translation beyond the number range after scaling: b.bvh, frame 2: the root's "
       "ty value -2e+303 times the scale 1e+06 !"},
      // The edited take counts the frames it writes: the rest frame comes first.
      {{"--scale", "1e6", "--rest-frame", "small.asf", "far.amc", "g.bvh"},
       "Error:  Root translation beyond the number range after scaling: frame 3 of the written "
       "take: the root's ty value -2e+303 times the scale 1e+06 !"},
      {{"--scale", "1e6", "--rest-frame", "far.asf", "small.amc", "h.bvh"},
       "Error:  Offset beyond the number range after scaling: the OFFSET of joint ltibia times the "
       "scale 1e+06 !"},
      {{"zeros.bin", "small.amc", "c.bvh"},
       "Error:  Invalid ASF Hierarchy format: zeros.bin: the file holds NUL bytes, so it is no "
       "text "
       "file !"},
      {{"--tolerant", "zeros.bin", "small.amc", "d.bvh"},
       "Error:  Invalid ASF Hierarchy format: zeros.bin: the file holds NUL bytes, so it is no "
       "text "
       "file !"},
      {{"small.asf", "zeros.bin", "e.bvh"},
       "Error:  Invalid AMC format: zeros.bin: the file holds NUL bytes, so it is no text file !"},
      {{"--tolerant", "small.asf", "zeros.bin", "f.bvh"},
       "Error:  Invalid AMC format: zeros.bin: the file holds NUL bytes, so it is no text file !"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.err);
    EXPECT_FALSE(Exists(dir.File(c.args.back())));
  }
}

TEST_F(OptionsProcess, batch_check_prints_a_line_per_set_before_the_summary) {
  dir.Write("list_asf.txt", "take.asf\ntake.asf\n");
  dir.Write("list_amc.txt", "take.amc\ngimbal.amc\n");
  dir.Write("list_bvh.txt", "a.bvh\nb.bvh\n");
  const ProcessResult result =
      Run({"--check", "-j", "2", "--batch", "list_asf.txt", "list_amc.txt", "list_bvh.txt"});
  EXPECT_EQ(result.exitCode, 3);
  std::vector<std::string> lines = LinesWith(result.out, "");
  // Each set's check line comes after the note on the root position.
  ASSERT_EQ(lines.size(), 5u) << result.out;
  EXPECT_EQ(lines[0] + "\n", RootPositionNote("take.asf"));
  EXPECT_EQ(lines[2] + "\n", RootPositionNote("take.asf"));
  lines.erase(lines.begin() + 2);
  lines.erase(lines.begin());
  EXPECT_EQ(lines[0].rfind("Check a.bvh: ", 0), 0u);
  EXPECT_NE(lines[0].find(": passed"), std::string::npos);
  EXPECT_EQ(lines[1].rfind("Check b.bvh: ", 0), 0u);
  EXPECT_NE(lines[1].find(": FAILED at neck"), std::string::npos);
  EXPECT_EQ(lines[2].rfind("2/2 converted using ", 0), 0u);
}

TEST_F(OptionsProcess, preview_draws_a_sheet_and_never_replaces_a_file) {
#ifndef PELLWICK_TEST_PREVIEW
  GTEST_SKIP() << "built without Qt";
#endif
  const ProcessResult drawn = Run({"--preview", "take.png", "take.asf", "take.amc", "out.bvh"});
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_EQ(drawn.err, "");
  EXPECT_EQ(PngSize(ReadFile(dir.File("take.png"))), std::make_pair(1440, 510));

  dir.Write("taken.png", "keep");
  const ProcessResult declined = Run({"--preview", "taken.png", "take.asf", "take.amc", "new.bvh"});
  EXPECT_EQ(declined.exitCode, 1);
  EXPECT_NE(declined.err.find("taken.png already exists"), std::string::npos) << declined.err;
  EXPECT_EQ(ReadFile(dir.File("taken.png")), "keep");
  EXPECT_FALSE(Exists(dir.File("new.bvh")));

  const ProcessResult unwritable =
      Run({"--preview", "absent/sheet.png", "take.asf", "take.amc", "third.bvh"});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("Preview not written: cannot write absent/sheet.png"),
            std::string::npos)
      << unwritable.err;
}

}  // namespace
}  // namespace pellwick::test

namespace pellwick::test {
namespace {

// The picture is written like the BVH file: when its write fails (here at a
// file size limit that the BVH file fits under), the failure is reported,
// nothing is left under the picture's name or a hidden one, and a run
// without the limit then draws it.
TEST_F(OptionsProcess, a_preview_that_cannot_be_written_leaves_nothing) {
#ifndef PELLWICK_TEST_PREVIEW
  GTEST_SKIP() << "built without Qt";
#endif
  const rlim_t bytes = 4096;
  const ProcessResult limited = RunProcess(
      kConverter, {"--preview", "take.png", "take.asf", "take.amc", "out.bvh"}, dir.path(), [&] {
        signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
      });
  ASSERT_LT(Bvh().size(), bytes);
  EXPECT_EQ(limited.signal, 0);
  EXPECT_EQ(limited.exitCode, 1);
  EXPECT_NE(limited.err.find("Preview not written: cannot write take.png: File too large"),
            std::string::npos)
      << limited.err;
  EXPECT_EQ(ListDir(dir.path()),
            (std::vector<std::string>{"gimbal.amc", "out.bvh", "take.amc", "take.asf"}));

  const ProcessResult again = Run({"--preview", "take.png", "take.asf", "take.amc", "new.bvh"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(PngSize(ReadFile(dir.File("take.png"))), std::make_pair(1440, 510));
}

}  // namespace
}  // namespace pellwick::test
