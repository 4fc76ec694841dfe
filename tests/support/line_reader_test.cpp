#include "support/line_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/text_file.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::Capture;
using test::TempDir;

// The entries LineCutter gives for content held whole.
std::vector<std::string> WholeEntries(std::string content) {
  std::vector<std::string> out;
  LineCutter cutter(content.data(), content.size());
  for (std::span<char> line; cutter.Next(line);) out.emplace_back(line.data(), line.size());
  return out;
}

// The entries LineReader gives for the file, chunkBytes at a time. Every
// other entry is taken through Ahead, CutPiece and Skip, as a fast path
// does, checking what Ahead promises on the way.
std::vector<std::string> ChunkedEntries(const std::string& path, std::size_t chunkBytes,
                                        std::size_t fileSize) {
  std::vector<std::string> out;
  LineReader reader;
  EXPECT_TRUE(reader.Open(path, chunkBytes));
  EXPECT_EQ(reader.FileSize(), fileSize);
  for (bool viaAhead = false;; viaAhead = !viaAhead) {
    std::span<char> ahead;
    EXPECT_TRUE(reader.Ahead(ahead));
    const std::uint64_t rest = fileSize - reader.Offset();
    EXPECT_EQ(ahead.size() >= kPieceLookahead ? true : ahead.size() == rest, true);
    EXPECT_EQ(ahead.data()[ahead.size()], '\0');
    if (ahead.empty()) break;
    if (viaAhead) {
      const Piece piece = CutPiece(ahead.data(), ahead.size());
      std::string entry(ahead.data(), piece.length);
      out.push_back(entry.substr(0, entry.find('\0')));
      reader.Skip(piece.taken);
    } else {
      std::span<char> line;
      EXPECT_TRUE(reader.Next(line));
      out.emplace_back(line.data(), line.size());
    }
  }
  std::span<char> line;
  EXPECT_FALSE(reader.Next(line));
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(reader.Offset(), fileSize);
  return out;
}

constexpr std::size_t kChunkSizes[] = {1,    2,    3,    7,     64,
                                       4095, 4096, 4097, 10000, LineReader::kDefaultChunkBytes};

// Cases where a chunk edge can fall anywhere: CR LF pairs, pieces of 4095
// characters, NULs and lines that end exactly at a piece's end.
TEST(line_reader, gives_the_entries_of_the_whole_file_for_every_chunk_size) {
  const std::string x4094(4094, 'x');
  const std::string x4095(4095, 'x');
  const std::string cases[] = {
      "",
      "\n",
      "\r\n",
      "a\nb",
      "a\r\nb\r\n",
      "a\rb\r",
      "a\r\r\n\r",
      x4094 + "\r\n" + x4094 + "\n",
      x4095 + "\r\n" + x4095 + "\n" + x4095,
      x4095 + x4095 + "y\n",
      std::string("a\0b\nc\0\0\n\0", 10) + x4095 + std::string("\0", 1) + "z\r\n",
      std::string(5000, '\n'),
      std::string(9000, '\r') + "\n",
  };
  for (const std::string& content : cases) {
    TempDir dir;
    const std::string path = dir.Write("t.txt", content);
    const std::vector<std::string> whole = WholeEntries(content);
    for (const std::size_t chunk : kChunkSizes) {
      EXPECT_EQ(ChunkedEntries(path, chunk, content.size()), whole)
          << "chunk " << chunk << ", content of " << content.size();
    }
  }
}

// A UTF-8 byte order mark at the very start is not part of the first line;
// anywhere else it is text. Its skip must keep the lookahead that Ahead
// promises and the offsets in the file.
TEST(line_reader, a_byte_order_mark_at_the_start_is_dropped) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string x4095(4095, 'x');
  const std::string cases[] = {
      bom,
      bom + "a\nb",
      bom + "\r\n",
      bom + x4095 + "\n" + x4095,
      bom + bom + "a\n",
      "a\n" + bom,
      "\xEF\xBB" + std::string("x\n"),
  };
  for (const std::string& content : cases) {
    TempDir dir;
    const std::string path = dir.Write("t.txt", content);
    const std::size_t mark = content.rfind(bom, 0) == 0 ? bom.size() : 0;
    const std::vector<std::string> whole = WholeEntries(content.substr(mark));
    for (const std::size_t chunk : kChunkSizes) {
      EXPECT_EQ(ChunkedEntries(path, chunk, content.size()), whole)
          << "chunk " << chunk << ", content of " << content.size();
    }
  }
}

TEST(line_reader, random_texts_against_the_whole_buffer_cutter) {
  std::mt19937 random(20240611);
  const char alphabet[] = {'a', 'b', ' ', '\t', '\r', '\n', '\0'};
  for (int round = 0; round < 60; ++round) {
    std::string content;
    const std::size_t size = random() % 20000;
    while (content.size() < size) {
      // Mostly short lines, now and then a run long enough to be cut.
      const std::size_t run = random() % 8 == 0 ? random() % 9000 : random() % 40;
      const char c = alphabet[random() % sizeof alphabet];
      content.append(run, random() % 2 == 0 ? 'x' : c);
      content += alphabet[random() % sizeof alphabet];
    }
    TempDir dir;
    const std::string path = dir.Write("r.txt", content);
    const std::vector<std::string> whole = WholeEntries(content);
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{4000},
                                    std::size_t{4099}, std::size_t{1} << 20}) {
      ASSERT_EQ(ChunkedEntries(path, chunk, content.size()), whole)
          << "round " << round << ", chunk " << chunk;
    }
  }
}

// Opening fails with the very message LoadTextFile shows for the same path.
TEST(line_reader, cannot_open_what_load_text_file_cannot) {
  TempDir dir;
  for (const std::string& path : {dir.File("missing.txt"), dir.path()}) {
    std::vector<std::string> expected;
    {
      Capture capture;
      FileBuffer buffer;
      EXPECT_FALSE(LoadTextFile(path, buffer));
      expected = capture.messages;
    }
    Capture capture;
    LineReader reader;
    EXPECT_FALSE(reader.Open(path));
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages, expected);
    EXPECT_EQ(capture.messages[0].rfind("Error: Can not open file " + path + " !\n", 0), 0u);
  }
}

// A motion in UTF-16 gets LoadTextFile's message, and no entry.
TEST(line_reader, a_utf16_file_gives_what_load_text_file_gives) {
  TempDir dir;
  for (const std::string& bytes : {std::string("\xFF\xFE:\0\n\0", 6), std::string("\xFE\xFF")}) {
    const std::string path = dir.Write("take.amc", bytes);
    std::vector<std::string> expected;
    {
      Capture capture;
      FileBuffer buffer;
      EXPECT_FALSE(LoadTextFile(path, buffer));
      expected = capture.messages;
    }
    ASSERT_EQ(expected.size(), 1u);
    Capture capture;
    LineReader reader;
    ASSERT_TRUE(reader.Open(path));
    std::span<char> line;
    EXPECT_FALSE(reader.Next(line));
    EXPECT_TRUE(reader.Failed());
    EXPECT_FALSE(reader.Next(line));
    EXPECT_EQ(capture.messages, expected);
  }
}

// A regular file whose reading fails (test_support.h): the message is LoadTextFile's, and no entry
// comes.
TEST(line_reader, a_failing_read_reports_what_load_text_file_reports) {
  const test::UnreadableFile unreadable;
  const std::string& path = unreadable.path();
  if (path.empty()) GTEST_SKIP() << "no file here whose reads fail";
  std::vector<std::string> expected;
  {
    Capture capture;
    FileBuffer buffer;
    if (LoadTextFile(path, buffer)) GTEST_SKIP() << path << " reads on this system";
    expected = capture.messages;
  }
  ASSERT_EQ(expected.size(), 1u);
  Capture capture;
  LineReader reader;
  ASSERT_TRUE(reader.Open(path, 4096));
  std::span<char> line;
  EXPECT_FALSE(reader.Next(line));
  EXPECT_TRUE(reader.Failed());
  std::span<char> ahead;
  EXPECT_FALSE(reader.Ahead(ahead));
  // Reported once, however often the reader is asked again.
  EXPECT_EQ(capture.messages, expected);
}

}  // namespace
}  // namespace pellwick
