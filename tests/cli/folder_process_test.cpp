// pellwick-convert --folder as a process: the takes of three subjects,
// each converted with its own skeleton to the bytes of a single
// conversion with the same options; existing outputs declined; a motion
// without a skeleton, or whose bones its skeleton lacks, fails with its
// message and leaves nothing; --dry-run, --top-only and the usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"
#include "small_take.h"
#include "test_support.h"

namespace pellwick::test {
namespace {

const std::string kConverter = ConverterUnderTest(PELLWICK_CONVERT_PATH);

// kSmallAsf with the thigh `length` long: each subject's own bone lengths.
std::string SubjectAsf(const std::string& length) {
  std::string text = kSmallAsf;
  const std::string thigh = "length 7\n";
  text.replace(text.find(thigh), thigh.size(), "length " + length + "\n");
  return text;
}

class FolderProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"in", "in/01", "in/02", "in/03", "in/03/more"}) {
      MakeFolder(dir.File(folder));
    }
    dir.Write("in/01/01.asf", SubjectAsf("5"));
    dir.Write("in/01/01_01.amc", SmallAmc(3));
    dir.Write("in/02/02.asf", SubjectAsf("8"));
    dir.Write("in/02/02_01.amc", SmallAmc(4));
    dir.Write("in/02/02_02.AMC", SmallAmc(2));
    dir.Write("in/03/03.asf", SubjectAsf("11"));
    dir.Write("in/03/more/03_07.amc", SmallAmc(5));  // no skeleton in its folder
    dir.Write("in/top.amc", SmallAmc(1));            // nor here
  }
  ProcessResult Run(std::vector<std::string> args) const {
    return RunProcess(kConverter, args, dir.path());
  }
  // The bytes of a single conversion with the same options.
  std::string Single(const std::string& asf, const std::string& amc,
                     std::vector<std::string> options) const {
    const std::string bvh = "single-" + std::to_string(serial_++) + ".bvh";
    options.insert(options.end(), {asf, amc, bvh});
    EXPECT_EQ(Run(options).exitCode, 0);
    return ReadFile(dir.File(bvh));
  }

  TempDir dir;
  mutable int serial_ = 0;
};

TEST_F(FolderProcess, each_motion_converts_with_its_own_skeleton_and_the_options) {
  MakeFolder(dir.File("in/03/more/x"));  // nothing to convert: never made under out
  dir.Write("in/03/03_01.amc", SmallAmc(2));
  const std::vector<std::string> options = {"--fps", "120", "--scale", "2", "--offsets=exact"};
  std::vector<std::string> args = options;
  args.insert(args.end(), {"-j", "3", "--quiet", "--folder", "in", "out"});
  const ProcessResult run = Run(args);
  EXPECT_EQ(run.exitCode, 1) << run.err;  // two motions have no skeleton
  EXPECT_EQ(run.out.rfind("4/6 converted using ", 0), 0u) << run.out;
  EXPECT_EQ(run.err,
            "Error:  No skeleton for in/top.amc: its folder holds no skeleton, and there are 3 "
            "elsewhere to choose from: in/01/01.asf, in/02/02.asf, in/03/03.asf !\n"
            "Error:  No skeleton for in/03/more/03_07.amc: its folder holds no skeleton, and "
            "there are 3 elsewhere to choose from: in/01/01.asf, in/02/02.asf, in/03/03.asf !\n");
  const struct {
    const char* asf;
    const char* amc;
    const char* bvh;
  } sets[] = {{"in/01/01.asf", "in/01/01_01.amc", "out/01/01_01.bvh"},
              {"in/02/02.asf", "in/02/02_01.amc", "out/02/02_01.bvh"},
              {"in/02/02.asf", "in/02/02_02.AMC", "out/02/02_02.bvh"},
              {"in/03/03.asf", "in/03/03_01.amc", "out/03/03_01.bvh"}};
  for (const auto& set : sets) {
    SCOPED_TRACE(set.bvh);
    EXPECT_EQ(ReadFile(dir.File(set.bvh)), Single(set.asf, set.amc, options));
  }
  // The bone lengths tell the subjects apart: a wrong pairing would show.
  EXPECT_NE(ReadFile(dir.File("out/01/01_01.bvh")).substr(0, 400),
            ReadFile(dir.File("out/02/02_01.bvh")).substr(0, 400));
  EXPECT_EQ(ListDir(dir.File("out")), (std::vector<std::string>{"01", "02", "03"}));
  EXPECT_EQ(ListDir(dir.File("out/03")), (std::vector<std::string>{"03_01.bvh"}));
}

TEST_F(FolderProcess, existing_outputs_are_declined_and_counted_and_stay_as_they_were) {
  MakeFolder(dir.File("out"));
  MakeFolder(dir.File("out/02"));
  dir.Write("out/02/02_01.bvh", "mine");
  const ProcessResult run = Run({"--folder", "in/02", "out/02"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out.rfind("1/2 converted using ", 0), 0u) << run.out;
  EXPECT_EQ(run.err, "Not converted: out/02/02_01.bvh already exists; nothing was overwritten.\n");
  EXPECT_EQ(ReadFile(dir.File("out/02/02_01.bvh")), "mine");
  EXPECT_TRUE(Exists(dir.File("out/02/02_02.bvh")));
  // Again: both declined, nothing changed.
  const ProcessResult again = Run({"--folder", "in/02", "out/02"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.out.rfind("0/2 converted using ", 0), 0u) << again.out;
}

TEST_F(FolderProcess, a_failed_set_leaves_nothing_and_a_wrong_pairing_is_named) {
  // Subject 04's folder holds another skeleton: its motion names bone
  // rhand, which that skeleton lacks.
  MakeFolder(dir.File("in/04"));
  dir.Write("in/04/other.asf", kSmallAsf);
  dir.Write("in/04/04_01.amc", ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 1 2 3 4 5 6\nrhand 1\n");
  const ProcessResult run = Run({"--folder", "in/04", "out"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out.rfind("0/1 converted using ", 0), 0u) << run.out;
  EXPECT_NE(run.err.find("the line names bone rhand, which the skeleton does not have (in/04/"
                         "other.asf was paired with this motion by its name and folder: a "
                         "skeleton without the motion's bones is usually another subject's)"),
            std::string::npos)
      << run.err;
  // Neither the file nor the folder made for it.
  EXPECT_FALSE(Exists(dir.File("out")));
  // The same files given as one set get the reader's message alone.
  const ProcessResult single = Run({"in/04/other.asf", "in/04/04_01.amc", "single.bvh"});
  EXPECT_EQ(single.err.find("was paired"), std::string::npos) << single.err;
}

TEST_F(FolderProcess, a_dry_run_prints_the_sets_and_writes_nothing) {
  const ProcessResult run = Run({"--dry-run", "--folder", "in", "out"});
  EXPECT_EQ(run.exitCode, 1);  // two motions have no skeleton
  EXPECT_EQ(run.out,
            "in/01/01.asf\tin/01/01_01.amc\tout/01/01_01.bvh\n"
            "in/02/02.asf\tin/02/02_01.amc\tout/02/02_01.bvh\n"
            "in/02/02.asf\tin/02/02_02.AMC\tout/02/02_02.bvh\n");
  EXPECT_NE(run.err.find("Error:  No skeleton for in/top.amc: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Error:  No skeleton for in/03/more/03_07.amc: "), std::string::npos);
  EXPECT_FALSE(Exists(dir.File("out")));

  const ProcessResult paired = Run({"--dry-run", "--folder", "in/02", "out"});
  EXPECT_EQ(paired.exitCode, 0) << paired.err;
  EXPECT_EQ(paired.err, "");
  EXPECT_FALSE(Exists(dir.File("out")));
}

TEST_F(FolderProcess, top_only_takes_the_files_of_the_folder_itself) {
  // in/03 holds a skeleton, its motion is one folder down.
  const ProcessResult top = Run({"--top-only", "--dry-run", "--folder", "in/03", "out"});
  EXPECT_EQ(top.exitCode, 1);
  EXPECT_EQ(top.out, "");
  EXPECT_EQ(top.err, "pellwick-convert: there is no motion (.amc file) in in/03\n");
  const ProcessResult deep = Run({"--dry-run", "--folder", "in/03", "out"});
  EXPECT_EQ(deep.exitCode, 0) << deep.err;
  EXPECT_EQ(deep.out, "in/03/03.asf\tin/03/more/03_07.amc\tout/more/03_07.bvh\n");
  const ProcessResult missing = Run({"--folder", "nowhere", "out"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err.rfind("Error: Can not open directory nowhere: ", 0), 0u) << missing.err;
}

TEST_F(FolderProcess, misused_folder_options_are_usage_errors) {
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"--folder", "in", "out", "third"}, "--folder needs 2 paths, the folders IN OUT, not 3"},
      {{"--folder", "--batch", "in", "out"}, "--folder and --batch cannot be given together"},
      {{"--folder", "--preview", "x.png", "in", "out"},
       "--preview and --folder cannot be given together"},
      {{"--top-only", "a.asf", "a.amc", "a.bvh"}, "--top-only needs --folder"},
      {{"--dry-run", "--batch", "a", "b", "c"}, "--dry-run needs --folder"},
      {{"a.asf", "a.amc"}, "PATHS needs 3 paths (or 2 folders with --folder)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const ProcessResult run = Run(c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "pellwick-convert: " + c.reason + "\nRun with --help for more information.\n");
  }
  EXPECT_FALSE(Exists(dir.File("out")));
}

}  // namespace
}  // namespace pellwick::test
