// LineReader: a text file read in chunks and cut into lines by the rules of
// text_file.h, giving exactly the entries that LoadTextFile and LineCutter
// give for the whole file (a byte order mark at the start dropped too).
//
// The file is read through one window of about chunkBytes characters that is
// reused: memory stays bounded whatever the size of the file. Entries are
// views into the window and stay valid only until the next call to Next,
// Ahead or Skip.
//
// Besides Next, a caller may look at the unread text itself (Ahead) and take
// whole pieces of it (Skip), for a fast path that recognises common lines
// directly; Ahead guarantees enough text for the cutting rules to decide
// the first piece.
//
// LineOf gives the line number of an offset, for messages: it reads the
// text before it again and counts its line ends, so it costs nothing until
// a message needs it.
//
// Errors are those of LoadTextFile: error 7 (source "common") with the path
// when the file cannot be opened, is not a regular file, or a read fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "support/text_file.h"

namespace pellwick {

class LineReader {
 public:
  // Small enough that a chunk is still in the cache when it is parsed.
  static constexpr std::size_t kDefaultChunkBytes = std::size_t{64} << 10;

  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens the file at path; chunkBytes (at least 1) is the most one read
  // asks for. Reports error 7 and returns false on failure.
  bool Open(const std::string& path, std::size_t chunkBytes = kDefaultChunkBytes);
  // Reads text held in memory instead of a file, by the same rules and
  // through the same window; text must outlive the reader. Never fails.
  void OpenText(std::string_view text, std::size_t chunkBytes = kDefaultChunkBytes);

  // Characters that may be read after the end of the unread text: a NUL,
  // then kPadding - 1 more, so that a fast path can load whole words.
  static constexpr std::size_t kPadding = 32;

  // Sets text to the unread text: at least kPieceLookahead characters, or
  // the whole rest of the file (empty at its end). The character after text
  // is always a NUL, which is not part of it, and kPadding characters from
  // there on may be read. Returns false (with error 7 reported) when a read
  // fails.
  bool Ahead(std::span<char>& text) {
    if ((end_ - pos_ < kPieceLookahead && !atEnd_) || failed_) {
      if (!Fill()) return false;
    }
    text = std::span<char>(window_.get() + pos_, end_ - pos_);
    return true;
  }

  // Takes the first `bytes` characters of the text Ahead gave, which must be
  // whole pieces by the cutting rules.
  void Skip(std::size_t bytes) { pos_ += bytes; }

  // Sets line to the next entry; false at the end of the file and when a
  // read fails (Failed() then tells, error 7 reported).
  bool Next(std::span<char>& line);

  bool Failed() const { return failed_; }

  // The offset in the file of the next unread character.
  std::uint64_t Offset() const { return base_ + pos_; }

  // The size of the file when it was opened.
  std::size_t FileSize() const { return fileSize_; }

  // The line (from 1) that holds the character at `offset` (an Offset()
  // this reader gave): 1 + the line feeds before it, so that a CR LF is one
  // line end and a lone CR none, and a line cut into several entries stays
  // one line. Reads the text again from the last offset asked for when
  // offsets grow, from the start otherwise; 0 when that read fails.
  int LineOf(std::uint64_t offset);

 private:
  // Makes at least kPieceLookahead characters unread, or all the rest.
  bool Fill();
  void SetUpWindow(std::size_t chunkBytes);

  // Reads up to `bytes` characters to `to` from the file or the text; the
  // count, 0 at the end, -1 when a read fails.
  long ReadSome(char* to, std::size_t bytes);

  std::string path_;
  int fd_ = -1;
  std::string_view text_;  // the text read instead of a file, with OpenText
  bool fromText_ = false;
  std::size_t fileSize_ = 0;
  std::size_t chunk_ = kDefaultChunkBytes;
  // The window: window_[pos_, end_) is unread, window_[end_] is a NUL.
  std::unique_ptr<char[]> window_;
  std::size_t capacity_ = 0;  // characters the window holds, the NUL excluded
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t base_ = 0;    // the offset in the file of window_[0]
  bool atEnd_ = false;        // the last read found the end of the file
  bool markChecked_ = false;  // a byte order mark at the start was looked for
  bool failed_ = false;
  std::string_view source_;      // the whole text, with OpenText
  std::uint64_t countedTo_ = 0;  // LineOf: line feeds counted before this offset
  int linesBefore_ = 0;          // how many
};

}  // namespace pellwick
