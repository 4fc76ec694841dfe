// The tolerant reading of motions: what it reads that the fixed rules
// refuse gives exactly the BVH of the same file mended by hand; a file the
// fixed rules read gives the same bytes either way; what it accepts and
// what looks suspicious is reported once per file and kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "fuzz/fuzz_skeleton.h"
#include "model/mocap_model.h"
#include "small_take.h"
#include "test_support.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

using test::Capture;
using test::TempDir;

constexpr std::string_view kHint = "; pellwick-convert reads such files with --tolerant";

struct Converted {
  bool ok = false;
  std::string bvh;
  std::vector<std::string> errors;    // the failure texts
  std::vector<std::string> warnings;  // the warning texts
};

Converted Convert(const std::string& asf, const std::string& amc, bool tolerant) {
  Converted result;
  ConversionOptions options;
  options.tolerant = tolerant;
  const ConversionResult converted =
      ConvertText(asf, amc, result.bvh, options, {.asf = "s.asf", .amc = "m.amc", .bvh = "o.bvh"});
  result.ok = converted.converted();
  for (const Diagnostic& d : converted.diagnostics) {
    (d.warning ? result.warnings : result.errors).push_back(d.TextWithHint(kTolerantHint));
  }
  return result;
}

// Each fixture (its frames written by hand) against the same file mended by
// hand: the fixed rules refuse the fixture with the hint, the tolerant
// reading reads it to the mended file's BVH, with its warnings.
TEST(amc_tolerant, fixtures_read_as_their_mended_files) {
  const std::string header = "#!OML:ASF small.asf\n:FULLY-SPECIFIED\n:DEGREES\n";
  struct Pair {
    const char* what;
    std::string fixture;
    std::string mended;
    std::string refusal;                // the fixed rules' first line, from "m.amc"
    std::vector<std::string> warnings;  // the tolerant reading's
  } pairs[] = {
      {"root in the middle of its blocks",
       header + "1\nlfemur 1 2 3\nroot 1 2 3 10 20 30\nltibia 4\nhead\n" +
           "2\nltibia 5\nlfemur 4 5 6\nroot 2 2 3 11 21 31\n" +
           "3\nroot 3 2 3 12 22 32\nlfemur 7 8 9\nltibia 6\n",
       header + "1\nroot 1 2 3 10 20 30\nlfemur 1 2 3\nltibia 4\nhead\n" +
           "2\nroot 2 2 3 11 21 31\nltibia 5\nlfemur 4 5 6\n" +
           "3\nroot 3 2 3 12 22 32\nlfemur 7 8 9\nltibia 6\n",
       "m.amc, line 5, frame 1: the frame block starts with bone lfemur, but the root must come "
       "first",
       {"warning: m.amc: frame blocks whose root line is not their first line, read by the bone "
        "names (2 times, first at line 6)\n"}},
      {"all-zero values for a bone without degrees of freedom",
       header + "1\nroot 1 2 3 10 20 30\nhead 0 0 0\nlfemur 1 2 3\nltibia 4\n" +
           "2\nroot 2 2 3 11 21 31\nlfemur 4 5 6\nltibia 5\nhead\t0.000 -0\r\n",
       header + "1\nroot 1 2 3 10 20 30\nhead\nlfemur 1 2 3\nltibia 4\n" +
           "2\nroot 2 2 3 11 21 31\nlfemur 4 5 6\nltibia 5\n",
       "m.amc, line 6, frame 1: bone head has no degrees of freedom, but the line gives it 3 "
       "values",
       {"warning: m.amc: values for bones without degrees of freedom, all zero, dropped (2 times, "
        "first at line 6)\n"}},
      {"both, with a root that is last",
       header + "1\nhead 0\nlfemur 1 2 3\nltibia 4\nroot 1 2 3 10 20 30\n",
       header + "1\nroot 1 2 3 10 20 30\nlfemur 1 2 3\nltibia 4\n",
       "m.amc, line 5, frame 1: the frame block starts with bone head, but the root must come "
       "first",
       {"warning: m.amc: frame blocks whose root line is not their first line, read by the bone "
        "names (1 time, at line 8)\n",
        "warning: m.amc: values for bones without degrees of freedom, all zero, dropped (1 time, "
        "at line 5)\n"}},
      // The block numbered 0 is the first frame; one numbered 0 that holds
      // no line is none.
      {"a take numbered from 0",
       header + "0\n" + test::SmallFrame(1).substr(2) + test::SmallFrame(1) + test::SmallFrame(2),
       header + test::SmallFrame(1) + test::SmallFrame(2) + test::SmallFrame(3),
       "m.amc, line 5: the line gives values for the root in the header, before the first "
       "frame-number line; line 4 gives 0, which is no frame number (1 or more)",
       {"warning: m.amc: a first frame numbered 0, read as a frame (1 time, at line 4)\n"}},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.what);
    const Converted mended = Convert(test::kSmallAsf, pair.mended, false);
    ASSERT_TRUE(mended.ok);
    const Converted fixed = Convert(test::kSmallAsf, pair.fixture, false);
    EXPECT_FALSE(fixed.ok);
    ASSERT_EQ(fixed.errors.size(), 1u);
    EXPECT_EQ(fixed.errors[0].substr(0, fixed.errors[0].find('\n')),
              "Error:  Invalid AMC format: " + pair.refusal + std::string(kHint) + " !");
    const Converted tolerant = Convert(test::kSmallAsf, pair.fixture, true);
    ASSERT_TRUE(tolerant.ok);
    EXPECT_TRUE(tolerant.errors.empty());
    EXPECT_TRUE(tolerant.bvh == mended.bvh);
    EXPECT_EQ(tolerant.warnings, pair.warnings);
  }
}

// What the tolerant reading still refuses, and the fixed rules' refusals
// that get no hint because the tolerant reading refuses the file as well.
TEST(amc_tolerant, refusals) {
  const std::string ok = "lfemur 1 2 3\nltibia 1\n";
  struct Case {
    const char* what;
    std::string text;
    std::string tolerant;  // the tolerant reading's first line, from "m.amc"
    std::string fixed;     // the fixed rules' (the hint never follows)
  } cases[] = {
      {"a value for a bone without dofs that is not zero",
       "1\nroot 1 2 3 4 5 6\n" + ok + "head 0 1e-9\n",
       "m.amc, line 5, frame 1: bone head has no degrees of freedom, but the line gives it 2 "
       "values, not all zero",
       "m.amc, line 5, frame 1: bone head has no degrees of freedom, but the line gives it 2 "
       "values"},
      {"the root twice, the second out of place",
       "1\nroot 1 2 3 4 5 6\n" + ok + "root 1 2 3 4 5 6\n",
       "m.amc, line 5, frame 1: the root is given twice in the frame block (first at line 2)",
       "m.amc, line 5, frame 1: the root is given twice in the frame block (first at line 2)"},
      {"no root line, another bone first", "1\n" + ok + "2\nroot 1 2 3 4 5 6\n" + ok,
       "m.amc, line 2, frame 1: the frame block has no line for the root, and its first line gives "
       "bone lfemur 3 values where the root has 6",
       "m.amc, line 2, frame 1: the frame block starts with bone lfemur, but the root must come "
       "first"},
      // The root out of place, but a bone missing from the next frame.
      {"out of order, and a bone missing",
       "1\nlfemur 1 2 3\nroot 1 2 3 4 5 6\nltibia 1\n2\nroot 1 2 3 4 5 6\nltibia 1\n",
       "m.amc, line 5, frame 2: the frame block has no line for bone lfemur, which needs one in "
       "every frame",
       "m.amc, line 2, frame 1: the frame block starts with bone lfemur, but the root must come "
       "first"},
      {"out of order, and a bone twice",
       "1\nlfemur 1 2 3\nroot 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1\n",
       "m.amc, line 4, frame 1: bone lfemur is given twice in the frame block (first at line 2)",
       "m.amc, line 2, frame 1: the frame block starts with bone lfemur, but the root must come "
       "first"},
      {"a line naming no bone", "1\nroot 1 2 3 4 5 6\n" + ok + "rhand 0\n",
       "m.amc, line 5, frame 1: the line names bone rhand, which the skeleton does not have",
       "m.amc, line 5, frame 1: the line names bone rhand, which the skeleton does not have"},
      {"a bone line in the header, after no 0",
       ":degrees\nroot 1 2 3 4 5 6\n1\nroot 1 2 3 4 5 6\n" + ok,
       "m.amc, line 2: the line gives values for the root in the header, before the first "
       "frame-number line",
       "m.amc, line 2: the line gives values for the root in the header, before the first "
       "frame-number line"},
      {"a second 0 is no frame number",
       "0\nroot 1 2 3 4 5 6\n" + ok + "0\nroot 1 2 3 4 5 6\n" + ok + "1\nroot 1 2 3 4 5 6\n" + ok,
       "m.amc, line 5, frame 1: the line starts with 0, which is no bone of the skeleton and no "
       "frame number (1 or more)",
       "m.amc, line 2: the line gives values for the root in the header, before the first "
       "frame-number line; line 1 gives 0, which is no frame number (1 or more)"},
      {"an empty frame block", "1\nroot 1 2 3 4 5 6\n" + ok + "2\n",
       "m.amc, line 5, frame 2: the frame block is empty: the file ends after its frame-number "
       "line",
       "m.amc, line 5, frame 2: the frame block is empty: the file ends after its frame-number "
       "line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Converted tolerant = Convert(test::kSmallAsf, c.text, true);
    EXPECT_FALSE(tolerant.ok);
    ASSERT_EQ(tolerant.errors.size(), 1u);
    EXPECT_EQ(tolerant.errors[0].substr(0, tolerant.errors[0].find('\n')),
              "Error:  Invalid AMC format: " + c.tolerant + " !");
    const Converted fixed = Convert(test::kSmallAsf, c.text, false);
    ASSERT_EQ(fixed.errors.size(), 1u);
    EXPECT_EQ(fixed.errors[0].substr(0, fixed.errors[0].find('\n')),
              "Error:  Invalid AMC format: " + c.fixed + " !");
  }
}

// Files the fixed rules read give the same bytes with tolerant: the golden
// takes, small fixtures, the seed motions of the fuzz corpus, and files
// whose oddities the fixed rules already take (no header, blank lines,
// trailing blanks, a bone without degrees of freedom in some frames only,
// a first line of another name that is the root's).
TEST(amc_tolerant, files_the_fixed_rules_read_give_the_same_bytes) {
  struct Set {
    std::string what;
    std::string asf;
    std::string amc;
  };
  std::vector<Set> sets = {
      {"small motion", test::kSmallAsf, test::SmallAmc(5)},
      {"no header, blank lines, trailing blanks, TABs, CR LF", test::kSmallAsf,
       "\n1\n\nroot 1 2 3 4 5 6  \nlfemur\t1 2 3\r\n\n# c\nltibia 1 \n2\nroot 1 2 3 4 5 6\n"
       "ltibia 2\nhead\nlfemur 4 5 6\n"},
      {"a first line of another name", test::kSmallAsf,
       "1\nhips 1 2 3 4 5 6\nlfemur 1 2 3\nltibia 1\n2\nlfemur 1 2 3 4 5 6\nltibia 1\nlfemur 1 2 "
       "3\n"},
      // A 0 alone in the header that no bone line follows is no frame
      // number either way.
      {"a 0 before other header lines", test::kSmallAsf, ":degrees\n0\n# c\n" + test::SmallAmc(2)},
      {"a 0 right before the first frame-number line", test::kSmallAsf,
       "0\n" + test::SmallFrame(1) + test::SmallFrame(2)},
  };
  // The takes of the golden checksums (tests/convert/golden_test.cpp).
  for (const auto& [frames, seed] : {std::pair{1, 1u}, {2000, 1u}, {2000, 4u}, {5003, 9u}}) {
    sets.push_back({"humanoid take " + std::to_string(frames) + "/" + std::to_string(seed),
                    synthetic::SkeletonText(), synthetic::MotionText(frames, seed)});
  }
  for (const auto& [frames, seed] : {std::pair{1, 1u}, {2000, 1u}, {3001, 7u}}) {
    sets.push_back({"varied take " + std::to_string(frames) + "/" + std::to_string(seed),
                    synthetic::VariedSkeletonText(), synthetic::VariedMotionText(frames, seed)});
  }
  for (const auto& entry : std::filesystem::directory_iterator(PELLWICK_AMC_CORPUS)) {
    sets.push_back(
        {entry.path().filename().string(), fuzz::kSkeleton, test::ReadFile(entry.path().string())});
  }
  int read = 0;
  for (const Set& set : sets) {
    SCOPED_TRACE(set.what);
    const Converted fixed = Convert(set.asf, set.amc, false);
    if (!fixed.ok) continue;
    ++read;
    const Converted tolerant = Convert(set.asf, set.amc, true);
    ASSERT_TRUE(tolerant.ok);
    EXPECT_TRUE(tolerant.bvh == fixed.bvh);
    // Only suspicious input is reported; nothing needed leniency.
    for (const std::string& warning : tolerant.warnings) {
      EXPECT_EQ(warning.find("read by the bone names"), std::string::npos) << warning;
      EXPECT_EQ(warning.find("dropped"), std::string::npos) << warning;
    }
  }
  EXPECT_GE(read, 12);
}

// Suspicious input changes nothing that is read. With tolerant it becomes
// warnings, once per kind with the count and the first line; collected
// notes (--check) get the same texts; without either nothing is shown.
TEST(amc_tolerant, suspicious_motion_input_is_reported_once_per_kind) {
  const std::string text =
      ":RADIANS\n"
      "1\nroot 1 2 3 4 5 6\nlfemur nan 1,5 inf\nltibia 0x10\n"
      "2\nroot 1 2 3 4 5 -400\nlfemur abc 12.5.3 2\nltibia 360\n"
      "3\nroot 1 2 3 4 5 6\nlfemur 1 2 3e\nltibia -720.5\n";
  const std::vector<std::string> kinds = {
      "a :RADIANS header; the values are read as degrees all the same (1 time, at line 1)",
      "number text that is no decimal number (such as nan, inf, 0x10, abc or 12.5.3), read as 0 "
      "or as the number it starts with (6 times, first at line 4)",
      "values with a decimal comma (such as 1,5), read up to the comma (1 time, at line 4)",
      "rotation values beyond 360 degrees either way (2 times, first at line 7)",
  };
  TempDir dir;
  const std::string asf = dir.Write("s.asf", test::kSmallAsf);
  const std::string amc = dir.Write("m.amc", text);
  const auto read = [&](const ReadOptions& options, std::vector<Diagnostic>& shown) {
    MocapModel model;
    EXPECT_TRUE(ReadAsf(asf, model));
    const ScopedDiagnostics collect(shown);
    EXPECT_TRUE(ReadAmc(amc, model, {.read = options}));
    std::vector<double> values;
    for (const Bone* bone :
         {model.root.get(), model.FindBone("lfemur"), model.FindBone("ltibia")}) {
      for (int f = 0; f < bone->frames.Count(); ++f) {
        for (const double v : bone->frames.Record(f)) values.push_back(v);
      }
    }
    return values;
  };
  std::vector<Diagnostic> plain;
  const std::vector<double> values = read({}, plain);
  EXPECT_TRUE(plain.empty());
  // The root's 18 values come first, then lfemur's.
  EXPECT_EQ(values[18], 0.0);   // nan
  EXPECT_EQ(values[19], 1.0);   // 1,5
  EXPECT_EQ(values[22], 12.5);  // 12.5.3

  std::vector<Diagnostic> warnings;
  EXPECT_EQ(read({.tolerant = true}, warnings), values);
  ASSERT_EQ(warnings.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_TRUE(warnings[i].warning);
    EXPECT_EQ(warnings[i].text, "warning: " + amc + ": " + kinds[i] + "\n");
  }

  std::vector<Diagnostic> notes;
  std::vector<Diagnostic> none;
  EXPECT_EQ(read({.notes = &notes, .warn = false}, none), values);
  EXPECT_TRUE(none.empty());
  ASSERT_EQ(notes.size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(notes[i].text, "note: " + amc + ": " + kinds[i] + "\n");
  }
}

// The plain-line path and the general way find the same rotations beyond
// a full turn (the test looks at the tables, which both fill alike).
TEST(amc_tolerant, rotations_beyond_a_turn_on_plain_lines_are_found_too) {
  TempDir dir;
  const std::string asf = dir.Write("s.asf", test::kSmallAsf);
  const std::string amc = dir.Write(
      "m.amc", test::SmallAmc(2) + "3\nroot 1 2 3 361 20 30\nlfemur -10 5 3\nltibia 45\n");
  for (const bool plainLines : {true, false}) {
    MocapModel model;
    ASSERT_TRUE(ReadAsf(asf, model));
    std::vector<Diagnostic> notes;
    ASSERT_TRUE(ReadAmc(amc, model, {.plainLines = plainLines, .read = {.notes = &notes}}));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text, "note: " + amc +
                                 ": rotation values beyond 360 degrees either way (1 time, at "
                                 "line 13)\n");
  }
}

}  // namespace
}  // namespace pellwick
