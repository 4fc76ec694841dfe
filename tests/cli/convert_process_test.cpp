// pellwick-convert run as a process, the way users and scripts run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "small_take.h"
#include "test_support.h"

namespace pellwick::test {
namespace {

const std::string kConverter = ConverterUnderTest(PELLWICK_CONVERT_PATH);

// root with two children: lfemur (rx ry rz) with ltibia (rx) below it, and
// head without degrees of freedom.
const std::string kAsf = kSmallAsf;

// A motion of `frames` frames whose values depend on shift, so that
// different takes give different BVH files.
std::string Amc(int frames, int shift = 0) {
  std::string text = ":FULLY-SPECIFIED\n:DEGREES\n";
  for (int f = 1; f <= frames; ++f) {
    const std::string a = std::to_string(f + shift);
    text += std::to_string(f) + "\nroot 1 2 " + a + " 10 20 30\nlfemur -" + a + " 5 3\nltibia " +
            a + "\n";
  }
  return text;
}

// A motion that names a bone the skeleton lacks.
constexpr const char* kAmcUnknownBone = ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\ntail 3\n";

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The summary, which must be the last line of out, with its time replaced
// by "T": "C/N converted using S.sss seconds".
std::string SummaryCounts(const std::string& out) {
  const std::string failure = "no summary in: " + out;
  if (out.empty() || out.back() != '\n') return failure;
  const std::size_t begin = out.rfind('\n', out.size() - 2) + 1;  // npos + 1 == 0
  const std::string line = out.substr(begin, out.size() - 1 - begin);
  const std::string middle = " converted using ";
  const std::string tail = " seconds";
  const std::size_t at = line.find(middle);
  if (at == std::string::npos || line.size() < at + middle.size() + tail.size() + 5 ||
      line.compare(line.size() - tail.size(), tail.size(), tail) != 0) {
    return failure;
  }
  const std::string counts = line.substr(0, at);
  const std::string time =
      line.substr(at + middle.size(), line.size() - tail.size() - at - middle.size());
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  };
  const std::size_t slash = counts.find('/');
  const std::size_t point = time.find('.');
  if (slash == std::string::npos || !digits(counts.substr(0, slash)) ||
      !digits(counts.substr(slash + 1)) || point == std::string::npos ||
      !digits(time.substr(0, point)) || time.size() - point != 4 ||
      !digits(time.substr(point + 1))) {
    return failure;
  }
  return counts + middle + "T" + tail;
}

class ConvertProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("tiny.asf", kAsf);
    for (int i = 1; i <= 5; ++i)
      dir.Write(std::string("m").append(std::to_string(i)).append(".amc"), Amc(3, i));
    dir.Write("unknown_bone.amc", kAmcUnknownBone);
  }
  ProcessResult Run(const std::vector<std::string>& args) const {
    return RunProcess(kConverter, args, dir.path());
  }
  ProcessResult Batch(const std::vector<std::string>& asf, const std::vector<std::string>& amc,
                      const std::vector<std::string>& bvh,
                      std::vector<std::string> extra = {}) const {
    dir.Write("list_asf.txt", Lines(asf));
    dir.Write("list_amc.txt", Lines(amc));
    dir.Write("list_bvh.txt", Lines(bvh));
    extra.insert(extra.end(), {"--batch", "list_asf.txt", "list_amc.txt", "list_bvh.txt"});
    return Run(extra);
  }

  TempDir dir;
};

TEST_F(ConvertProcess, single_conversion_writes_the_bvh_file_quietly) {
  const ProcessResult result = Run({"tiny.asf", "m1.amc", "out.bvh"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  const std::string bvh = ReadFile(dir.File("out.bvh"));
  EXPECT_EQ(bvh.rfind("HIERARCHY\r\nROOT hip\r\n", 0), 0u);
  EXPECT_NE(bvh.find("Frames: 3\r\n"), std::string::npos);
}

TEST_F(ConvertProcess, single_conversion_failure_prints_the_core_message) {
  const ProcessResult result = Run({"tiny.asf", "absent.amc", "out.bvh"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind(
                "Error: Can not open file absent.amc !\nThis error is found in common, line ", 0),
            0u)
      << result.err;
  EXPECT_FALSE(Exists(dir.File("out.bvh")));
}

TEST_F(ConvertProcess, existing_output_is_declined_and_left_alone) {
  dir.Write("out.bvh", "keep me");
  // The inputs need not exist: nothing is read for a declined set.
  const ProcessResult result = Run({"absent.asf", "absent.amc", "out.bvh"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Not converted: out.bvh already exists; nothing was overwritten.\n");
  EXPECT_EQ(ReadFile(dir.File("out.bvh")), "keep me");
}

TEST_F(ConvertProcess, batch_pairs_lines_up_to_the_shortest_list) {
  const ProcessResult result = Batch({"tiny.asf", "tiny.asf", "tiny.asf"},
                                     {"m1.amc", "m2.amc", "m3.amc", "m4.amc", "m5.amc"},
                                     {"b1.bvh", "b2.bvh", "b3.bvh", "b4.bvh"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(SummaryCounts(result.out), "3/3 converted using T seconds");
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "summary is the only line";
  EXPECT_EQ(result.err, "");
  // Line n of each list forms set n.
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "b" + std::to_string(i) + ".bvh";
    RunProcess(kConverter, {"tiny.asf", "m" + std::to_string(i) + ".amc", "single_" + name},
               dir.path());
    EXPECT_EQ(ReadFile(dir.File(name)), ReadFile(dir.File("single_" + name))) << name;
  }
  EXPECT_FALSE(Exists(dir.File("b4.bvh")));
}

// Lists saved by editors that start files with a byte order mark: the mark
// is not part of the first path.
TEST_F(ConvertProcess, a_byte_order_mark_starts_no_path) {
  const std::string bom = "\xEF\xBB\xBF";
  dir.Write("list_asf.txt", bom + Lines({"tiny.asf", "tiny.asf"}));
  dir.Write("list_amc.txt", bom + Lines({"m1.amc", "m2.amc"}));
  dir.Write("list_bvh.txt", bom + Lines({"b1.bvh", "b2.bvh"}));
  const ProcessResult result = Run({"--batch", "list_asf.txt", "list_amc.txt", "list_bvh.txt"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(SummaryCounts(result.out), "2/2 converted using T seconds");
  EXPECT_TRUE(Exists(dir.File("b1.bvh")));
  EXPECT_FALSE(Exists(dir.File(bom + "b1.bvh")));
}

// Lists as they are made on Windows (PowerShell 5.1 writes UTF-16 with a
// mark, editors UTF-8 with or without one), with a folder and names
// outside ASCII: each form converts every set.
TEST_F(ConvertProcess, lists_in_utf8_and_utf16_convert_alike) {
  const std::string folder = "Zo\u00EB \u8D70";
  ASSERT_TRUE(std::filesystem::create_directory(dir.File(folder)));
  dir.Write(folder + "/tiny.asf", kAsf);
  dir.Write(folder + "/m\U0001F600.amc", Amc(3, 1));
  // The same lists as UTF-8 and as UTF-16 (u"" literals).
  const std::string asf = folder + "/tiny.asf\r\n";
  const std::string amc = folder + "/m\U0001F600.amc\r\n";
  const std::u16string folder16 = u"Zo\u00EB \u8D70";
  const std::u16string asf16 = folder16 + u"/tiny.asf\r\n";
  const std::u16string amc16 = folder16 + u"/m\U0001F600.amc\r\n";
  struct Case {
    const char* name;
    bool utf16, bigEndian;
    std::string mark;
  } cases[] = {
      {"utf8", false, false, ""},
      {"utf8-mark", false, false, "\xEF\xBB\xBF"},
      {"utf16le", true, false, ""},
      {"utf16be", true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name(c.name);
    const std::string bvh = folder + "/" + name + "-\u00EB.bvh";
    const std::u16string bvh16 =
        folder16 + u"/" + std::u16string(name.begin(), name.end()) + u"-\u00EB.bvh";
    const auto list = [&](const std::string& utf8, const std::u16string& utf16) {
      return c.utf16 ? test::Utf16WithMark(utf16, c.bigEndian) : c.mark + utf8;
    };
    dir.Write("list_asf.txt", list(asf, asf16));
    dir.Write("list_amc.txt", list(amc, amc16));
    dir.Write("list_bvh.txt", list(bvh, bvh16));
    const ProcessResult result = Run({"--batch", "list_asf.txt", "list_amc.txt", "list_bvh.txt"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(SummaryCounts(result.out), "1/1 converted using T seconds");
    EXPECT_EQ(ReadFile(dir.File(bvh)).rfind("HIERARCHY\r\n", 0), 0u);
  }
}

// A line too long to be a path fails its own set with a message that names
// the list and the line; every later set keeps its own lines.
TEST_F(ConvertProcess, an_overlong_list_line_fails_only_its_set) {
  const std::string longLine(5000, 'x');
  const ProcessResult result =
      Batch({longLine, "tiny.asf", "tiny.asf"}, {"m1.amc", "m2.amc", "m3.amc"},
            {"b1.bvh", "b2.bvh", "b3.bvh"}, {"-j", "2"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(SummaryCounts(result.out), "2/3 converted using T seconds");
  EXPECT_EQ(result.err,
            "Error:  Invalid list file: line 1 of list_asf.txt is longer than 4095 characters !\n");
  EXPECT_FALSE(Exists(dir.File("b1.bvh")));
  RunProcess(kConverter, {"tiny.asf", "m3.amc", "single.bvh"}, dir.path());
  EXPECT_EQ(ReadFile(dir.File("b3.bvh")), ReadFile(dir.File("single.bvh")));
}

TEST_F(ConvertProcess, missing_list_is_named_once_and_nothing_converts) {
  const std::vector<std::string> names = {"list_asf.txt", "list_amc.txt", "list_bvh.txt"};
  for (const std::string& missing : names) {
    SCOPED_TRACE(missing);
    std::vector<std::string> args = {"--batch"};
    for (const std::string& name : names) {
      const bool present = name != missing;
      if (present)
        dir.Write(name, Lines({name == "list_asf.txt"   ? "tiny.asf"
                               : name == "list_amc.txt" ? "m1.amc"
                                                        : "b1.bvh"}));
      args.push_back(present ? name : "absent_" + name);
    }
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(SummaryCounts(result.out), "0/0 converted using T seconds");
    EXPECT_EQ(result.err.rfind("Error: Can not open file absent_" + missing +
                                   " !\nThis error is found in common, line ",
                               0),
              0u)
        << result.err;
    EXPECT_EQ(result.err.find("Error:", 1), std::string::npos) << "one message only";
    EXPECT_FALSE(Exists(dir.File("b1.bvh")));
  }
}

TEST_F(ConvertProcess, failing_set_does_not_stop_the_batch) {
  const ProcessResult result = Batch({"tiny.asf", "tiny.asf", "tiny.asf", "tiny.asf"},
                                     {"m1.amc", "absent.amc", "unknown_bone.amc", "m4.amc"},
                                     {"b1.bvh", "b2.bvh", "b3.bvh", "b4.bvh"}, {"-j", "1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(SummaryCounts(result.out), "2/4 converted using T seconds");
  EXPECT_TRUE(Exists(dir.File("b1.bvh")));
  EXPECT_FALSE(Exists(dir.File("b2.bvh")));
  EXPECT_FALSE(Exists(dir.File("b3.bvh")));
  EXPECT_TRUE(Exists(dir.File("b4.bvh")));
  const std::size_t absent = result.err.find("Error: Can not open file absent.amc !\n");
  const std::size_t format = result.err.find("Error:", absent + 1);
  EXPECT_NE(absent, std::string::npos) << result.err;
  EXPECT_NE(format, std::string::npos) << "the unknown bone is reported too: " << result.err;
}

TEST_F(ConvertProcess, batch_declines_existing_outputs) {
  dir.Write("b2.bvh", "keep me");
  const ProcessResult result =
      Batch({"tiny.asf", "tiny.asf", "tiny.asf"}, {"m1.amc", "m2.amc", "m3.amc"},
            {"b1.bvh", "b2.bvh", "b3.bvh"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(SummaryCounts(result.out), "2/3 converted using T seconds");
  EXPECT_EQ(result.err, "Not converted: b2.bvh already exists; nothing was overwritten.\n");
  EXPECT_EQ(ReadFile(dir.File("b2.bvh")), "keep me");

  // Running the same batch again converts nothing and changes nothing.
  const std::string first = ReadFile(dir.File("b1.bvh"));
  const ProcessResult again = Run({"--batch", "list_asf.txt", "list_amc.txt", "list_bvh.txt"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(SummaryCounts(again.out), "0/3 converted using T seconds");
  EXPECT_EQ(ReadFile(dir.File("b1.bvh")), first);
}

TEST_F(ConvertProcess, paths_in_lists_are_used_exactly_as_written) {
  // A trailing blank is part of the name.
  const ProcessResult result = Batch({"tiny.asf"}, {"m1.amc"}, {"b1.bvh "});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(Exists(dir.File("b1.bvh ")));
  EXPECT_FALSE(Exists(dir.File("b1.bvh")));
}

// Twelve sets with every kind of outcome, including two sets writing the
// same output and a set reading a file an earlier set writes.
TEST_F(ConvertProcess, jobs_give_the_same_files_and_summary_as_one_job) {
  std::vector<std::string> asf, amc, bvh;
  for (int i = 1; i <= 12; ++i) {
    asf.push_back("tiny.asf");
    amc.push_back("m" + std::to_string(1 + i % 5) + ".amc");
    bvh.push_back("out/b" + std::to_string(i) + ".bvh");
  }
  amc[3] = "absent.amc";
  amc[6] = "unknown_bone.amc";
  bvh[8] = bvh[2];               // the later one is declined
  amc[10] = bvh[1];              // reads the output of set 2: no motion, fails
  bvh[11] = "out/existing.bvh";  // declined

  ProcessResult results[2];
  std::vector<std::string> files[2];
  const char* jobs[2] = {"1", "4"};
  for (int run = 0; run < 2; ++run) {
    std::system(("rm -rf '" + dir.File("out") + "' && mkdir '" + dir.File("out") + "'").c_str());
    dir.Write("out/existing.bvh", "keep me");
    results[run] = Batch(asf, amc, bvh, {"-j", jobs[run]});
    for (const std::string& name : ListDir(dir.File("out"))) {
      files[run].push_back(name + ":" + ReadFile(dir.File("out/" + name)));
    }
  }
  EXPECT_EQ(SummaryCounts(results[0].out), "7/12 converted using T seconds");
  EXPECT_EQ(SummaryCounts(results[1].out), SummaryCounts(results[0].out));
  EXPECT_EQ(results[1].exitCode, results[0].exitCode);
  // Messages come in set order, one set's block after the other.
  EXPECT_EQ(results[1].err, results[0].err);
  ASSERT_EQ(files[0].size(), 8u);  // seven written and the one kept
  EXPECT_TRUE(files[1] == files[0]) << "outputs differ between -j 1 and -j 4";
}

struct ExitCase {
  std::vector<std::string> args;
  int exitCode;
  const char* stdoutHas;  // nullptr: stdout stays empty
};

TEST_F(ConvertProcess, exit_status_of_command_lines) {
  dir.Write("exists.bvh", "");
  const std::vector<ExitCase> cases = {
      {{"tiny.asf", "m1.amc", "ok.bvh"}, 0, nullptr},
      {{"tiny.asf", "unknown_bone.amc", "bad.bvh"}, 1, nullptr},
      {{"tiny.asf", "m1.amc", "exists.bvh"}, 1, nullptr},
      {{}, 2, nullptr},
      {{"tiny.asf", "m1.amc"}, 2, nullptr},
      {{"tiny.asf", "m1.amc", "a.bvh", "b.bvh"}, 2, nullptr},
      {{"--batch", "list_asf.txt"}, 2, nullptr},
      {{"-j", "0", "tiny.asf", "m1.amc", "c.bvh"}, 2, nullptr},
      {{"--jobs", "many", "tiny.asf", "m1.amc", "c.bvh"}, 2, nullptr},
      {{"--no-such-option", "tiny.asf", "m1.amc", "c.bvh"}, 2, nullptr},
      {{"--help"}, 0, "--batch"},
      {{"--version"}, 0, "1.0.0.1"},
  };
  for (const ExitCase& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.stdoutHas == nullptr) {
      EXPECT_EQ(result.out, "");
    } else {
      EXPECT_NE(result.out.find(c.stdoutHas), std::string::npos) << result.out;
    }
    if (c.exitCode == 2) {
      EXPECT_NE(result.err, "");
    }
  }
  EXPECT_FALSE(Exists(dir.File("c.bvh")));
}

TEST_F(ConvertProcess, no_progress_when_stderr_is_not_a_terminal) {
  const ProcessResult single = Run({"tiny.asf", "m1.amc", "s.bvh"});
  const ProcessResult batch =
      Batch({"tiny.asf", "tiny.asf"}, {"m1.amc", "m2.amc"}, {"b1.bvh", "b2.bvh"});
  EXPECT_EQ(single.err, "");
  EXPECT_EQ(batch.err, "");
}

TEST(ConvertTerminal, progress_line_shows_the_numbers_in_place) {
  TempDir dir;
  dir.Write("tiny.asf", kAsf);
  dir.Write("m.amc", Amc(3));
  dir.Write("list_asf.txt", "tiny.asf\ntiny.asf\n");
  dir.Write("list_amc.txt", "m.amc\nm.amc\n");
  dir.Write("list_bvh.txt", "b1.bvh\nb2.bvh\n");
  const ProcessResult result = RunProcessWithTerminal(
      kConverter, {"--batch", "-j", "1", "list_asf.txt", "list_amc.txt", "list_bvh.txt"},
      dir.path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(SummaryCounts(result.out), "2/2 converted using T seconds");
  // The line is redrawn in place and ends with the newest text.
  EXPECT_EQ(result.err.rfind("\rfile 1/", 0), 0u) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line only";
  const std::string last = "\rfile 2/2 b2.bvh: frame 3 of 3\033[K\n";
  ASSERT_GE(result.err.size(), last.size());
  EXPECT_EQ(result.err.substr(result.err.size() - last.size()), last);

  const ProcessResult single =
      RunProcessWithTerminal(kConverter, {"tiny.asf", "m.amc", "s.bvh"}, dir.path());
  EXPECT_EQ(single.err.rfind("\rs.bvh: reading tiny.asf", 0), 0u) << single.err;
  EXPECT_NE(single.err.find("\rs.bvh: frame 3 of 3\033[K\n"), std::string::npos);

  const ProcessResult quiet =
      RunProcessWithTerminal(kConverter, {"--quiet", "tiny.asf", "m.amc", "q.bvh"}, dir.path());
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");
}

// A motion of `frames` frames numbered from `first`, with the frames from
// gapAt on numbered `gap` higher.
std::string NumberedAmc(int frames, int first, int gapAt = 0, int gap = 0) {
  std::string text = ":FULLY-SPECIFIED\n:DEGREES\n";
  for (int f = 1; f <= frames; ++f) {
    const int number = first + f - 1 + (gapAt != 0 && f >= gapAt ? gap : 0);
    text += std::to_string(number) + "\nroot 1 2 " + std::to_string(f % 50) +
            " 10 20 30\nlfemur -5 5 3\nltibia 7\n";
  }
  return text;
}

// On a terminal every conversion shows its numbers on one line and writes
// the file a quiet run writes: through the one pass (numbered from 1 or
// from anywhere) and through the three stages (tolerant reading, numbers
// with a gap, which the one pass declines).
TEST(ConvertTerminal, the_line_counts_frames_on_every_path_and_the_file_is_the_quiet_one) {
  struct Case {
    const char* name;
    std::string amc;
    std::vector<std::string> options;
    const char* last;  // the text the line ends with
  };
  const std::vector<Case> cases = {
      {"numbered from 1", NumberedAmc(3, 1), {}, "s.bvh: frame 3 of 3"},
      {"a long take", NumberedAmc(5000, 1), {}, "s.bvh: frame 5000 of 5000"},
      {"numbered from 6813", NumberedAmc(300, 6813), {}, "s.bvh: frame 300 of 300"},
      {"a gap after the first batch", NumberedAmc(300, 1, 200, 9), {}, "s.bvh: frame 300 of 300"},
      {"tolerant", NumberedAmc(70, 1), {"--tolerant"}, "s.bvh: frame 70 of 70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("tiny.asf", kAsf);
    dir.Write("m.amc", c.amc);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"tiny.asf", "m.amc", "s.bvh"});
    const ProcessResult shown = RunProcessWithTerminal(kConverter, args, dir.path());
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.err.rfind("\rs.bvh: reading tiny.asf\033[K", 0), 0u) << shown.err;
    const std::string end = "\r" + std::string(c.last) + "\033[K\n";
    ASSERT_GE(shown.err.size(), end.size());
    EXPECT_EQ(shown.err.substr(shown.err.size() - end.size()), end) << shown.err;
    EXPECT_EQ(shown.err.find('\n'), shown.err.size() - 1) << "one line only";
    args.back() = "q.bvh";
    args.insert(args.begin(), "--quiet");
    const ProcessResult quiet = RunProcessWithTerminal(kConverter, args, dir.path());
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(ReadFile(dir.File("s.bvh")) == ReadFile(dir.File("q.bvh")));
  }
}

TEST(ConvertTerminal, messages_are_printed_above_the_progress_line) {
  TempDir dir;
  dir.Write("tiny.asf", kAsf);
  dir.Write("m.amc", Amc(3));
  const ProcessResult result =
      RunProcessWithTerminal(kConverter, {"tiny.asf", "absent.amc", "s.bvh"}, dir.path());
  EXPECT_EQ(result.exitCode, 1);
  // The progress line is ended before the message, which stands whole on
  // its own lines.
  const std::size_t message = result.err.find("Error: Can not open file absent.amc !\n");
  ASSERT_NE(message, std::string::npos) << result.err;
  EXPECT_EQ(result.err.substr(0, message), "\rs.bvh: reading tiny.asf\033[K\n");
}

}  // namespace
}  // namespace pellwick::test
