#include "formats/asf_text.h"

#include <algorithm>
#include <functional>

#include "support/text_file.h"

namespace pellwick {

void AsfText::Reset(const char* base, std::size_t size, std::optional<WrittenSource> written) {
  base_ = base;
  size_ = size;
  written_ = std::move(written);
  countedTo_ = 0;
  lineThere_ = 1;
}

bool AsfText::Holds(std::string_view piece) const {
  if (base_ == nullptr || piece.data() == nullptr) return false;
  const std::less_equal<const char*> atMost;
  return atMost(base_, piece.data()) && atMost(piece.data() + piece.size(), base_ + size_);
}

int AsfText::LineOf(std::string_view piece) const {
  if (!Holds(piece)) return 0;
  const std::size_t offset = static_cast<std::size_t>(piece.data() - base_);
  if (offset < countedTo_) {
    countedTo_ = 0;
    lineThere_ = 1;
  }
  lineThere_ += static_cast<int>(std::count(base_ + countedTo_, base_ + offset, '\n'));
  countedTo_ = offset;
  return lineThere_;
}

int AsfText::LastLine() const {
  if (size_ == 0) return 1;
  const int ends = static_cast<int>(std::count(base_, base_ + size_, '\n'));
  return base_[size_ - 1] == '\n' ? ends : ends + 1;
}

std::string AsfText::Written(std::string_view piece) const {
  if (!written_ || !Holds(piece)) return std::string(piece);
  const std::size_t offset = static_cast<std::size_t>(piece.data() - base_);
  std::string text;
  if (!written_->text.empty()) {
    text = std::string(written_->text.substr(offset, piece.size()));
  } else if (!ReadFileAt(written_->path, written_->start + offset, piece.size(), text)) {
    return std::string(piece);
  }
  // The normalisation of what was read must give piece again.
  const auto normalised = [](char c) {
    if (c == '\t') return ' ';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  if (text.size() != piece.size() ||
      !std::equal(text.begin(), text.end(), piece.begin(),
                  [&](char written, char read) { return normalised(written) == read; })) {
    return std::string(piece);
  }
  return text;
}

}  // namespace pellwick
