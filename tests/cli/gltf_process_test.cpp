// pellwick-convert writing glTF: the output's extension picks the format
// and --format overrides it, in single, batch and folder conversions;
// --check and --preview refuse glTF output, and a refused or failed
// conversion leaves no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "branching_take.h"
#include "process.h"
#include "test_support.h"

namespace pellwick::test {
namespace {

const std::string kConverter = ConverterUnderTest(PELLWICK_CONVERT_PATH);

// Compares at most the first four bytes, so an empty or shorter output gives false rather than an
// exception; only the start is checked, not the rest of the container.
bool IsGlb(const std::string& bytes) { return bytes.compare(0, 4, "glTF") == 0; }
// The twelve characters pin the layout as well as the format: asset must be the first key, with no
// white space before it, and its own first key must begin with g. A writer that reorders or
// indents its JSON fails here.
bool IsGltfText(const std::string& bytes) { return bytes.compare(0, 12, "{\"asset\":{\"g") == 0; }
bool IsBvh(const std::string& bytes) { return bytes.compare(0, 9, "HIERARCHY") == 0; }

// GoogleTest builds a new fixture for each test, so each starts with a folder holding just the two
// inputs, and outputs of one test cannot satisfy another's checks.
class GltfProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("take.asf", kBranchingAsf);
    dir.Write("take.amc", kBranchingAmc);
  }
  // The paths in args are relative to the temporary folder, which is why the tests read results
  // back through dir.File with the same names.
  ProcessResult Run(std::vector<std::string> args) const {
    return RunProcess(kConverter, args, dir.path());
  }
  TempDir dir;
};

TEST_F(GltfProcess, the_extension_picks_the_format_and_format_overrides_it) {
  struct Case {
    std::vector<std::string> args;
    const char* output;
    bool (*is)(const std::string&);
  };
  // The names are chosen to tell the rules apart: b.GLTF has its extension in capitals, d.bvh and
  // e.glb contradict their --format, and f.out has an extension that names no format.
  const std::vector<Case> cases = {
      {{}, "a.glb", IsGlb},
      {{}, "b.GLTF", IsGltfText},
      {{}, "c.bvh", IsBvh},
      {{"--format", "glb"}, "d.bvh", IsGlb},
      {{"--format=bvh"}, "e.glb", IsBvh},
      {{"--format", "gltf", "--figure", "--fps", "120"}, "f.out", IsGltfText},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Options go before the three paths, so the fourth case runs as --format glb take.asf take.amc
    // d.bvh.
    args.insert(args.end(), {"take.asf", "take.amc", c.output});
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << c.output << ": " << result.err;
    EXPECT_TRUE(c.is(ReadFile(dir.File(c.output)))) << c.output;
  }
  // BVH stays the standard bytes whether --format bvh is given or not.
  EXPECT_EQ(ReadFile(dir.File("e.glb")), ReadFile(dir.File("c.bvh")));
}

TEST_F(GltfProcess, check_preview_and_bad_formats_refuse_and_leave_nothing) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--check", "take.asf", "take.amc", "out.glb"}, "--check reads BVH files back"},
      {{"--preview", "p.png", "take.asf", "take.amc", "out.gltf"}, "--preview draws from a BVH"},
      {{"--format", "fbx", "take.asf", "take.amc", "out.glb"},
       "--format needs auto, bvh, gltf or glb, not \"fbx\""},
      {{"--up-axis", "z", "take.asf", "take.amc", "out.bvh"},
       "--up-axis z turns glTF output only (.glb, .gltf)"},
  };
  for (const auto& [args, message] : cases) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << message;
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
  }
  // Must come before bad.amc is written, since the listing has to hold exactly the two inputs; it
  // also shows that p.png was not made.
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"take.amc", "take.asf"}));
  // A motion that does not fit the skeleton: the message, and no file.
  dir.Write("bad.amc", ":DEGREES\n1\nroot 0 0 0 0 0 0\nnobone 1 2 3\n");
  const ProcessResult failed = Run({"take.asf", "bad.amc", "bad.glb"});
  EXPECT_NE(failed.exitCode, 0);
  EXPECT_FALSE(Exists(dir.File("bad.glb")));
}

TEST_F(GltfProcess, batches_and_folders_write_glb) {
  // Line n of the three lists forms one set. Both sets use the same take, so they differ only in
  // the output's name.
  dir.Write("asf.txt", "take.asf\ntake.asf\n");
  dir.Write("amc.txt", "take.amc\ntake.amc\n");
  dir.Write("out.txt", "one.glb\ntwo.bvh\n");
  ProcessResult result = Run({"--batch", "asf.txt", "amc.txt", "out.txt"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(IsGlb(ReadFile(dir.File("one.glb"))));
  EXPECT_TRUE(IsBvh(ReadFile(dir.File("two.bvh"))));
  // --check in a batch refuses the glTF set alone.
  dir.Write("out2.txt", "three.glb\nfour.bvh\n");
  result = Run({"--batch", "--check", "asf.txt", "amc.txt", "out2.txt"});
  // One refused set makes the whole run's exit code nonzero, though the other set is still
  // converted.
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.err.find("is glTF, and --check reads BVH files back"), std::string::npos)
      << result.err;
  EXPECT_FALSE(Exists(dir.File("three.glb")));
  EXPECT_TRUE(IsBvh(ReadFile(dir.File("four.bvh"))));
  // --up-axis z in a batch refuses the BVH set alone.
  dir.Write("out3.txt", "five.glb\nsix.bvh\n");
  result = Run({"--batch", "--up-axis", "z", "asf.txt", "amc.txt", "out3.txt"});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.err.find("--up-axis z turns glTF output only"), std::string::npos) << result.err;
  EXPECT_TRUE(IsGlb(ReadFile(dir.File("five.glb"))));
  EXPECT_FALSE(Exists(dir.File("six.bvh")));

  // An assertion that stops the test, because the writes below need this folder; out is left for
  // the converter to make.
  ASSERT_TRUE(MakeFolder(dir.File("in")));
  dir.Write("in/take.asf", kBranchingAsf);
  dir.Write("in/take.amc", kBranchingAmc);
  result = Run({"--folder", "--format", "glb", "in", "out"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(IsGlb(ReadFile(dir.File("out/take.glb"))));
}

}  // namespace
}  // namespace pellwick::test
