#include "support/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "support/error_report.h"
#include "support/memory_advice.h"

namespace pellwick {
namespace {

constexpr const char* kSource = "common";

// Characters a line piece holds before it is cut: a 4096-byte read buffer
// less its terminator.
constexpr std::size_t kPieceCapacity = 4095;
static_assert(kPieceLookahead == kPieceCapacity + 1);

// The lines that the messages of error 7 name. The line is part of the
// message text, so these stay as they are whatever the layout of this file.
constexpr int kOpenFailedLine = 111;
constexpr int kNotRegularLine = 115;
constexpr int kReadFailedLine = 119;

bool ReadAll(int fd, std::size_t sizeHint, FileBuffer& buffer) {
  std::size_t capacity = sizeHint + 1;
  std::unique_ptr<char[]> data(new char[capacity]);
  AdviseLargePages(data.get(), capacity);
  std::size_t size = 0;
  for (;;) {
    if (size == capacity) {
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), data.get(), size);
      data = std::move(larger);
      capacity *= 2;
    }
    const ssize_t got = read(fd, data.get() + size, capacity - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  buffer.data = std::move(data);
  buffer.size = size;
  return true;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Creates a fresh temporary file next to target; returns its descriptor
// and sets tempPath, or -1.
int CreateTemporary(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // Only a prefix of the name, so that the temporary fits the 255-byte name
  // limit whenever the target name does.
  const std::string stem = name.substr(0, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + "." + stem + "." + std::to_string(getpid()) + "." +
               std::to_string(counter.fetch_add(1)) + ".tmp";
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Copies the file at fromPath to fd, in pieces through buffer.
bool CopyFile(const std::string& fromPath, int fd, char* buffer, std::size_t capacity) {
  const int from = open(fromPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return false;
  bool copied = true;
  for (;;) {
    const ssize_t got = read(from, buffer, capacity);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    if (!WriteAll(fd, std::string_view(buffer, static_cast<std::size_t>(got)))) {
      copied = false;
      break;
    }
  }
  close(from);
  return copied;
}

// Gives the finished temporary file the target name unless that name is
// taken. Returns false when the name is taken or the move fails. buffer
// serves the copy of the last resort.
bool MoveIntoPlace(const std::string& tempPath, const std::string& target, char* buffer,
                   std::size_t capacity) {
  if (renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // File systems without an exclusive rename: a hard link also refuses an
  // existing name.
  if (link(tempPath.c_str(), target.c_str()) == 0) {
    unlink(tempPath.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // Neither (FAT and the like): create the name exclusively and copy the
  // temporary into it.
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = CopyFile(tempPath, fd, buffer, capacity);
  if (close(fd) != 0 || !written) {
    unlink(target.c_str());
    return false;
  }
  unlink(tempPath.c_str());
  return true;
}

}  // namespace

int OpenTextFile(const std::string& path, std::size_t& size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    ReportError(kCannotOpenFile, path, kSource, kOpenFailedLine);
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    ReportError(kCannotOpenFile, path, kSource, kNotRegularLine);
    return -1;
  }
  size = static_cast<std::size_t>(info.st_size);
  return fd;
}

bool ReportReadFailure(const std::string& path) {
  return ReportError(kCannotOpenFile, path, kSource, kReadFailedLine);
}

bool LoadTextFile(const std::string& path, FileBuffer& buffer) {
  std::size_t size = 0;
  const int fd = OpenTextFile(path, size);
  if (fd < 0) return false;
  const bool read = ReadAll(fd, size, buffer);
  close(fd);
  if (!read) return ReportReadFailure(path);
  return true;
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

void TextLines::AppendCopy(std::string_view text) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.data(), text.size());
  lines_.emplace_back(copy.get(), text.size());
  buffers_.push_back(std::move(copy));
}

int ReadTextLines(const std::string& path, TextLines& lines, const char* mustContain,
                  const char* mustNotContain) {
  FileBuffer buffer;
  if (!LoadTextFile(path, buffer)) return 0;
  int count = 0;
  LineCutter cutter(buffer.data.get(), buffer.size);
  for (std::span<char> line; cutter.Next(line);) {
    const std::string_view text(line.data(), line.size());
    if (mustContain != nullptr && text.find(mustContain) == std::string_view::npos) continue;
    if (mustNotContain != nullptr && text.find(mustNotContain) != std::string_view::npos) continue;
    lines.Append(line);
    ++count;
  }
  lines.Adopt(std::move(buffer.data));
  return count;
}

TextFileWriter::TextFileWriter(std::string path)
    : path_(std::move(path)),
      buffer_(new char[kChunkBytes + kChunkBytes / 4]),
      capacity_(kChunkBytes + kChunkBytes / 4) {
  fd_ = CreateTemporary(path_, tempPath_);
}

TextFileWriter::~TextFileWriter() {
  if (!finished_) Discard();
}

void TextFileWriter::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    unlink(tempPath_.c_str());
    fd_ = -1;
  }
}

void TextFileWriter::Flush() {
  if (fd_ >= 0 && !WriteAll(fd_, std::string_view(buffer_.get(), size_))) Discard();
  size_ = 0;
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
  if (size_ >= kChunkBytes) Flush();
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
  if (fd_ >= 0 && !WriteAll(fd_, text)) Discard();
}

bool TextFileWriter::Finish() {
  finished_ = true;
  Flush();
  if (fd_ >= 0) {
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (closed && MoveIntoPlace(tempPath_, path_, buffer_.get(), capacity_)) return true;
    unlink(tempPath_.c_str());
  }
  return ReportError(kCannotCreateFile, path_, kSource, __LINE__);
}

bool WriteTextLines(const std::string& path, const TextBuilder& text) {
  TextFileWriter file(path);
  file.Append(text.Text());
  return file.Finish();
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  TextBuilder text;
  for (const std::string& line : lines) text.AddLine(line);
  return WriteTextLines(path, text);
}

}  // namespace pellwick
