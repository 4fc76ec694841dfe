// FileExists where names are bytes: case counts, "\" is part of a name, and
// a dangling symbolic link is an entry.
#include <gtest/gtest.h>

#include <string>

#include "support/file_exists.h"
#include "test_support.h"

namespace pellwick {
namespace {

TEST(file_exists_posix, case_backslashes_and_links) {
  test::TempDir dir;
  dir.Write("walk.bvh", "x");
  dir.Write("back\\slash", "x");
  ASSERT_TRUE(test::MakeLink(dir.File("gone"), dir.File("dead")));
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {dir.File("dead"), true},  // a dangling link is an entry
      {dir.File("de?d"), true},        {dir.File("Walk.bvh"), false},
      {dir.File("W*"), false},         {dir.File("back\\slash"), true},
      {dir.File("back\\sl*"), true},   {dir.File("back\\\\*"), false},
      {dir.File("back/slash"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << '"' << c.path << '"';
}

}  // namespace
}  // namespace pellwick
