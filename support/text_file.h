// Text files as lists of lines.
//
// Reading: a file is loaded whole and cut into lines the way a text-mode
// reader with a 4096-byte line buffer cuts it:
//   - a CR LF pair is one line end, as is a lone LF; a lone CR is an
//     ordinary character;
//   - a line ends after its line end, at the end of the file, or after
//     4095 characters, whichever comes first, so a longer line becomes
//     several entries of 4095 characters and then the rest;
//   - the line end is removed, nothing else is trimmed;
//   - a NUL character ends its entry: the rest of that piece is dropped;
//   - a file that ends with a line end gives no extra empty entry;
//   - a UTF-8 byte order mark at the start of the file is dropped (some
//     editors write one; it would otherwise become part of the first line);
//   - a file that starts with a UTF-16 byte order mark (either byte order)
//     is not read: error 7 says that it is UTF-16 text and how to save it.
//     Skeleton and motion lines are pointed at by line and byte, which a
//     translated text would no longer match. List files are read (below).
// Only regular files are read; a directory, FIFO or device cannot be opened
// (reading it could block or never end).
//
// Writing: every line is written followed by CR LF. The file appears under
// its name only once it has been written completely, and never replaces an
// existing file (new_file.h: the text goes to a temporary in the same
// folder, moved to the name only if the name is still free). On any failure
// the temporary is removed, error 8 is reported, and nothing is left.
// TextFileWriter streams the text to the temporary as it is made.
//
// Errors are reported through ReportError with source "common": 7 with the
// path when a file cannot be read, 8 with the path when it cannot be written.
// A name that cannot be opened and is wrapped in double quotes gets the note
// that the quotes are part of the name (pasted from Windows' "Copy as
// path", say), after the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/new_file.h"

namespace pellwick {

// The bytes of a whole file, owned and writable, so that readers can
// normalise lines in place without copying them.
struct FileBuffer {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::size_t start = 0;  // the offset in the file of data[0]: 3 after a byte order mark
};

// Loads the file at path into buffer. Reports error 7 and returns false
// when the file cannot be opened or read.
bool LoadTextFile(const std::string& path, FileBuffer& buffer);

// The same for a file that may hold at most maxBytes bytes: a larger one
// (by its size, or by what a read finds when it grew) is neither read nor
// reported: kTooLarge, with size set to its size (more than maxBytes).
// Memory never holds more than maxBytes + 1 bytes of it.
enum class LoadOutcome { kLoaded, kFailed, kTooLarge };
LoadOutcome LoadTextFileUpTo(const std::string& path, std::uint64_t maxBytes, FileBuffer& buffer,
                             std::uint64_t& size);

// Up to `bytes` bytes of the regular file at path from offset on, into
// text; false, reporting nothing, when the file cannot be opened or read.
bool ReadFileAt(const std::string& path, std::uint64_t offset, std::size_t bytes,
                std::string& text);

// The last `bytes` bytes of the regular file at path (all of it when it is
// shorter) into tail, and the offset in the file where they start. False,
// reporting nothing, when the file cannot be opened or read.
bool ReadFileTail(const std::string& path, std::size_t bytes, std::string& tail,
                  std::uint64_t& start);

// The length of the UTF-8 byte order mark at the start of text: 3 or 0.
std::size_t ByteOrderMarkLength(const char* text, std::size_t size);

// The byte order that a UTF-16 byte order mark at the start of text names
// (FF FE little endian, FE FF big endian), or none.
enum class Utf16Order { kNone, kLittleEndian, kBigEndian };
Utf16Order Utf16Mark(const char* text, std::size_t size);

// The UTF-8 form of UTF-16 text (without its mark) in the given order. An
// unpaired surrogate, and an odd last byte, become U+FFFD.
std::string Utf8FromUtf16(const char* text, std::size_t size, Utf16Order order);

// The detail of error 7 for a file that starts with a UTF-16 mark.
std::string Utf16FileDetail(const std::string& path);

// Opens the regular file at path for reading and sets size to its size as
// the file system gives it; returns the descriptor. Reports error 7 and
// returns -1 when the file cannot be opened or is not a regular file.
int OpenTextFile(const std::string& path, std::size_t& size);

// Reports error 7 for a file whose reading failed; returns false.
bool ReportReadFailure(const std::string& path);

// The cut of one line piece, by the rules above.
struct Piece {
  std::size_t length;  // characters of the entry: line end removed, not yet cut at a NUL
  std::size_t taken;   // characters the piece takes from the text, line end included
};

// The most characters the cut of one piece looks at.
inline constexpr std::size_t kPieceLookahead = 4096;

// Cuts the piece at the start of [start, start + available), which must be
// the whole rest of the text or at least kPieceLookahead characters of it.
// available must not be 0.
Piece CutPiece(const char* start, std::size_t available);

// Cuts a buffer into lines by the rules above, one line per call to Next.
class LineCutter {
 public:
  LineCutter(char* data, std::size_t size) : data_(data), size_(size) {}
  // Sets line to the next line (without its line end); false at the end.
  bool Next(std::span<char>& line);

 private:
  char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  // The offset of the first NUL at or after the start of some earlier line
  // (size_ when there is none), once searched: one search serves every
  // line up to that NUL.
  std::size_t nextNul_ = 0;
  bool nulSearched_ = false;
};

// An ordered list of lines read from files. Lines are views into buffers
// that the list owns; they stay valid as long as the list.
class TextLines {
 public:
  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  std::string_view operator[](std::size_t i) const { return {lines_[i].data(), lines_[i].size()}; }
  std::span<char> Mutable(std::size_t i) { return lines_[i]; }

  void Append(std::span<char> line) { lines_.push_back(line); }
  void Adopt(std::unique_ptr<char[]> buffer) { buffers_.push_back(std::move(buffer)); }

 private:
  std::vector<std::unique_ptr<char[]>> buffers_;
  std::vector<std::span<char>> lines_;
};

// Appends the lines of a list file (one path per line) to lines. The rules
// are those above, but for the length: a line is never cut, so that entry n
// is always line n of the file, however long an earlier line is; and for
// UTF-16: a list that starts with a UTF-16 mark (Windows PowerShell 5.1
// writes "dir -Name > list.txt" so) is read as UTF-16 and its lines given
// in UTF-8. Each line then becomes a path by the platform's rules
// (platform/list_text.h: on Windows, the ANSI code page for a line that is
// not UTF-8, and one surrounding pair of double quotes dropped). Reports
// error 7 and returns false when the file cannot be read.
bool ReadListLines(const std::string& path, std::vector<std::string>& lines);

// Output text: lines joined with CR LF in one contiguous buffer.
class TextBuilder {
 public:
  // Appends text and a line end.
  void AddLine(std::string_view text) {
    text_ += text;
    text_ += "\r\n";
  }
  // The open end of the buffer: append a line's text here, then EndLine.
  std::string& Buffer() { return text_; }
  void EndLine() { text_ += "\r\n"; }
  std::string_view Text() const { return text_; }

 private:
  std::string text_;
};

// A new text file written as it is made, by the writing rules above, from
// one reused buffer: memory stays small whatever the size of the text.
//
// The constructor creates the temporary file. Text is appended to the
// buffer; whenever it holds kChunkBytes or more, its first kChunkBytes go
// to the temporary (all of it when a room or a text does not fit).
// A failure to create or write the temporary is not reported when it
// happens: the writer drops the text from then on and Finish reports error
// 8, so that the caller's own work and messages go on exactly as if the
// text were written at the end. A writer that is destroyed without a
// successful Finish (the caller failed, or an exception passed) removes its
// temporary without a message.
class TextFileWriter {
 public:
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

  explicit TextFileWriter(std::string path,
                          TemporaryKind kind = TemporaryKind::kUnnamedWhereSupported);
  // A writer whose text goes to *memory (appended) instead of a file;
  // Finish always succeeds. For conversions in memory.
  explicit TextFileWriter(std::string* memory);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Room for `bytes` characters at the open end of the text: write them
  // there, then pass their end to Commit. The room stays valid until the
  // next call of a member function.
  char* Room(std::size_t bytes);
  void Commit(char* end);

  // Appends text (of any length).
  void Append(std::string_view text);
  // Appends text and a line end.
  void AddLine(std::string_view text) {
    Append(text);
    Append("\r\n");
  }

  // The characters of the text so far.
  std::uint64_t Size() const { return put_ + size_; }
  // A hint that the text will come to about `bytes` characters
  // (NewFile::Reserve); nothing for a text in memory.
  void Reserve(std::uint64_t bytes) {
    if (file_) file_->Reserve(bytes);
  }

  // Writes the rest of the text and moves the temporary to the path.
  // Returns true when the file is in place; otherwise removes the temporary,
  // reports error 8 with the path and returns false. A name taken meanwhile
  // is told to the thread's ScopedTakenNameWatch instead, where one lives
  // (new_file_watch.h). Call it once, last.
  bool Finish();

 private:
  void Flush();
  void Put(std::string_view text);  // to the file or the memory target

  std::string path_;
  std::optional<NewFile> file_;    // drops the text from its first failed write on
  std::string* memory_ = nullptr;  // the text's target instead of a file
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::uint64_t put_ = 0;  // characters that left the buffer
};

}  // namespace pellwick
