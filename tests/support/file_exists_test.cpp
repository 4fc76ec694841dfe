#include "support/file_exists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/platform/path_text.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::TempDir;

// The answers that every system gives; the ones that differ by nature (case,
// "\" as a separator, links) are in file_exists_posix_test.cpp and
// file_exists_windows_test.cpp.
TEST(file_exists, names_and_patterns) {
  TempDir dir;
  dir.Write("walk.bvh", "x");
  dir.Write("run.bvh", "");
  dir.Write("a[1].txt", "x");
  dir.Write("b1.txt", "x");
  ASSERT_TRUE(test::MakeFolder(dir.File("sub"), 0700));
  dir.Write("sub/inner.amc", "x");

  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {dir.File("walk.bvh"), true},
      {dir.File("run.bvh"), true},  // an empty file exists too
      {dir.File("sub"), true},
      {dir.path(), true},
      {dir.File("sub/inner.amc"), true},
      {"", false},
      {dir.File("sub/"), false},
      {dir.path() + "/", false},
      {"/", false},
      {dir.File("walk.bvh/"), false},
      {dir.File("missing.bvh"), false},
      {dir.File("nofolder/walk.bvh"), false},
      {dir.File("nofolder/*.bvh"), false},
      {dir.File("walk.bvh/*"), false},  // a file is no folder
      // * and ? in the last component.
      {dir.File("*.bvh"), true},
      {dir.File("*.amc"), false},
      {dir.File("sub/*.amc"), true},
      {dir.File("w*"), true},
      {dir.File("*k.b*"), true},
      {dir.File("w?lk.bvh"), true},
      {dir.File("w?k.bvh"), false},
      {dir.File("???.bvh"), true},
      {dir.File("??.bvh"), false},
      {dir.File("?????.bvh"), false},
      {dir.File("walk.bvh*"), true},   // * also matches nothing
      {dir.File("walk.bvh?"), false},  // ? needs one character
      // "[" matches itself, also next to wildcards.
      {dir.File("a[1].txt"), true},
      {dir.File("a[1]*"), true},
      {dir.File("a[1]?txt"), true},
      {dir.File("b[1].txt"), false},
      {dir.File("b[1]*"), false},
      {dir.File("[ab]*"), false},
      // Wildcards are not expanded in the folder part.
      {dir.File("s?b/inner.amc"), false},
      {dir.File("*/inner.amc"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << '"' << c.path << '"';
}

TEST(file_exists, relative_paths_start_at_the_current_folder) {
  TempDir dir;
  dir.Write("here.asf", "x");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(platform::PathOf(dir.path()));
  const bool plain = FileExists("here.asf");
  const bool pattern = FileExists("h*.asf");
  const bool missing = FileExists("*.amc");
  const bool dotted = FileExists("./here.asf");
  std::filesystem::current_path(previous);
  EXPECT_TRUE(plain);
  EXPECT_TRUE(pattern);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(dotted);
}

}  // namespace
}  // namespace pellwick
