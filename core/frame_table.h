// FrameTable: one bone's motion values, one record per frame.
//
// Records are stored back to back in one array (record i occupies
// [i * width, (i + 1) * width)), so a long motion costs no allocation per
// frame. Every record has exactly `width` values: the bone's dofCount, in
// the order of its dofs. A bone without degrees of freedom has width 0 and
// still counts its (empty) records.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "support/memory_advice.h"

namespace pellwick {

class FrameTable {
 public:
  void SetWidth(int width) { width_ = static_cast<std::size_t>(width); }
  int Width() const { return static_cast<int>(width_); }
  int Count() const { return count_; }

  // Appends one record; values must hold exactly Width() numbers.
  void Append(std::span<const double> values) {
    values_.insert(values_.end(), values.begin(), values.end());
    ++count_;
  }

  // Appends one record whose Width() values the caller writes in place
  // (they start as zeros); returns its first value. Valid until the table
  // changes again.
  double* AddRecord() {
    const std::size_t size = values_.size();
    values_.resize(size + width_);
    ++count_;
    return values_.data() + size;
  }

  // Removes the last record (the one AddRecord gave, before it is kept).
  void RemoveLastRecord() {
    values_.resize(values_.size() - width_);
    --count_;
  }

  std::span<const double> Record(int i) const {
    return {values_.data() + static_cast<std::size_t>(i) * width_, width_};
  }

  void Reserve(std::size_t records) {
    values_.reserve(records * width_);
    AdviseLargePages(values_.data(), values_.capacity() * sizeof(double));
  }

 private:
  std::vector<double> values_;
  std::size_t width_ = 0;
  int count_ = 0;
};

}  // namespace pellwick
