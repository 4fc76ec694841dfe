// pellwick-convert --tolerant and --check on skeleton files from other
// writers, run as a process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "branching_take.h"
#include "process.h"
#include "test_support.h"

namespace pellwick::test {
namespace {

const std::string kConverter = ConverterUnderTest(PELLWICK_CONVERT_PATH);

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class SkeletonProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("take.asf", kBranchingAsf);
    dir.Write("take.amc", kBranchingAmc);
    // The hierarchy's lines in reverse: both children's lines come first.
    dir.Write("shuffled.asf",
              Replaced(kBranchingAsf, "    root lhip spine\n    lhip lknee\n    spine neck arm\n",
                       "    spine neck arm\n    lhip lknee\n    root lhip spine\n"));
    // spine's direction twice the unit length (line 34).
    dir.Write("odd.asf", Replaced(kBranchingAsf, "direction 0 1 0\n    length 2",
                                  "direction 0 2 0\n    length 2"));
  }
  ProcessResult Run(std::vector<std::string> args) const {
    return RunProcess(kConverter, args, dir.path());
  }
  TempDir dir;
};

TEST_F(SkeletonProcess, tolerant_reads_a_shuffled_hierarchy_as_the_mended_file) {
  const ProcessResult fixed = Run({"shuffled.asf", "take.amc", "fixed.bvh"});
  EXPECT_EQ(fixed.exitCode, 1);
  EXPECT_EQ(fixed.err,
            "Error:  Invalid ASF Hierarchy format: shuffled.asf, line 57: the hierarchy attaches "
            "neck to spine before spine is attached; pellwick-convert reads such files with "
            "--tolerant !\nThis error is found in ASFAMC, line 32.\n");
  EXPECT_FALSE(Exists(dir.File("fixed.bvh")));

  const ProcessResult tolerant = Run({"--tolerant", "shuffled.asf", "take.amc", "tolerant.bvh"});
  EXPECT_EQ(tolerant.exitCode, 0);
  EXPECT_EQ(tolerant.err,
            "warning: shuffled.asf: hierarchy lines whose parent is attached only by a later line "
            "(2 times, first at line 57)\n");
  ASSERT_EQ(Run({"take.asf", "take.amc", "mended.bvh"}).exitCode, 0);
  EXPECT_EQ(ReadFile(dir.File("tolerant.bvh")), ReadFile(dir.File("mended.bvh")));
}

// The root's children on two lines: a second list would start the tree
// anew (lhip and lknee would be dropped, or refused as unattached): the
// fixed rules name both lines, --tolerant reads both lists.
TEST_F(SkeletonProcess, the_roots_children_on_two_lines_are_refused_or_all_read) {
  const std::string split = Replaced(kBranchingAsf, "    root lhip spine\n    lhip lknee\n",
                                     "    root lhip\n    lhip lknee\n    root spine\n");
  dir.Write("split.asf", split);
  // As given, and with lknee's line after the second list, where by the
  // old rules its parent was not attached.
  dir.Write("late.asf", Replaced(split, "    lhip lknee\n    root spine\n",
                                 "    root spine\n    lhip lknee\n"));
  const auto lineOf = [](const std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
  };
  const std::string first = lineOf(split, "    root lhip\n");
  const std::string second = lineOf(split, "    root spine\n");
  ASSERT_EQ(Run({"take.asf", "take.amc", "mended.bvh"}).exitCode, 0);
  for (const char* file : {"split.asf", "late.asf"}) {
    SCOPED_TRACE(file);
    const std::string name = file;
    const std::string secondHere = name == "split.asf" ? second : lineOf(split, "    lhip lknee\n");
    const ProcessResult fixed = Run({name, "take.amc", name + ".fixed.bvh"});
    EXPECT_EQ(fixed.exitCode, 1);
    EXPECT_EQ(fixed.err, "Error:  Invalid ASF Hierarchy format: " + name + ", line " + secondHere +
                             ": the hierarchy lists the root's children a second time (first at "
                             "line " +
                             first +
                             "); pellwick-convert reads such files with --tolerant !\n"
                             "This error is found in ASFAMC, line 32.\n");
    EXPECT_FALSE(Exists(dir.File(name + ".fixed.bvh")));

    const ProcessResult tolerant = Run({"--tolerant", name, "take.amc", name + ".bvh"});
    EXPECT_EQ(tolerant.exitCode, 0) << tolerant.err;
    EXPECT_EQ(tolerant.err, "warning: " + name +
                                ": the root's children listed on more than one hierarchy line, all "
                                "read (1 time, at line " +
                                secondHere + ")\n");
    EXPECT_EQ(ReadFile(dir.File(name + ".bvh")), ReadFile(dir.File("mended.bvh")));
  }
}

TEST_F(SkeletonProcess, check_lists_suspicious_input_as_notes_and_tolerant_warns) {
  const std::string finding =
      "odd.asf: directions far from unit length, whose bones' offsets scale with them (first: "
      "bone spine, length 2) (1 time, at line 34)\n";
  const ProcessResult check = Run({"--check", "odd.asf", "take.amc", "check.bvh"});
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(
      check.out.rfind("note: " + finding + RootPositionNote("odd.asf") + "Check check.bvh: ", 0),
      0u)
      << check.out;

  const ProcessResult both = Run({"--tolerant", "--check", "odd.asf", "take.amc", "both.bvh"});
  EXPECT_EQ(both.exitCode, 0);
  EXPECT_EQ(both.err, "warning: " + finding);
  EXPECT_EQ(
      both.out.rfind("note: " + finding + RootPositionNote("odd.asf") + "Check both.bvh: ", 0), 0u)
      << both.out;
  // Found, not changed: the same file as without either option.
  ASSERT_EQ(Run({"odd.asf", "take.amc", "plain.bvh"}).exitCode, 0);
  EXPECT_EQ(ReadFile(dir.File("both.bvh")), ReadFile(dir.File("plain.bvh")));
}

}  // namespace
}  // namespace pellwick::test
