#include "support/text_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "support/diagnostics.h"
#include "support/error_report.h"
#include "support/memory_advice.h"
#include "support/new_file_watch.h"
#include "support/platform/file_io.h"
#include "support/platform/list_text.h"

namespace pellwick {
namespace {

// Characters a line piece holds before it is cut: a 4096-byte read buffer
// less its terminator.
constexpr std::size_t kPieceCapacity = 4095;
static_assert(kPieceLookahead == kPieceCapacity + 1);

// Reads the whole file, or stops once it holds more than maxBytes (then
// buffer.size is maxBytes + 1).
bool ReadAll(int fd, std::size_t sizeHint, FileBuffer& buffer,
             std::size_t maxBytes = static_cast<std::size_t>(-2)) {
  std::size_t capacity = std::min(sizeHint, maxBytes) + 1;
  std::unique_ptr<char[]> data(new char[capacity]);
  AdviseLargePages(data.get(), capacity);
  std::size_t size = 0;
  for (;;) {
    if (size == capacity) {
      if (size > maxBytes) break;
      const std::size_t larger = capacity > maxBytes / 2 ? maxBytes + 1 : capacity * 2;
      std::unique_ptr<char[]> grown(new char[larger]);
      std::memcpy(grown.get(), data.get(), size);
      data = std::move(grown);
      capacity = larger;
    }
    const long long got = platform::ReadSome(fd, data.get() + size, capacity - size);
    if (got < 0) return false;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  buffer.data = std::move(data);
  buffer.size = size;
  return true;
}

// The detail of a file that cannot be opened: its path, and for a name in
// double quotes the note that they are part of it.
std::string QuotedNameDetail(const std::string& path) {
  if (path.size() < 2 || path.front() != '"' || path.back() != '"') return path;
  return path + "; the double quotes are part of the name";
}

// Loads the file's bytes as they are.
bool LoadBytes(const std::string& path, FileBuffer& buffer) {
  std::size_t size = 0;
  const int fd = OpenTextFile(path, size);
  if (fd < 0) return false;
  const bool read = ReadAll(fd, size, buffer);
  platform::CloseFile(fd);
  return read || ReportReadFailure(path);
}

void AppendUtf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

int OpenTextFile(const std::string& path, std::size_t& size) {
  int fd = -1;
  std::uint64_t bytes = 0;
  switch (platform::OpenForReading(path, fd, bytes)) {
    case platform::OpenOutcome::kOpened: size = static_cast<std::size_t>(bytes); return fd;
    case platform::OpenOutcome::kCannotOpen:
      ReportError(kCannotOpenFile, QuotedNameDetail(path), site::kOpenFailed, {.file = path});
      return -1;
    case platform::OpenOutcome::kNotRegular: break;
  }
  ReportError(kCannotOpenFile, path, site::kNotRegular, {.file = path});
  return -1;
}

bool ReportReadFailure(const std::string& path) {
  return ReportError(kCannotOpenFile, path, site::kReadFailed, {.file = path});
}

bool ReadFileTail(const std::string& path, std::size_t bytes, std::string& tail,
                  std::uint64_t& start) {
  int fd = -1;
  std::uint64_t size = 0;
  if (platform::OpenForReading(path, fd, size) != platform::OpenOutcome::kOpened) return false;
  start = size > bytes ? size - bytes : 0;
  tail.assign(static_cast<std::size_t>(size - start), '\0');
  std::size_t got = 0;
  while (got < tail.size()) {
    const long long part = platform::ReadAt(fd, tail.data() + got, tail.size() - got, start + got);
    if (part <= 0) break;
    got += static_cast<std::size_t>(part);
  }
  platform::CloseFile(fd);
  tail.resize(got);
  return got == tail.size() && got == static_cast<std::size_t>(size - start);
}

namespace {

void DropByteOrderMark(FileBuffer& buffer) {
  const std::size_t mark = ByteOrderMarkLength(buffer.data.get(), buffer.size);
  if (mark > 0) {
    std::memmove(buffer.data.get(), buffer.data.get() + mark, buffer.size - mark);
    buffer.size -= mark;
  }
  buffer.start = mark;
}

}  // namespace

bool LoadTextFile(const std::string& path, FileBuffer& buffer) {
  if (!LoadBytes(path, buffer)) return false;
  if (Utf16Mark(buffer.data.get(), buffer.size) != Utf16Order::kNone) {
    return ReportError(kCannotOpenFile, Utf16FileDetail(path), site::kUtf16Text, {.file = path});
  }
  DropByteOrderMark(buffer);
  return true;
}

LoadOutcome LoadTextFileUpTo(const std::string& path, std::uint64_t maxBytes, FileBuffer& buffer,
                             std::uint64_t& size) {
  int fd = -1;
  switch (platform::OpenForReading(path, fd, size)) {
    case platform::OpenOutcome::kOpened: break;
    case platform::OpenOutcome::kCannotOpen:
      ReportError(kCannotOpenFile, QuotedNameDetail(path), site::kOpenFailed, {.file = path});
      return LoadOutcome::kFailed;
    case platform::OpenOutcome::kNotRegular:
      ReportError(kCannotOpenFile, path, site::kNotRegular, {.file = path});
      return LoadOutcome::kFailed;
  }
  // A cap beyond what memory can address is no cap.
  const std::size_t cap = maxBytes < static_cast<std::size_t>(-2)
                              ? static_cast<std::size_t>(maxBytes)
                              : static_cast<std::size_t>(-2);
  bool read = size <= cap;
  if (read) read = ReadAll(fd, static_cast<std::size_t>(size), buffer, cap);
  const bool readFailed = size <= cap && !read;
  platform::CloseFile(fd);
  if (readFailed) {
    ReportReadFailure(path);
    return LoadOutcome::kFailed;
  }
  if (size > cap || buffer.size > cap) {
    // The file grew while it was read: at least what was read.
    size = std::max<std::uint64_t>(size, buffer.size);
    buffer = FileBuffer{};
    return LoadOutcome::kTooLarge;
  }
  if (Utf16Mark(buffer.data.get(), buffer.size) != Utf16Order::kNone) {
    ReportError(kCannotOpenFile, Utf16FileDetail(path), site::kUtf16Text, {.file = path});
    return LoadOutcome::kFailed;
  }
  DropByteOrderMark(buffer);
  return LoadOutcome::kLoaded;
}

bool ReadFileAt(const std::string& path, std::uint64_t offset, std::size_t bytes,
                std::string& text) {
  int fd = -1;
  std::uint64_t size = 0;
  if (platform::OpenForReading(path, fd, size) != platform::OpenOutcome::kOpened) return false;
  text.assign(bytes, '\0');
  std::size_t got = 0;
  while (got < bytes) {
    const long long part = platform::ReadAt(fd, text.data() + got, bytes - got, offset + got);
    if (part <= 0) break;
    got += static_cast<std::size_t>(part);
  }
  platform::CloseFile(fd);
  text.resize(got);
  return true;
}

std::size_t ByteOrderMarkLength(const char* text, std::size_t size) {
  return size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

Utf16Order Utf16Mark(const char* text, std::size_t size) {
  if (size < 2) return Utf16Order::kNone;
  const auto first = static_cast<unsigned char>(text[0]);
  const auto second = static_cast<unsigned char>(text[1]);
  if (first == 0xFF && second == 0xFE) return Utf16Order::kLittleEndian;
  if (first == 0xFE && second == 0xFF) return Utf16Order::kBigEndian;
  return Utf16Order::kNone;
}

std::string Utf8FromUtf16(const char* text, std::size_t size, Utf16Order order) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const std::size_t units = size / 2;
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const std::uint32_t a = bytes[2 * i];
    const std::uint32_t b = bytes[2 * i + 1];
    return order == Utf16Order::kBigEndian ? (a << 8) | b : (b << 8) | a;
  };
  constexpr std::uint32_t kReplacement = 0xFFFD;
  std::string utf8;
  utf8.reserve(size);
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t code = unit(i);
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units) {
      const std::uint32_t low = unit(i + 1);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(utf8, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(utf8, code >= 0xD800 && code < 0xE000 ? kReplacement : code);
  }
  if (size % 2 != 0) AppendUtf8(utf8, kReplacement);
  return utf8;
}

std::string Utf16FileDetail(const std::string& path) {
  return path + ": the file is UTF-16 text; save it as UTF-8 or ASCII";
}

Piece CutPiece(const char* start, std::size_t available) {
  // A piece holds at most kPieceCapacity characters with its line end, and
  // a CR LF pair counts as one character.
  const std::size_t window = available < kPieceCapacity + 1 ? available : kPieceCapacity + 1;
  const char* const lf = static_cast<const char*>(std::memchr(start, '\n', window));
  if (lf != nullptr) {
    const std::size_t length = static_cast<std::size_t>(lf - start);
    const bool crlf = length > 0 && lf[-1] == '\r';
    const std::size_t translated = length + (crlf ? 0 : 1);
    if (translated <= kPieceCapacity) return {crlf ? length - 1 : length, length + 1};
    return {kPieceCapacity, kPieceCapacity};
  }
  const std::size_t length = available < kPieceCapacity ? available : kPieceCapacity;
  return {length, length};
}

bool LineCutter::Next(std::span<char>& line) {
  if (pos_ >= size_) return false;
  char* const start = data_ + pos_;
  const Piece piece = CutPiece(start, size_ - pos_);
  std::size_t length = piece.length;
  pos_ += piece.taken;
  const std::size_t startOffset = static_cast<std::size_t>(start - data_);
  if (!nulSearched_ || nextNul_ < startOffset) {
    const void* nul = std::memchr(start, '\0', size_ - startOffset);
    nextNul_ =
        nul == nullptr ? size_ : static_cast<std::size_t>(static_cast<const char*>(nul) - data_);
    nulSearched_ = true;
  }
  if (nextNul_ < startOffset + length) length = nextNul_ - startOffset;
  line = std::span<char>(start, length);
  return true;
}

bool ReadListLines(const std::string& path, std::vector<std::string>& lines) {
  FileBuffer buffer;
  if (!LoadBytes(path, buffer)) return false;
  std::string decoded;
  const char* pos = buffer.data.get();
  const char* end = pos + buffer.size;
  if (const Utf16Order order = Utf16Mark(pos, buffer.size); order != Utf16Order::kNone) {
    decoded = Utf8FromUtf16(pos + 2, buffer.size - 2, order);
    pos = decoded.data();
    end = pos + decoded.size();
  } else {
    pos += ByteOrderMarkLength(pos, buffer.size);
  }
  while (pos < end) {
    const char* lf =
        static_cast<const char*>(std::memchr(pos, '\n', static_cast<std::size_t>(end - pos)));
    const char* lineEnd = lf == nullptr ? end : lf;
    const char* const next = lf == nullptr ? end : lf + 1;
    if (lf != nullptr && lineEnd > pos && lineEnd[-1] == '\r') --lineEnd;
    const void* nul = std::memchr(pos, '\0', static_cast<std::size_t>(lineEnd - pos));
    if (nul != nullptr) lineEnd = static_cast<const char*>(nul);
    lines.emplace_back(pos, lineEnd);
    platform::MakeListPath(lines.back());
    pos = next;
  }
  return true;
}

TextFileWriter::TextFileWriter(std::string path, TemporaryKind kind)
    : path_(std::move(path)),
      file_(std::in_place, path_, kind),
      buffer_(new char[kChunkBytes + kChunkBytes / 4]),
      capacity_(kChunkBytes + kChunkBytes / 4) {}

TextFileWriter::TextFileWriter(std::string* memory)
    : memory_(memory),
      buffer_(new char[kChunkBytes + kChunkBytes / 4]),
      capacity_(kChunkBytes + kChunkBytes / 4) {}

TextFileWriter::~TextFileWriter() = default;

void TextFileWriter::Flush() {
  Put(std::string_view(buffer_.get(), size_));
  size_ = 0;
}

void TextFileWriter::Put(std::string_view text) {
  put_ += text.size();
  if (memory_ != nullptr) {
    memory_->append(text);
  } else {
    file_->Write(text);
  }
}

char* TextFileWriter::Room(std::size_t bytes) {
  if (capacity_ - size_ < bytes) {
    Flush();
    if (capacity_ < bytes) {
      buffer_.reset(new char[bytes]);
      capacity_ = bytes;
    }
  }
  return buffer_.get() + size_;
}

void TextFileWriter::Commit(char* end) {
  size_ = static_cast<std::size_t>(end - buffer_.get());
  if (size_ < kChunkBytes) return;
  // One chunk exactly, the rest (less than the last piece) kept for the
  // next: text made piece by piece reaches the file in whole chunks at
  // multiples of the chunk size, which the file system takes in fewer and
  // larger pages than writes that start and end anywhere.
  Put(std::string_view(buffer_.get(), kChunkBytes));
  size_ -= kChunkBytes;
  std::memmove(buffer_.get(), buffer_.get() + kChunkBytes, size_);
}

void TextFileWriter::Append(std::string_view text) {
  if (text.size() <= capacity_ - size_) {
    std::memcpy(buffer_.get() + size_, text.data(), text.size());
    Commit(buffer_.get() + size_ + text.size());
    return;
  }
  // Too long for the room left: what is buffered first, then the text
  // straight from where it is.
  Flush();
  Put(text);
}

bool TextFileWriter::Finish() {
  Flush();
  if (memory_ != nullptr || file_->Commit()) return true;
  // A name taken meanwhile is the watching entry point's decline.
  if (file_->nameTaken() && NoteNameTaken()) return false;
  return ReportError(kCannotCreateFile, path_, site::kCreateFailed, {.file = path_});
}

}  // namespace pellwick
