#include "support/line_reader.h"

#include <algorithm>
#include <cstring>

#include "support/diagnostics.h"
#include "support/error_report.h"
#include "support/platform/file_io.h"
#include "support/text_file.h"

namespace pellwick {

LineReader::~LineReader() {
  if (fd_ >= 0) platform::CloseFile(fd_);
}

bool LineReader::Open(const std::string& path, std::size_t chunkBytes) {
  path_ = path;
  fd_ = OpenTextFile(path, fileSize_);
  if (fd_ < 0) return false;
  SetUpWindow(chunkBytes);
  return true;
}

void LineReader::OpenText(std::string_view text, std::size_t chunkBytes) {
  text_ = text;
  source_ = text;
  fromText_ = true;
  fileSize_ = text.size();
  SetUpWindow(chunkBytes);
}

void LineReader::SetUpWindow(std::size_t chunkBytes) {
  chunk_ = chunkBytes == 0 ? 1 : chunkBytes;
  // A whole chunk fits behind the unread rest that Fill keeps, which is
  // shorter than kPieceLookahead.
  capacity_ = chunk_ + kPieceLookahead;
  window_.reset(new char[capacity_ + kPadding]());
}

long LineReader::ReadSome(char* to, std::size_t bytes) {
  if (fromText_) {
    const std::size_t n = std::min(bytes, text_.size());
    if (n == 0) return 0;  // an empty text may have no data at all
    std::memcpy(to, text_.data(), n);
    text_.remove_prefix(n);
    return static_cast<long>(n);
  }
  return static_cast<long>(platform::ReadSome(fd_, to, bytes));
}

bool LineReader::Fill() {
  if (failed_) return false;
  if (end_ - pos_ >= kPieceLookahead || atEnd_) return true;
  // Move the unread rest to the front, then read behind it.
  std::memmove(window_.get(), window_.get() + pos_, end_ - pos_);
  base_ += pos_;
  end_ -= pos_;
  pos_ = 0;
  while (end_ < kPieceLookahead && !atEnd_) {
    const std::size_t room = capacity_ - end_;
    const long got = ReadSome(window_.get() + end_, room < chunk_ ? room : chunk_);
    if (got < 0) {
      failed_ = true;
      window_[end_] = '\0';
      return ReportReadFailure(path_);
    }
    if (got == 0) atEnd_ = true;
    end_ += static_cast<std::size_t>(got);
  }
  window_[end_] = '\0';
  if (!markChecked_) {
    // A byte order mark is not part of the first line; skipping it may
    // leave less than the lookahead, so fill again.
    markChecked_ = true;
    if (!fromText_ && Utf16Mark(window_.get(), end_) != Utf16Order::kNone) {
      failed_ = true;
      return ReportError(kCannotOpenFile, Utf16FileDetail(path_), site::kUtf16Text,
                         {.file = path_});
    }
    pos_ = ByteOrderMarkLength(window_.get(), end_);
    return Fill();
  }
  return true;
}

int LineReader::LineOf(std::uint64_t offset) {
  if (offset < countedTo_) {
    countedTo_ = 0;
    linesBefore_ = 0;
  }
  const auto count = [&](const char* text, std::size_t size) {
    linesBefore_ += static_cast<int>(std::count(text, text + size, '\n'));
  };
  if (fromText_) {
    const std::uint64_t end = std::min<std::uint64_t>(offset, source_.size());
    count(source_.data() + countedTo_, static_cast<std::size_t>(end - countedTo_));
    countedTo_ = end;
    return linesBefore_ + 1;
  }
  char buffer[1 << 14];
  while (countedTo_ < offset) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, offset - countedTo_));
    const long long got = platform::ReadAt(fd_, buffer, want, countedTo_);
    if (got <= 0) return 0;
    count(buffer, static_cast<std::size_t>(got));
    countedTo_ += static_cast<std::uint64_t>(got);
  }
  return linesBefore_ + 1;
}

bool LineReader::Next(std::span<char>& line) {
  if (!Fill() || pos_ == end_) return false;
  char* const start = window_.get() + pos_;
  const Piece piece = CutPiece(start, end_ - pos_);
  pos_ += piece.taken;
  const void* nul = std::memchr(start, '\0', piece.length);
  const std::size_t length = nul == nullptr
                                 ? piece.length
                                 : static_cast<std::size_t>(static_cast<const char*>(nul) - start);
  line = std::span<char>(start, length);
  return true;
}

}  // namespace pellwick
