// pellwick-convert run as a process on input whose bytes could drive a
// terminal: names, number text, paths and option values holding ESC
// sequences, BEL, CR, LF, DEL, C1 controls and invalid UTF-8. Messages show
// them quoted ("\x1B"); the BVH file keeps the bone names' bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "process.h"
#include "small_take.h"
#include "test_support.h"
#include "testing/fixture_texts.h"

namespace pellwick::test {
namespace {

const std::string kConverter = ConverterUnderTest(PELLWICK_CONVERT_PATH);

// A hostile text and how messages show it.
struct Hostile {
  std::string raw;
  std::string shown;
};

// Bone names: tokens without blanks, in lower case as the skeleton reader
// keeps them.
const std::vector<Hostile> kNames = {
    {"\x1b]0;pwned\aevil", "\\x1B]0;pwned\\x07evil"},  // sets the window title
    {"a\177b", "a\\x7Fb"},                             // DEL
    {"\23331m", "\\x9B31m"},                           // C1 CSI, a raw byte
    {"\xc2\23331m", "\\xC2\\x9B31m"},                  // C1 CSI in UTF-8
    {"lone\xc3", "lone\\xC3"},                         // a cut sequence
    {"over\xc0\x80long", "over\\xC0\\x80long"},        // an overlong NUL
    {"zo\xc3\xab", "zo\xc3\xab"},                      // valid UTF-8: as it is
    {"back\\xslash", "back\\x5Cxslash"},               // a backslash before x
    {"back\\slash", "back\\slash"},                    // any other backslash
};

// The bytes of text that could drive a terminal: the control bytes but LF
// and TAB (and CR, ESC when allowed), DEL and the C1 bytes. Empty when none.
std::string DrivingBytes(const std::string& text, const std::string& allowed = "") {
  std::string found;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool control = byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte <= 0x9f);
    if (control && c != '\n' && c != '\t' && allowed.find(c) == std::string::npos) found += c;
  }
  return found;
}

// A skeleton of the root and one bone `name` (rx), its motion of one frame
// with bone line `line`.
std::string Skeleton(const std::string& name) {
  return fixture::SkeletonText{
      .name = "hostile",
      .length = "0.45",
      .documentation = "test skeleton",
      .bones = {{name, "root", "0 -1 0", "7", "0 0 20 XYZ", "rx", {"(-10.0 170.0)"}}},
  }
      .Text();
}
std::string Motion(const std::string& line) {
  return fixture::MotionText(1, {"root 1 2 3 10 20 30", line});
}

class MessagesProcess : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& args) const {
    return RunProcess(kConverter, args, dir.path());
  }

  TempDir dir;
};

TEST_F(MessagesProcess, bone_names_are_quoted_in_messages_and_kept_in_the_bvh) {
  int n = 0;
  for (const Hostile& name : kNames) {
    SCOPED_TRACE(name.shown);
    const std::string set = std::to_string(++n);
    dir.Write(set + ".asf", Skeleton(name.raw));
    dir.Write(set + ".amc", Motion(name.raw + " 45"));
    dir.Write(set + "bad.amc", Motion(name.raw + " 45 46"));

    const ProcessResult good = Run({set + ".asf", set + ".amc", set + ".bvh"});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_NE(ReadFile(dir.File(set + ".bvh")).find("\tJOINT " + name.raw + "\r\n"),
              std::string::npos);

    const ProcessResult bad = Run({set + ".asf", set + "bad.amc", set + "bad.bvh"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err.rfind("Error:  Invalid AMC format: " + set + "bad.amc, line 5", 0), 0u)
        << bad.err;
    EXPECT_NE(bad.err.find(": bone " + name.shown + " has 1 channel (rx), but the line gives it 2"),
              std::string::npos)
        << bad.err;
    EXPECT_EQ(DrivingBytes(bad.err), "");
  }
}

TEST_F(MessagesProcess, the_title_setting_motion_line_is_shown_quoted) {
  dir.Write("small.asf", kSmallAsf);
  dir.Write("esc.amc",
            ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\n\033]0;PWNED\007evil 1 2 3\n");
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--tolerant"}}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"small.asf", "esc.amc", "esc.bvh"});
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("bone \\x1B]0;pwned\\x07evil, which the skeleton does not have"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(DrivingBytes(result.err), "");
  }
}

TEST_F(MessagesProcess, number_text_is_quoted) {
  dir.Write("l.asf", Skeleton("bone"));
  std::string asf = ReadFile(dir.File("l.asf"));
  asf.replace(asf.find("length 7"), 8, "length 1e999\x1b[2J\r\x1b[1A");
  dir.Write("l.asf", asf);
  dir.Write("l.amc", Motion("bone 45"));
  const ProcessResult result = Run({"l.asf", "l.amc", "l.bvh"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("has \"length 1e999\\x1B[2J\\x0D\\x1B[1A\", beyond the number range"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(DrivingBytes(result.err), "");
}

// Paths are the user's bytes as well: in the error lines, the warnings, the
// notes and the check line on standard output, the declining line, and the
// progress line.
TEST_F(MessagesProcess, paths_are_quoted_wherever_a_message_names_them) {
  const std::string name = "t\x1b]0;x\x07\r\n\x9b";
  const std::string shown = "t\\x1B]0;x\\x07\\x0D\\x0A\\x9B";
  dir.Write("small.asf", kSmallAsf);
  // A junk number: a warning with --tolerant, a note with --check.
  dir.Write(name + ".amc",
            fixture::MotionText(2, {"root 1 2 3 10 20 30", "lfemur -10 5 abc", "ltibia 45"}));

  const ProcessResult missing = Run({name + ".asf", name + ".amc", name + ".bvh"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err.substr(0, missing.err.find('\n')),
            "Error: Can not open file " + shown + ".asf !");
  EXPECT_EQ(DrivingBytes(missing.err), "");

  const ProcessResult checked =
      Run({"--check", "--tolerant", "small.asf", name + ".amc", name + ".bvh"});
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_EQ(checked.err.rfind("warning: " + shown + ".amc: number text that is no decimal", 0), 0u)
      << checked.err;
  EXPECT_EQ(checked.out.rfind("note: " + shown + ".amc: number text that is no decimal", 0), 0u)
      << checked.out;
  EXPECT_NE(checked.out.find("\nCheck " + shown + ".bvh: 4 joints"), std::string::npos)
      << checked.out;
  EXPECT_EQ(DrivingBytes(checked.err + checked.out), "");
  EXPECT_TRUE(Exists(dir.File(name + ".bvh")));  // written under the name as given

  const ProcessResult declined = Run({"small.asf", name + ".amc", name + ".bvh"});
  EXPECT_EQ(declined.exitCode, 1);
  EXPECT_EQ(declined.err,
            "Not converted: " + shown + ".bvh already exists; nothing was overwritten.\n");

  const ProcessResult terminal =
      RunProcessWithTerminal(kConverter, {"small.asf", name + ".amc", name + "2.bvh"}, dir.path());
  EXPECT_EQ(terminal.exitCode, 0);
  const std::string last = "\r" + shown + "2.bvh: frame 2 of 2\033[K\n";
  EXPECT_EQ(terminal.err.substr(terminal.err.size() - std::min(last.size(), terminal.err.size())),
            last);
  // Only the progress line's own CR and "ESC [K" reach the terminal.
  std::string rest = terminal.err;
  for (std::size_t at; (at = rest.find("\r")) != std::string::npos;) rest.erase(at, 1);
  for (std::size_t at; (at = rest.find("\033[K")) != std::string::npos;) rest.erase(at, 3);
  EXPECT_EQ(DrivingBytes(rest), "");
}

TEST_F(MessagesProcess, list_files_and_their_lines_are_quoted) {
  dir.Write("small.asf", kSmallAsf);
  dir.Write("small.amc", SmallAmc(2));
  // A CR and an ESC inside a line: the path as written, which does not exist.
  dir.Write("list_asf.txt", "small.asf\nsma\rll\x1b[2J.asf\n");
  dir.Write("list_amc.txt", "small.amc\nsmall.amc\n");
  dir.Write("list_bvh.txt", "a.bvh\nb.bvh\n");
  const ProcessResult result =
      Run({"--batch", "-j", "1", "list_asf.txt", "list_amc.txt", "list_bvh.txt"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("Error: Can not open file sma\\x0Dll\\x1B[2J.asf !\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(DrivingBytes(result.err), "");

  // A list whose own name holds an LF (and so cannot be read here).
  const ProcessResult lists =
      Run({"--batch", "list\n\x1b[31masf.txt", "list_amc.txt", "list_bvh.txt"});
  EXPECT_EQ(lists.exitCode, 1);
  EXPECT_EQ(lists.err.substr(0, lists.err.find('\n')),
            "Error: Can not open file list\\x0A\\x1B[31masf.txt !");
  EXPECT_EQ(DrivingBytes(lists.err), "");
}

TEST_F(MessagesProcess, refused_option_values_and_arguments_are_quoted) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the first line of stderr
  };
  const std::vector<Case> cases = {
      {{"--fps", "\x1b[31m12", "a", "b", "c"},
       "pellwick-convert: --fps needs a number of frames per second above 0, not \"\\x1B[31m12\""},
      {{"--offsets=ex\aact", "a", "b", "c"},
       "pellwick-convert: --offsets needs standard or exact, not \"ex\\x07act\""},
      {{"--jobs", "4\xc3", "--batch", "a", "b", "c"},
       "pellwick-convert: --jobs needs a whole number from 1 to 4096, not \"4\\xC3\""},
      {{"--colour\x1b]0;x\x07", "a", "b", "c"},
       "pellwick-convert: The following argument was not expected: --colour\\x1B]0;x\\x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.line);
    EXPECT_EQ(DrivingBytes(result.err), "");
  }
}

}  // namespace
}  // namespace pellwick::test
