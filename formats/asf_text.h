// AsfText: where the skeleton reader's lines stand in the file, and how the
// file wrote them.
//
// The reader normalises its buffer in place (lower case, blanks for TABs),
// and its lines and names are views into that buffer. AsfText, set up with
// the buffer before the reader touches it, maps any such view back: to the
// line of the file it starts on (from 1, counting line ends as the reader
// cuts lines: a LF or a CR LF; a lone CR is no line end), and to the same
// characters as the file holds them (for names and values in messages).
// Those are read again when a message asks for them, from the text the
// caller holds or from the file, so that no second copy of a skeleton is
// kept; characters that are no longer those the buffer was made from (the
// file changed) give the normalised ones.
// Line numbers are found only when asked for, by counting line ends from
// the last place asked for (or from the start when the view lies before
// it), so a read that never asks pays nothing.
//
// JoinText: the texts of a message, one after the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

template <typename... Parts>
std::string JoinText(const Parts&... parts) {
  std::string text;
  ((text += std::string_view(parts)), ...);
  return text;
}

// Where the characters of a buffer can be read again as written: text
// (which outlives the reading) when it is not empty, else the file at
// path, whose byte at offset `start` is the first of the buffer.
struct WrittenSource {
  std::string_view text;
  std::string path;
  std::uint64_t start = 0;
};

class AsfText {
 public:
  // base and size: the buffer the reader will normalise; written: where its
  // text as written can be read again (none: pieces are given as they are).
  void Reset(const char* base, std::size_t size, std::optional<WrittenSource> written);

  // The line that piece starts on; 0 for a view that is not in the buffer.
  int LineOf(std::string_view piece) const;
  // The last line of the file (1 for an empty file).
  int LastLine() const;
  // The characters of piece as the file wrote them; piece itself when
  // there is no source, it is not in the buffer, or they cannot be read.
  std::string Written(std::string_view piece) const;

 private:
  bool Holds(std::string_view piece) const;

  const char* base_ = nullptr;
  std::size_t size_ = 0;
  std::optional<WrittenSource> written_;
  mutable std::size_t countedTo_ = 0;  // line ends are counted up to here
  mutable int lineThere_ = 1;          // the line that starts at or holds countedTo_
};

}  // namespace pellwick
