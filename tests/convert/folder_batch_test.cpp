// The takes under a folder: what the walk finds (nested folders, the top
// alone, links to folders not entered, names of any letters), the sets
// the folder mode makes of them, a CMU-shaped tree paired whole, and the
// output folders made as needed and removed when nothing was written.
#include "convert/folder_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace pellwick {
namespace {

// Makes the files (with their folders) under dir, each empty.
void MakeTree(const test::TempDir& dir, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    for (std::size_t at = file.find('/'); at != std::string::npos; at = file.find('/', at + 1)) {
      test::MakeFolder(dir.File(file.substr(0, at)));
    }
    dir.Write(file, "");
  }
}

// 7 -> "07", as CMU numbers subjects and takes.
std::string TwoDigits(int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  return digits;
}

TEST(folder_batch, the_walk_finds_the_takes_in_order_and_stays_at_the_top_when_asked) {
  const test::TempDir dir;
  MakeTree(dir,
           {"b/02.asf", "b/02_01.amc", "a/01_02.AMC", "a/01.asf", "a/deep/x.amc", "a/notes.txt",
            "top.amc", "top.ASF", "t\xc3\xa9 te/J\xc3\xbc 1.amc", "a/01_01.amc.bvh"});
  test::MakeFolder(dir.File("empty"));
  const FoundTakes all = FindTakes(dir.path(), true);
  EXPECT_EQ(all.paths, (std::vector<std::string>{"top.ASF", "top.amc", "a/01.asf", "a/01_02.AMC",
                                                 "a/deep/x.amc", "b/02.asf", "b/02_01.amc",
                                                 "t\xc3\xa9 te/J\xc3\xbc 1.amc"}));
  EXPECT_TRUE(all.problems.empty());
  const FoundTakes top = FindTakes(dir.path(), false);
  EXPECT_EQ(top.paths, (std::vector<std::string>{"top.ASF", "top.amc"}));
}

TEST(folder_batch, a_link_to_a_folder_is_not_entered_a_link_to_a_file_is_a_file) {
  const test::TempDir dir;
  MakeTree(dir, {"in/s/s.asf", "in/s/s_1.amc", "elsewhere/e.amc"});
  if (!test::MakeLink(dir.File("in"), dir.File("in/s/loop")) ||
      !test::MakeLink(dir.File("elsewhere/e.amc"), dir.File("in/s/linked.amc"))) {
    GTEST_SKIP() << "no symbolic links here";
  }
  const FoundTakes found = FindTakes(dir.File("in"), true);
  EXPECT_EQ(found.paths, (std::vector<std::string>{"s/linked.amc", "s/s.asf", "s/s_1.amc"}));
}

TEST(folder_batch, a_missing_folder_is_a_message) {
  const test::TempDir dir;
  const FoundTakes found = FindTakes(dir.File("none"), true);
  EXPECT_TRUE(found.paths.empty());
  ASSERT_EQ(found.problems.size(), 1u);
  EXPECT_EQ(found.problems[0].rfind("Error: Can not open directory " + dir.File("none") + ": ", 0),
            0u)
      << found.problems[0];
}

TEST(folder_batch, the_sets_mirror_the_input_folders_under_the_output) {
  const test::TempDir dir;
  MakeTree(dir, {"in/07/07.asf", "in/07/07_12.AMC", "in/top.amc", "in/x/y/08_01.amc"});
  const std::string in = dir.File("in");
  // A trailing separator on either folder gives the same paths.
  for (const std::string& given : {in, in + "/"}) {
    const FolderPlan plan = PlanFolder(given, "out/", true);
    ASSERT_EQ(plan.sets.size(), 3u);
    EXPECT_EQ(plan.sets[0].asfPath, in + "/07/07.asf");
    EXPECT_EQ(plan.sets[0].amcPath, in + "/top.amc");
    EXPECT_EQ(plan.sets[0].bvhPath, "out/top.bvh");
    EXPECT_EQ(plan.sets[0].unusable, "");
    EXPECT_EQ(plan.sets[1].amcPath, in + "/07/07_12.AMC");
    EXPECT_EQ(plan.sets[1].bvhPath, "out/07/07_12.bvh");
    EXPECT_EQ(plan.sets[2].asfPath, in + "/07/07.asf");
    EXPECT_EQ(plan.sets[2].bvhPath, "out/x/y/08_01.bvh");
    EXPECT_EQ(plan.pairings[2].rule, PairingRule::kOnlyGiven);
  }
}

// The shape of the CMU database: 112 subject folders, 2,500 takes in all,
// each subject's NN.asf beside its NN_MM.amc motions; every take pairs with
// its own subject's skeleton.
TEST(folder_batch, a_cmu_shaped_tree_pairs_every_take_with_its_subject) {
  const test::TempDir dir;
  std::vector<std::string> files;
  int takes = 0;
  for (int subject = 1; subject <= 112; ++subject) {
    const std::string name = TwoDigits(subject);
    files.push_back(name + "/" + name + ".asf");
    const int count = 2500 / 112 + (subject <= 2500 % 112 ? 1 : 0);
    for (int take = 1; take <= count; ++take, ++takes) {
      files.push_back(name + "/" + name + "_" + TwoDigits(take) + ".amc");
    }
  }
  ASSERT_EQ(takes, 2500);
  MakeTree(dir, files);
  const FolderPlan plan = PlanFolder(dir.path(), "out", true);
  ASSERT_EQ(plan.sets.size(), 2500u);
  for (const MotionPairing& pairing : plan.pairings) {
    ASSERT_EQ(pairing.rule, PairingRule::kSubjectName) << pairing.motion;
    const std::string relative = pairing.motion.substr(dir.path().size() + 1);
    const std::string subject = relative.substr(0, relative.find('/'));
    ASSERT_EQ(pairing.skeleton, dir.File(subject + "/" + subject + ".asf"));
  }
}

TEST(folder_batch, output_folders_are_made_as_needed_and_removed_when_left_empty) {
  const test::TempDir dir;
  MakeTree(dir, {"out/kept/old.bvh"});
  const std::string out = dir.File("out");
  {
    OutputFolders folders(out);
    EXPECT_EQ(folders.Prepare(out + "/a/b/one.bvh"), "");
    EXPECT_EQ(folders.Prepare(out + "/a/c/two.bvh"), "");
    EXPECT_EQ(folders.Prepare(out + "/kept/three.bvh"), "");
    EXPECT_TRUE(test::Exists(out + "/a/b"));
    EXPECT_TRUE(test::Exists(out + "/a/c"));
    dir.Write("out/a/c/two.bvh", "written");
    folders.RemoveUnused();
  }
  EXPECT_EQ(test::ListDir(out), (std::vector<std::string>{"a", "kept"}));
  EXPECT_EQ(test::ListDir(out + "/a"), (std::vector<std::string>{"c"}));
  EXPECT_EQ(test::ListDir(out + "/kept"), (std::vector<std::string>{"old.bvh"}));

  // A file where a folder belongs: the message names it.
  dir.Write("out/file", "");
  OutputFolders blocked(out);
  const std::string problem = blocked.Prepare(out + "/file/x.bvh");
  EXPECT_EQ(problem.rfind("Error: Can not create\tdirectory " + out + "/file: ", 0), 0u) << problem;

  // A new output root is made, and removed again when nothing was written.
  {
    OutputFolders fresh(dir.File("new"));
    EXPECT_EQ(fresh.Prepare(dir.File("new/s/x.bvh")), "");
    EXPECT_TRUE(test::Exists(dir.File("new/s")));
  }
  EXPECT_FALSE(test::Exists(dir.File("new")));
}

}  // namespace
}  // namespace pellwick
