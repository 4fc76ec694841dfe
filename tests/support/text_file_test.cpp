#include "support/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/new_file_watch.h"
#include "support/platform/path_text.h"
#include "test_support.h"
#include "testing/text_lines.h"

namespace pellwick {
namespace {

using test::Capture;
using test::Exists;
using test::IsSupportMessage;
using test::ListDir;
using test::ReadFile;
using test::TempDir;

std::vector<std::string> Entries(const TextLines& lines) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) out.emplace_back(lines[i]);
  return out;
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(read_text_lines, cuts_lines_like_a_text_mode_reader) {
  const std::string x4093 = Repeat('x', 4093);
  const std::string x4094 = Repeat('x', 4094);
  const std::string x4095 = Repeat('x', 4095);
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"lf", "a\nb\n", {"a", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"mixed ends", "a\r\nb\nc", {"a", "b", "c"}},
      {"lone cr kept", "a\rb\n", {"a\rb"}},
      {"cr at end of file", "a\r", {"a\r"}},
      {"cr before crlf", "a\r\r\n", {"a\r"}},
      {"last line without lf", "a\nb", {"a", "b"}},
      {"empty file", "", {}},
      {"only lf", "\n", {""}},
      {"only crlf", "\r\n", {""}},
      {"empty lines inside", "a\n\n\r\nb\n", {"a", "", "", "b"}},
      {"blanks and tabs kept", " \ta b\t \n", {" \ta b\t "}},
      {"nul ends its entry", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}},
      {"nul first", std::string("\0x\ny", 4), {"", "y"}},
      {"4093 + crlf", x4093 + "\r\n", {x4093}},
      {"4094 + lf", x4094 + "\n", {x4094}},
      {"4094 + crlf", x4094 + "\r\n", {x4094}},
      {"4095 + lf", x4095 + "\n", {x4095, ""}},
      {"4095 + crlf", x4095 + "\r\n", {x4095, ""}},
      {"4095 alone", x4095, {x4095}},
      {"4096 alone", x4095 + "y", {x4095, "y"}},
      {"5000 + lf", Repeat('x', 5000) + "\n", {x4095, Repeat('x', 905)}},
      {"5000", Repeat('x', 5000), {x4095, Repeat('x', 905)}},
      {"8190 + lf", Repeat('x', 8190) + "\n", {x4095, x4095, ""}},
      {"4094 + lone cr + rest", x4094 + "\ry\n", {x4094 + "\r", "y"}},
      {"4094 + cr + crlf", x4094 + "\r\r\n", {x4094 + "\r", ""}},
      // The NUL cuts the entry but not the piece: the piece still holds
      // 4095 characters, and what follows them is the next entry.
      {"nul in a long line",
       Repeat('x', 4090) + std::string("\0", 1) + Repeat('y', 10) + "\n",
       {Repeat('x', 4090), Repeat('y', 6)}},
      {"nul in the second piece", x4095 + std::string("ab\0c\nd", 6), {x4095, "ab", "d"}},
      // NULs in several lines, two in one line, and lines between them.
      {"nuls here and there",
       std::string("a\0b\nc\nd\0\0e\n\0\nf\ng\0", 18),
       {"a", "c", "d", "", "f", "g"}},
      {"nul in the last line only",
       "a\nb\n" + Repeat('c', 5000) + std::string("\0d", 2),
       {"a", "b", Repeat('c', 4095), Repeat('c', 905)}},
  };
  TempDir dir;
  int index = 0;
  for (const Case& c : cases) {
    const std::string path = dir.Write("in" + std::to_string(index++) + ".txt", c.content);
    TextLines lines;
    Capture capture;
    EXPECT_EQ(ReadTextLines(path, lines), static_cast<int>(c.lines.size())) << c.name;
    EXPECT_EQ(Entries(lines), c.lines) << c.name;
    EXPECT_TRUE(capture.messages.empty()) << c.name;
  }
}

// A byte order mark (as some editors write) is dropped from the start of a
// file; elsewhere it is part of the text.
TEST(read_text_lines, a_byte_order_mark_at_the_start_is_dropped) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {bom + "walk.bvh\n", {"walk.bvh"}},
      {bom, {}},
      {bom + bom + "a", {bom + "a"}},
      {"a\n" + bom + "b\n", {"a", bom + "b"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("bom.txt", c.content);
    TextLines lines;
    ReadTextLines(path, lines);
    EXPECT_EQ(Entries(lines), c.lines) << c.content;
    std::vector<std::string> listLines;
    EXPECT_TRUE(ReadListLines(path, listLines));
    EXPECT_EQ(listLines, c.lines) << c.content;
  }
}

// Lists as Windows makes them: PowerShell 5.1 writes UTF-16 with a mark,
// editors UTF-8 with or without one. Every form gives the same UTF-8 lines.
TEST(read_list_lines, utf8_and_utf16_lists_give_the_same_lines) {
  const std::vector<std::string> lines = {"C:\\Users\\Zo\u00EB\\walk.asf", "",
                                          "wave \u8D70\u308B \U0001F600.amc", " last "};
  const std::u16string utf16 =
      u"C:\\Users\\Zo\u00EB\\walk.asf\r\n\r\nwave \u8D70\u308B \U0001F600.amc\n last ";
  std::string utf8;
  for (std::size_t i = 0; i < lines.size(); ++i) utf8 += lines[i] + (i == 1 ? "\n" : "\r\n");
  utf8.resize(utf8.size() - 2);
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"UTF-8", utf8, lines},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, lines},
      {"UTF-16 LE with its mark", test::Utf16WithMark(utf16, false), lines},
      {"UTF-16 BE with its mark", test::Utf16WithMark(utf16, true), lines},
      {"UTF-16, the mark alone", test::Utf16WithMark(u"", false), {}},
      {"UTF-16, a NUL ends its entry",
       test::Utf16WithMark(std::u16string(u"ab\0c\nd", 6), true),
       {"ab", "d"}},
      // What cannot be UTF-16 is U+FFFD (EF BF BD): an unpaired surrogate,
      // an odd last byte.
      {"UTF-16, unpaired surrogates",
       test::Utf16WithMark(u"a\xD800\nb\xDC00", false),
       {"a\xEF\xBF\xBD", "b\xEF\xBF\xBD"}},
      {"UTF-16, an odd last byte", test::Utf16WithMark(u"ab", false) + "c", {"ab\xEF\xBF\xBD"}},
      // Without a mark, bytes that look like UTF-16 are taken as they are.
      {"UTF-16 without a mark", std::string("a\0b\0", 4), {"a"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("list.txt", c.content);
    std::vector<std::string> got;
    Capture capture;
    EXPECT_TRUE(ReadListLines(path, got));
    EXPECT_EQ(got, c.lines);
    EXPECT_TRUE(capture.messages.empty());
  }
}

// A skeleton or motion in UTF-16 is not read: its lines and bytes would no
// longer be those that messages point to. The message says what to do.
TEST(load_text_file, a_utf16_file_is_refused_with_what_to_do) {
  TempDir dir;
  for (const bool bigEndian : {false, true}) {
    const std::string path =
        dir.Write("take.asf", test::Utf16WithMark(u":version 1.10\r\n", bigEndian));
    Capture capture;
    FileBuffer buffer;
    EXPECT_FALSE(LoadTextFile(path, buffer));
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_TRUE(IsSupportMessage(capture.messages[0],
                                 "Error: Can not open file " + path +
                                     ": the file is UTF-16 text; save it as UTF-8 or ASCII !"))
        << capture.messages[0];
    EXPECT_NE(capture.messages[0].find("line 123."), std::string::npos);
  }
}

// A name in double quotes that cannot be opened is most likely a pasted
// path ("Copy as path" on Windows): the message says that the quotes are
// part of the name. Other names keep the plain message.
TEST(load_text_file, a_quoted_name_that_cannot_be_opened_says_the_quotes_are_in_it) {
  TempDir dir;
  const std::string walk = dir.File("walk.asf");
  std::string opened = "\"";  // built piece by piece: GCC 12 misreads "\"" + text
  opened += walk;
  std::string quoted = opened;
  quoted += '"';
  struct Case {
    std::string path;
    std::string detail;
  } cases[] = {
      {quoted, quoted + "; the double quotes are part of the name"},
      {opened, opened},
      {"\"", "\""},
      {walk, walk},
  };
  for (const Case& c : cases) {
    Capture capture;
    FileBuffer buffer;
    EXPECT_FALSE(LoadTextFile(c.path, buffer));
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_TRUE(
        IsSupportMessage(capture.messages[0], "Error: Can not open file " + c.detail + " !"))
        << capture.messages[0];
  }
}

// A list line is never cut, so that line n of a list is always entry n; the
// other rules are those of every text file.
TEST(read_list_lines, keep_every_line_whole) {
  const std::string x4095 = Repeat('x', 4095);
  const std::string x5000 = Repeat('x', 5000);
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"lf and crlf", "a\nb\r\nc", {"a", "b", "c"}},
      {"empty lines and a blank kept", "a\n\n b \n", {"a", "", " b "}},
      {"4095 + lf", x4095 + "\n", {x4095}},
      {"4095 + crlf", x4095 + "\r\nb\n", {x4095, "b"}},
      {"5000 then more", x5000 + "\nb\nc\n", {x5000, "b", "c"}},
      {"nul ends its entry", std::string("ab\0cd\nef", 9), {"ab", "ef"}},
      {"lone cr kept", "a\rb\n", {"a\rb"}},
      {"empty file", "", {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("list.txt", c.content);
    std::vector<std::string> lines{"before"};
    Capture capture;
    EXPECT_TRUE(ReadListLines(path, lines)) << c.name;
    std::vector<std::string> expected{"before"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, expected) << c.name;
    EXPECT_TRUE(capture.messages.empty()) << c.name;
  }
  Capture capture;
  std::vector<std::string> lines;
  EXPECT_FALSE(ReadListLines(dir.File("missing.txt"), lines));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].rfind("Error: Can not open file " + dir.File("missing.txt"), 0),
            0u);
}

TEST(read_text_lines, filters_keep_and_drop_lines) {
  struct Case {
    const char* mustContain;
    const char* mustNotContain;
    std::vector<std::string> lines;
  } cases[] = {
      {nullptr, nullptr, {"apple", "banana", "cherry", ""}},
      {"an", nullptr, {"banana"}},
      {nullptr, "an", {"apple", "cherry", ""}},
      {"a", "e", {"banana"}},
      {"A", nullptr, {}},  // case-sensitive
      {"", nullptr, {"apple", "banana", "cherry", ""}},
      {nullptr, "", {}},
      {"", "", {}},
      {"apple", "apple", {}},
  };
  TempDir dir;
  const std::string path = dir.Write("fruit.txt", "apple\nbanana\r\ncherry\n\n");
  for (const Case& c : cases) {
    TextLines lines;
    EXPECT_EQ(ReadTextLines(path, lines, c.mustContain, c.mustNotContain),
              static_cast<int>(c.lines.size()));
    EXPECT_EQ(Entries(lines), c.lines) << (c.mustContain ? c.mustContain : "(none)") << " / "
                                       << (c.mustNotContain ? c.mustNotContain : "(none)");
  }
}

TEST(read_text_lines, appends_to_the_list_and_counts_only_this_call) {
  TempDir dir;
  const std::string first = dir.Write("a.txt", "one\ntwo\n");
  const std::string second = dir.Write("b.txt", "three");
  const std::string empty = dir.Write("c.txt", "");
  TextLines lines;
  AppendCopy(lines, "before");
  EXPECT_EQ(ReadTextLines(first, lines), 2);
  EXPECT_EQ(ReadTextLines(second, lines), 1);
  EXPECT_EQ(ReadTextLines(empty, lines), 0);
  EXPECT_EQ(ReadTextLines(first, lines, "w"), 1);
  EXPECT_EQ(Entries(lines), (std::vector<std::string>{"before", "one", "two", "three", "two"}));
}

TEST(read_text_lines, missing_file_reports_error_7_once) {
  TempDir dir;
  const std::string path = dir.File("no such file.amc");
  TextLines lines;
  AppendCopy(lines, "kept");
  Capture capture;
  EXPECT_EQ(ReadTextLines(path, lines), 0);
  EXPECT_EQ(Entries(lines), (std::vector<std::string>{"kept"}));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_TRUE(IsSupportMessage(capture.messages[0], "Error: Can not open file " + path + " !"))
      << capture.messages[0];
}

TEST(read_text_lines, directory_fifo_and_device_are_not_read) {
  TempDir dir;
  std::vector<std::string> paths = {dir.path(), test::DevicePath()};
  if (test::MakeFifo(dir.File("pipe"))) paths.push_back(dir.File("pipe"));
  for (const std::string& path : paths) {
    TextLines lines;
    Capture capture;
    EXPECT_EQ(ReadTextLines(path, lines), 0) << path;
    EXPECT_TRUE(lines.empty()) << path;
    ASSERT_EQ(capture.messages.size(), 1u) << path;
    EXPECT_TRUE(IsSupportMessage(capture.messages[0], "Error: Can not open file " + path + " !"))
        << capture.messages[0];
  }
}

TEST(load_text_file, holds_the_bytes_unchanged) {
  TempDir dir;
  const std::string content("a\r\nb\0c\rd", 8);
  const std::string path = dir.Write("raw.bin", content);
  FileBuffer buffer;
  ASSERT_TRUE(LoadTextFile(path, buffer));
  EXPECT_EQ(std::string(buffer.data.get(), buffer.size), content);
}

// A file of at most the cap is loaded whole (a byte order mark dropped and
// its length kept as the start); one larger is refused by its size without
// a message, which is the caller's; a file that cannot be opened is
// reported as LoadTextFile reports it.
TEST(load_text_file, up_to_a_cap) {
  TempDir dir;
  struct Case {
    std::string content;
    std::uint64_t cap;
    LoadOutcome outcome;
    std::string loaded;
    std::size_t start;
  } cases[] = {
      {"abcdefgh", 8, LoadOutcome::kLoaded, "abcdefgh", 0},
      {"abcdefgh", 100, LoadOutcome::kLoaded, "abcdefgh", 0},
      {"abcdefghi", 8, LoadOutcome::kTooLarge, "", 0},
      {"\xEF\xBB\xBF"
       "abcde",
       8, LoadOutcome::kLoaded, "abcde", 3},
      {"", 0, LoadOutcome::kLoaded, "", 0},
      {"a", 0, LoadOutcome::kTooLarge, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content + " / " + std::to_string(c.cap));
    const std::string path = dir.Write("f.txt", c.content);
    Capture capture;
    FileBuffer buffer;
    std::uint64_t size = 0;
    EXPECT_EQ(LoadTextFileUpTo(path, c.cap, buffer, size), c.outcome);
    EXPECT_EQ(size, c.content.size());
    EXPECT_TRUE(capture.messages.empty());
    if (c.outcome == LoadOutcome::kLoaded) {
      EXPECT_EQ(std::string(buffer.data.get(), buffer.size), c.loaded);
      EXPECT_EQ(buffer.start, c.start);
    }
  }
  Capture capture;
  FileBuffer buffer;
  std::uint64_t size = 0;
  EXPECT_EQ(LoadTextFileUpTo(dir.File("missing.txt"), 8, buffer, size), LoadOutcome::kFailed);
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_TRUE(IsSupportMessage(capture.messages[0],
                               "Error: Can not open file " + dir.File("missing.txt") + " !"));
}

TEST(write_text_lines, ends_every_line_with_crlf) {
  struct Case {
    std::vector<std::string> lines;
    std::string content;
  } cases[] = {
      {{"a", "b c"}, "a\r\nb c\r\n"},
      {{}, ""},
      {{""}, "\r\n"},
      {{"", "", "x"}, "\r\n\r\nx\r\n"},
      {{"\ttab\t", "cr\rinside"}, "\ttab\t\r\ncr\rinside\r\n"},
  };
  int index = 0;
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("out" + std::to_string(index++) + ".bvh");
    Capture capture;
    ASSERT_TRUE(WriteTextLines(path, c.lines));
    EXPECT_EQ(ReadFile(path), c.content);
    EXPECT_TRUE(capture.messages.empty());
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(ListDir(dir.path()),
              (std::vector<std::string>{"out" + std::to_string(index - 1) + ".bvh"}));
  }
}

TEST(write_text_lines, builder_text_is_written_as_built) {
  TempDir dir;
  TextBuilder text;
  text.AddLine("HIERARCHY");
  text.Buffer() += "1.0000 2.0000";
  text.EndLine();
  const std::string path = dir.File("out.bvh");
  ASSERT_TRUE(WriteTextLines(path, text));
  EXPECT_EQ(ReadFile(path), "HIERARCHY\r\n1.0000 2.0000\r\n");
  // What was written reads back as the same lines.
  TextLines lines;
  EXPECT_EQ(ReadTextLines(path, lines), 2);
  EXPECT_EQ(Entries(lines), (std::vector<std::string>{"HIERARCHY", "1.0000 2.0000"}));
}

TEST(write_text_lines, never_replaces_an_existing_entry) {
  TempDir dir;
  const std::string file = dir.Write("taken.bvh", "old content");
  const std::string folder = dir.File("folder.bvh");
  ASSERT_TRUE(test::MakeFolder(folder, 0700));
  std::vector<std::string> paths = {file, folder, folder + "/"};
  const std::string link = dir.File("dangling.bvh");
  if (test::MakeLink(dir.File("target.bvh"), link)) paths.push_back(link);
  const std::vector<std::string> before = ListDir(dir.path());
  for (const std::string& path : paths) {
    Capture capture;
    EXPECT_FALSE(WriteTextLines(path, std::vector<std::string>{"new"})) << path;
    ASSERT_EQ(capture.messages.size(), 1u) << path;
    EXPECT_TRUE(IsSupportMessage(capture.messages[0], "Error: Can not create\tfile " + path + " !"))
        << capture.messages[0];
    // No temporary file stays behind, and the link's target is not created.
    EXPECT_EQ(ListDir(dir.path()), before) << path;
  }
  EXPECT_EQ(ReadFile(file), "old content");
}

TEST(write_text_lines, missing_or_closed_folder_reports_error_8) {
  TempDir dir;
  std::vector<std::string> paths = {dir.File("missing/out.bvh"), dir.File("file.txt/out.bvh")};
  dir.Write("file.txt", "x");
  const std::string closed = dir.File("closed");
  ASSERT_TRUE(test::MakeFolder(closed, 0500));
  // Permissions do not stop the superuser.
  if (test::PermissionBitsBind()) paths.push_back(closed + "/out.bvh");
  for (const std::string& path : paths) {
    Capture capture;
    EXPECT_FALSE(WriteTextLines(path, std::vector<std::string>{"line"})) << path;
    ASSERT_EQ(capture.messages.size(), 1u) << path;
    EXPECT_TRUE(IsSupportMessage(capture.messages[0], "Error: Can not create\tfile " + path + " !"))
        << capture.messages[0];
    EXPECT_FALSE(Exists(path)) << path;
  }
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"closed", "file.txt"}));
  EXPECT_TRUE(ListDir(closed).empty());
}

TEST(write_text_lines, longest_legal_names_are_written) {
  // The temporary file must fit the file system's name limit as well.
  for (const std::size_t length : {240u, 250u, 255u}) {
    TempDir dir;
    const std::string name(length, 'n');
    Capture capture;
    EXPECT_TRUE(WriteTextLines(dir.File(name), std::vector<std::string>{"x"})) << length;
    EXPECT_TRUE(capture.messages.empty()) << length;
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{name})) << length;
  }
}

TEST(write_text_lines, relative_path_is_taken_from_the_current_folder) {
  TempDir dir;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(platform::PathOf(dir.path()));
  Capture capture;
  const bool written = WriteTextLines("plain.bvh", std::vector<std::string>{"x"});
  const bool second = WriteTextLines("plain.bvh", std::vector<std::string>{"y"});
  TextLines lines;
  const int read = ReadTextLines("plain.bvh", lines);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(written);
  EXPECT_FALSE(second);
  EXPECT_EQ(read, 1);
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_TRUE(IsSupportMessage(capture.messages[0], "Error: Can not create\tfile plain.bvh !"));
  EXPECT_EQ(ReadFile(dir.File("plain.bvh")), "x\r\n");
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"plain.bvh"}));
}

// Text put into a TextFileWriter through Room/Commit, Append and AddLine in
// pieces that straddle the chunk size: short lines up to just below and
// just beyond a chunk, a line longer than a chunk, a room larger than the
// buffer, and an empty text. The file holds exactly the text, and only it.
TEST(text_file_writer, pieces_across_chunk_boundaries_are_written_in_order) {
  constexpr std::size_t kChunk = TextFileWriter::kChunkBytes;
  struct Piece {
    enum Kind { kRoom, kAppend, kLine } kind;
    std::string text;
  };
  std::string numbered;  // short lines, each different, past two chunks
  for (int i = 0; numbered.size() < 2 * kChunk + 100; ++i) numbered += std::to_string(i) + " ";
  const struct Case {
    const char* what;
    std::vector<Piece> pieces;
  } cases[] = {
      {"nothing", {}},
      {"an empty line", {{Piece::kLine, ""}}},
      {"up to one byte short of a chunk, then two bytes",
       {{Piece::kRoom, Repeat('a', kChunk - 1)}, {Piece::kRoom, "bc"}}},
      {"exactly a chunk, then more", {{Piece::kAppend, Repeat('a', kChunk)}, {Piece::kLine, "z"}}},
      {"a line longer than a chunk between short ones",
       {{Piece::kLine, "head"}, {Piece::kLine, Repeat('L', 3 * kChunk + 7)}, {Piece::kLine, "t"}}},
      {"a room larger than the buffer",
       {{Piece::kAppend, "x"}, {Piece::kRoom, Repeat('R', 2 * kChunk + 3)}, {Piece::kRoom, "y"}}},
      {"many short pieces", {{Piece::kAppend, numbered}, {Piece::kRoom, numbered}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("out.bvh");
    Capture capture;
    std::string expected;
    {
      TextFileWriter file(path);
      for (const Piece& piece : c.pieces) {
        if (piece.kind == Piece::kRoom) {
          // Through Room in steps of at most 1000 characters, as the
          // motion lines go, except for a single larger piece.
          const std::size_t step = piece.text.size() > kChunk ? piece.text.size() : 1000;
          for (std::size_t at = 0; at < piece.text.size(); at += step) {
            const std::size_t n = std::min(step, piece.text.size() - at);
            char* room = file.Room(n);
            std::memcpy(room, piece.text.data() + at, n);
            file.Commit(room + n);
          }
          expected += piece.text;
        } else if (piece.kind == Piece::kAppend) {
          file.Append(piece.text);
          expected += piece.text;
        } else {
          file.AddLine(piece.text);
          expected += piece.text + "\r\n";
        }
      }
      ASSERT_TRUE(file.Finish()) << c.what;
    }
    EXPECT_TRUE(capture.messages.empty()) << c.what;
    EXPECT_TRUE(ReadFile(path) == expected) << c.what;
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"out.bvh"})) << c.what;
  }
}

// While text is written the name does not exist: the temporary has no
// name, or (where the file system cannot hold an unnamed file) a hidden one.
// The name appears at Finish. A writer given up without Finish leaves
// nothing and reports nothing, also after whole chunks went to the
// temporary.
TEST(text_file_writer, the_name_appears_only_at_finish_and_abandoning_leaves_nothing) {
  for (const TemporaryKind kind : {TemporaryKind::kUnnamedWhereSupported, TemporaryKind::kNamed}) {
    const bool named = kind == TemporaryKind::kNamed || !test::UnnamedTemporaries();
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    TempDir dir;
    const std::string path = dir.File("out.bvh");
    Capture capture;
    for (const bool finish : {false, true}) {
      {
        TextFileWriter file(path, kind);
        file.Append(Repeat('a', 3 * TextFileWriter::kChunkBytes));
        const std::vector<std::string> during = ListDir(dir.path());
        if (named) {
          ASSERT_EQ(during.size(), 1u);
          const std::string prefix = ".out.bvh." + std::to_string(getpid()) + ".";
          EXPECT_EQ(during[0].rfind(prefix, 0), 0u) << during[0];
          EXPECT_EQ(during[0].substr(during[0].size() - 4), ".tmp") << during[0];
        } else {
          EXPECT_TRUE(during.empty()) << during[0];
        }
        EXPECT_FALSE(Exists(path));
        if (finish) {
          EXPECT_TRUE(file.Finish());
        }
      }
      EXPECT_EQ(ListDir(dir.path()),
                finish ? std::vector<std::string>{"out.bvh"} : std::vector<std::string>{});
    }
    EXPECT_EQ(ReadFile(path).size(), 3 * TextFileWriter::kChunkBytes);
    EXPECT_TRUE(capture.messages.empty());
  }
}

// The failures: the folder cannot take the temporary, or the name is taken
// while the text is written. Text is accepted silently to the end; Finish
// then reports error 8 once, an existing file keeps its content and no
// temporary is left.
TEST(text_file_writer, failures_are_reported_once_at_finish_and_leave_nothing) {
  TempDir dir;
  dir.Write("file.txt", "x");
  struct Case {
    const char* what;
    std::string path;
    bool takeNameMidway;
  } cases[] = {
      {"missing folder", dir.File("missing/out.bvh"), false},
      {"a file as the folder", dir.File("file.txt/out.bvh"), false},
      {"the name taken mid-way", dir.File("taken.bvh"), true},
  };
  for (const Case& c : cases) {
    Capture capture;
    TextFileWriter file(c.path);
    for (int i = 0; i < 5; ++i) {
      file.Append(Repeat('a', TextFileWriter::kChunkBytes / 2 + 3));
      if (c.takeNameMidway && i == 2) dir.Write("taken.bvh", "first");
    }
    EXPECT_TRUE(capture.messages.empty()) << c.what;
    EXPECT_FALSE(file.Finish()) << c.what;
    ASSERT_EQ(capture.messages.size(), 1u) << c.what;
    EXPECT_TRUE(
        IsSupportMessage(capture.messages[0], "Error: Can not create\tfile " + c.path + " !"))
        << capture.messages[0];
  }
  EXPECT_EQ(ReadFile(dir.File("taken.bvh")), "first");
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"file.txt", "taken.bvh"}));
}

// Under a watch (an entry point that declines a taken name), the name taken
// mid-way is told to the innermost watch and reported nowhere; every other
// failure is still error 8, and the watch is not told.
TEST(text_file_writer, a_name_taken_mid_way_is_told_to_the_watch) {
  TempDir dir;
  const ScopedTakenNameWatch outer;
  {
    const ScopedTakenNameWatch watch;
    Capture capture;
    TextFileWriter file(dir.File("taken.bvh"));
    file.Append(Repeat('a', TextFileWriter::kChunkBytes + 3));
    dir.Write("taken.bvh", "first");
    file.Append("rest");
    EXPECT_FALSE(file.Finish());
    EXPECT_TRUE(capture.messages.empty()) << capture.messages[0];
    EXPECT_TRUE(watch.taken());
  }
  EXPECT_FALSE(outer.taken());
  EXPECT_EQ(ReadFile(dir.File("taken.bvh")), "first");

  Capture capture;
  TextFileWriter missing(dir.File("missing/out.bvh"));
  missing.Append("text");
  EXPECT_FALSE(missing.Finish());
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_TRUE(IsSupportMessage(capture.messages[0],
                               "Error: Can not create\tfile " + dir.File("missing/out.bvh") + " !"))
      << capture.messages[0];
  EXPECT_FALSE(outer.taken());
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"taken.bvh"});
}

}  // namespace
}  // namespace pellwick
