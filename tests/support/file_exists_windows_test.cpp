// FileExists as Windows names behave: without regard to case, "/" and "\"
// both separators, "C:" alone the current folder of a drive, and trailing
// blanks and dots dropped from a name by Win32 itself, so "walk.bvh." names
// walk.bvh. A name with "*" or "?" cannot exist, so a pattern never matches
// itself literally.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_exists.h"
#include "support/platform/path_text.h"
#include "test_support.h"

namespace pellwick {
namespace {

TEST(file_exists_windows, case_separators_and_trailing_characters) {
  test::TempDir dir;
  dir.Write("walk.bvh", "x");
  dir.Write("Grüße-走.amc", "x");
  ASSERT_TRUE(test::MakeFolder(dir.File("sub")));
  dir.Write("sub/inner.amc", "x");
  std::string back = dir.path();
  for (char& c : back) {
    if (c == '/') c = '\\';
  }
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {dir.File("Walk.BVH"), true},
      {dir.File("W*.BVH"), true},
      {dir.File("W?LK.bvh"), true},
      {dir.File("grüsse-走.amc"), false},
      {dir.File("GRÜSSE*"), false},
      {dir.File("GRÜSE-走.AMC"), false},
      {dir.File("GRÜßE-走.AMC"), true},  // ü folds to Ü; ß has no capital of its own
      {dir.File("*-走.amc"), true},
      {dir.File("Grüße-?.amc"), true},  // ? is one character, not one byte
      {back + "\\walk.bvh", true},
      {back + "\\sub\\inner.amc", true},
      {back + "\\sub\\*.amc", true},
      {back + "/sub\\i*", true},
      {back + "\\sub\\", false},
      {back + "\\sub/", false},
      {back + "\\*.txt", false},
      {dir.File("walk.bvh."), true},
      {dir.File("walk.bvh "), true},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << '"' << c.path << '"';
}

TEST(file_exists_windows, a_drive_alone_is_its_current_folder) {
  test::TempDir dir;
  dir.Write("here.asf", "x");
  ASSERT_EQ(dir.path()[1], ':');
  const std::string drive = dir.path().substr(0, 2);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(platform::PathOf(dir.path()));
  const bool plain = FileExists(drive + "here.asf");
  const bool pattern = FileExists(drive + "h*.asf");
  const bool missing = FileExists(drive + "*.amc");
  std::filesystem::current_path(previous);
  EXPECT_TRUE(plain);
  EXPECT_TRUE(pattern);
  EXPECT_FALSE(missing);
}

}  // namespace
}  // namespace pellwick
