// pellwick-convert losing the race for an output name: another process
// creates it after the converter found it free and before the finished file
// is put under it (here the preloaded file_call_spy creates it just before
// the link). The set is declined as when the name was there from the
// start: "Not converted: ... already exists; nothing was overwritten.",
// the other file untouched and no temporary left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "process.h"
#include "small_take.h"
#include "test_support.h"

namespace pellwick::test {
namespace {

const std::string kConverter = PELLWICK_CONVERT_PATH;

// Runs the converter in dir with the spy taking `name` at the link.
ProcessResult RunTaking(const TempDir& dir, const std::vector<std::string>& args,
                        const char* name) {
  return RunProcess(kConverter, args, dir.path(), [name] {
    setenv("LD_PRELOAD", PELLWICK_FILE_CALL_SPY, 1);
    setenv("PELLWICK_SPY_TAKE_NAME", name, 1);
    // A sanitizer runtime must come first among the libraries; here the
    // spy does, which is fine for the calls it passes on.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
  });
}

TEST(TakenNameProcess, a_name_taken_before_the_link_declines_the_set) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* taken;
    std::string err;                 // what standard error holds, whole
    std::vector<std::string> files;  // the folder afterwards, inputs included
  };
  const std::vector<std::string> inputs = {"a.txt", "b.txt", "m.txt", "take.amc", "take.asf"};
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.end(), inputs.begin(), inputs.end());
    std::sort(more.begin(), more.end());
    return more;
  };
  const Case cases[] = {
      {"converted while read",
       {"take.asf", "take.amc", "out.bvh"},
       "out.bvh",
       "Not converted: out.bvh already exists; nothing was overwritten.\n",
       with({"out.bvh"})},
      {"read whole first (--tolerant)",
       {"--tolerant", "take.asf", "take.amc", "out.bvh"},
       "out.bvh",
       "Not converted: out.bvh already exists; nothing was overwritten.\n",
       with({"out.bvh"})},
      {"a batch, its second set",
       {"--batch", "a.txt", "m.txt", "b.txt"},
       "two.bvh",
       "Not converted: two.bvh already exists; nothing was overwritten.\n",
       with({"one.bvh", "three.bvh", "two.bvh"})},
      {"a batch on four threads",
       {"--batch", "-j", "4", "a.txt", "m.txt", "b.txt"},
       "two.bvh",
       "Not converted: two.bvh already exists; nothing was overwritten.\n",
       with({"one.bvh", "three.bvh", "two.bvh"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("take.asf", kSmallAsf);
    dir.Write("take.amc", SmallAmc(500));
    dir.Write("a.txt", "take.asf\ntake.asf\ntake.asf\n");
    dir.Write("m.txt", "take.amc\ntake.amc\ntake.amc\n");
    dir.Write("b.txt", "one.bvh\ntwo.bvh\nthree.bvh\n");
    const ProcessResult result = RunTaking(dir, c.args, c.taken);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err, c.err);
    if (c.args[0] == "--batch") {
      EXPECT_EQ(result.out.rfind("2/3 converted using ", 0), 0u) << result.out;
    }
    EXPECT_EQ(ReadFile(dir.File(c.taken)), "taken\n");
    EXPECT_EQ(ListDir(dir.path()), c.files);
  }
}

// The --preview picture likewise: the BVH file is converted, the picture's
// name taken before its link is left as it is, and the run says so.
TEST(TakenNameProcess, a_preview_name_taken_before_the_link_is_declined) {
#ifndef PELLWICK_TEST_PREVIEW
  GTEST_SKIP() << "built without Qt";
#endif
  TempDir dir;
  dir.Write("take.asf", kSmallAsf);
  dir.Write("take.amc", SmallAmc(500));
  const ProcessResult result =
      RunTaking(dir, {"--preview", "sheet.png", "take.asf", "take.amc", "out.bvh"}, "sheet.png");
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.err, "Preview not written: sheet.png already exists; nothing was overwritten\n");
  EXPECT_EQ(ReadFile(dir.File("sheet.png")), "taken\n");
  EXPECT_EQ(ListDir(dir.path()),
            (std::vector<std::string>{"out.bvh", "sheet.png", "take.amc", "take.asf"}));
}

}  // namespace
}  // namespace pellwick::test
