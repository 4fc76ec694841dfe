// Text files as Windows handles them: UTF-8 names through the wide API,
// bytes unchanged by the C runtime's text mode, "\" and drive-relative
// paths, devices and folders refused like on POSIX, and the hidden
// temporary.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_exists.h"
#include "support/message_sites.h"
#include "support/new_file.h"
#include "support/platform/path_text.h"
#include "support/platform/wide_path.h"
#include "support/text_file.h"
#include "test_support.h"
#include "testing/text_lines.h"

namespace pellwick {
namespace {

using test::Capture;
using test::ListDir;
using test::ReadFile;
using test::TempDir;

std::wstring Wide(const std::string& path) {
  std::wstring wide;
  EXPECT_TRUE(platform::ToWide(path, wide)) << path;
  return wide;
}

TEST(text_file_windows, bytes_pass_without_text_mode) {
  TempDir dir;
  // Text mode would turn CR LF into LF on reading, stop at Ctrl-Z, and
  // double the CR of every CR LF on writing.
  const std::string bytes =
      "a\r\nb\x1A"
      "c\r\r\nd";
  const std::string path = dir.Write("in.txt", bytes);
  FileBuffer buffer;
  ASSERT_TRUE(LoadTextFile(path, buffer));
  EXPECT_EQ(std::string(buffer.data.get(), buffer.size), bytes);
  ASSERT_TRUE(WriteTextLines(dir.File("out.bvh"), std::vector<std::string>{"one", "two\x1A"}));
  EXPECT_EQ(ReadFile(dir.File("out.bvh")), "one\r\ntwo\x1A\r\n");
}

TEST(text_file_windows, utf8_names_reach_the_file_system_unchanged) {
  TempDir dir;
  for (const std::string name : {"Ünïcødé-走る.asf", "出力-ß.bvh", "emoji-\xF0\x9F\x98\x80.amc"}) {
    const std::string path = dir.File(name);
    ASSERT_TRUE(WriteTextLines(path, std::vector<std::string>{"x"})) << name;
    EXPECT_TRUE(FileExists(path)) << name;
    TextLines lines;
    EXPECT_EQ(ReadTextLines(path, lines), 1) << name;
    // The name Windows holds is the UTF-16 form of the UTF-8 one.
    EXPECT_NE(GetFileAttributesW(Wide(path).c_str()), INVALID_FILE_ATTRIBUTES) << name;
  }
  EXPECT_EQ(ListDir(dir.path()).size(), 3u);
  // A name that is no UTF-8 names no file.
  Capture capture;
  TextLines lines;
  EXPECT_EQ(ReadTextLines(dir.File("bad-\xFF.asf"), lines), 0);
  EXPECT_EQ(capture.messages.size(), 1u);
}

TEST(text_file_windows, folders_and_devices_are_not_read) {
  TempDir dir;
  ASSERT_TRUE(test::MakeFolder(dir.File("folder.amc")));
  std::string back = dir.File("folder.amc");
  for (char& c : back) {
    if (c == '/') c = '\\';
  }
  for (const std::string& path :
       {dir.File("folder.amc"), back, std::string("NUL"), std::string("nul"), dir.File("NUL")}) {
    Capture capture;
    TextLines lines;
    EXPECT_EQ(ReadTextLines(path, lines), 0) << path;
    ASSERT_EQ(capture.messages.size(), 1u) << path;
    // The same place as on POSIX: not a regular file.
    const std::string second =
        "This error is found in common, line " + std::to_string(site::kNotRegular.line) + ".\n";
    EXPECT_NE(capture.messages[0].find(second), std::string::npos) << capture.messages[0];
  }
}

TEST(text_file_windows, backslashes_and_drive_relative_paths) {
  TempDir dir;
  ASSERT_TRUE(test::MakeFolder(dir.File("sub")));
  std::string back = dir.path();
  for (char& c : back) {
    if (c == '/') c = '\\';
  }
  ASSERT_TRUE(WriteTextLines(back + "\\sub\\one.bvh", std::vector<std::string>{"1"}));
  EXPECT_EQ(ReadFile(dir.File("sub/one.bvh")), "1\r\n");
  // "C:name" is name in the current folder of drive C:; the temporary goes
  // there too, and nothing is left elsewhere.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(platform::PathOf(dir.File("sub")));
  const std::string drive = dir.path().substr(0, 2);
  const bool written = WriteTextLines(drive + "two.bvh", std::vector<std::string>{"2"});
  std::filesystem::current_path(previous);
  EXPECT_TRUE(written);
  EXPECT_EQ(ReadFile(dir.File("sub/two.bvh")), "2\r\n");
  EXPECT_EQ(ListDir(dir.File("sub")), (std::vector<std::string>{"one.bvh", "two.bvh"}));
  // An existing name is declined whatever its case.
  Capture capture;
  EXPECT_FALSE(WriteTextLines(dir.File("sub/ONE.BVH"), std::vector<std::string>{"x"}));
  EXPECT_EQ(ReadFile(dir.File("sub/one.bvh")), "1\r\n");
}

TEST(text_file_windows, the_temporary_is_hidden_and_the_file_is_not) {
  TempDir dir;
  NewFile file(dir.File("out.bvh"));
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(file.Write("text"));
  const std::vector<std::string> during = ListDir(dir.path());
  ASSERT_EQ(during.size(), 1u);
  const DWORD temporary = GetFileAttributesW(Wide(dir.File(during[0])).c_str());
  EXPECT_NE(temporary & FILE_ATTRIBUTE_HIDDEN, 0u);
  ASSERT_TRUE(file.Commit());
  const DWORD done = GetFileAttributesW(Wide(dir.File("out.bvh")).c_str());
  EXPECT_EQ(done & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.bvh"});
}

// The bytes of text in a code page; empty when a character has none there.
std::string InCodePage(const std::wstring& text, UINT codePage) {
  BOOL lost = FALSE;
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, &lost);
  if (length <= 0 || lost) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

UINT SystemCodePage(LCTYPE kind) {
  wchar_t number[16] = {};
  GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, kind, number, 16);
  return static_cast<UINT>(std::wcstoul(number, nullptr, 10));
}

// List lines as Windows users make them: "Copy as path" puts double quotes
// around a path (one pair is dropped); Notepad's "ANSI" and cmd's "dir /b >"
// write the system's code pages (a line that is not UTF-8 is read in the
// ANSI one, or in the OEM one when only that names something).
TEST(text_file_windows, list_lines_drop_quotes_and_read_the_system_code_pages) {
  TempDir dir;
  const std::string folder = dir.File("Zo\u00EB");
  ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
  const std::string walk = folder + "\\walk.asf";
  ASSERT_TRUE(WriteTextLines(walk, std::vector<std::string>{"x"}));
  const std::string wave = dir.File("wave-\u00EB.amc");
  ASSERT_TRUE(WriteTextLines(wave, std::vector<std::string>{"x"}));
  struct Case {
    const char* what;
    std::string line;
    std::string path;
  };
  std::vector<Case> cases = {
      {"quoted", "\"" + walk + "\"", walk},
      {"quoted, output", "\"" + folder + "\\out.bvh\"", folder + "\\out.bvh"},
      {"one pair only", "\"\"" + walk + "\"\"", "\"" + walk + "\""},
      {"a quote on one side is kept", "\"" + walk, "\"" + walk},
      {"UTF-8 as it is", walk, walk},
  };
  const UINT ansi = SystemCodePage(LOCALE_IDEFAULTANSICODEPAGE);
  const UINT oem = SystemCodePage(LOCALE_IDEFAULTCODEPAGE);
  const std::string ansiWave = InCodePage(Wide(wave), ansi);
  const std::string oemWave = InCodePage(Wide(wave), oem);
  ASSERT_FALSE(ansiWave.empty()) << "code page " << ansi;
  cases.push_back({"ANSI", ansiWave, wave});
  cases.push_back({"ANSI, quoted", "\"" + ansiWave + "\"", wave});
  cases.push_back({"ANSI, an output in an existing folder",
                   InCodePage(Wide(folder + "\\new.bvh"), ansi), folder + "\\new.bvh"});
  if (!oemWave.empty() && oemWave != ansiWave) {
    // Read in the ANSI code page, these bytes name no file.
    cases.push_back({"OEM, where only it names a file", oemWave, wave});
    cases.push_back({"OEM, an output in an existing folder",
                     InCodePage(Wide(folder + "\\new.bvh"), oem), folder + "\\new.bvh"});
  } else {
    ADD_FAILURE() << "no OEM case: ANSI " << ansi << ", OEM " << oem;
  }
  std::string list;
  for (const Case& c : cases) list += c.line + "\r\n";
  const std::string path = dir.Write("list.txt", list);
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadListLines(path, lines));
  ASSERT_EQ(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(lines[i], cases[i].path) << cases[i].what;
  }
}

}  // namespace
}  // namespace pellwick
