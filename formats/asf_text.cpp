#include "formats/asf_text.h"

#include <algorithm>
#include <functional>

namespace pellwick {

void AsfText::Reset(const char* base, std::size_t size, bool keepWritten) {
  base_ = base;
  size_ = size;
  kept_ = keepWritten;
  if (keepWritten) {
    written_.assign(base, size);
  } else {
    written_.clear();
  }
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

std::string_view AsfText::Written(std::string_view piece) const {
  if (!kept_ || !Holds(piece)) return piece;
  return std::string_view(written_).substr(static_cast<std::size_t>(piece.data() - base_),
                                           piece.size());
}

}  // namespace pellwick
