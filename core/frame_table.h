// FrameTable: one bone's motion values, one record per frame.
//
// Records are stored back to back in one array (record i occupies
// [i * width, (i + 1) * width)), so a long motion costs no allocation per
// frame. Every record has exactly `width` values: the bone's dofCount, in
// the order of its dofs. A bone without degrees of freedom has width 0 and
// still counts its (empty) records.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>

#include "support/memory_advice.h"

namespace pellwick {

class FrameTable {
 public:
  FrameTable() = default;
  FrameTable(const FrameTable&) = delete;
  FrameTable& operator=(const FrameTable&) = delete;

  void SetWidth(int width) { width_ = static_cast<std::size_t>(width); }
  int Width() const { return static_cast<int>(width_); }
  int Count() const { return count_; }

  // Appends one record; values must hold exactly Width() numbers.
  void Append(std::span<const double> values) {
    double* const record = AddRecord();
    if (!values.empty()) std::memcpy(record, values.data(), values.size() * sizeof(double));
  }

  // Appends one record whose Width() values the caller then writes in place
  // (until then they are unset); returns its first value. Valid until the
  // table changes again.
  double* AddRecord() {
    if (capacity_ - size_ < width_) Grow(size_ + width_);
    double* const record = values_ + size_;
    size_ += width_;
    ++count_;
    return record;
  }

  // Removes the last record (the one AddRecord gave, before it is kept).
  void RemoveLastRecord() {
    size_ -= width_;
    --count_;
  }

  std::span<const double> Record(int i) const {
    return {values_ + static_cast<std::size_t>(i) * width_, width_};
  }

  void Reserve(std::size_t records) {
    if (records * width_ <= capacity_) return;
    Grow(records * width_);
    AdviseLargePages(values_, capacity_ * sizeof(double));
  }

  // Moves the values to room for `records` records at slice, a part of
  // block that the table then shares. One block for many tables is one
  // large allocation, which takes large pages, where many small ones would
  // each fault page by page. Does nothing when the table has that room.
  void MoveInto(const std::shared_ptr<double[]>& block, double* slice, std::size_t records) {
    if (records * width_ <= capacity_) return;
    if (size_ != 0) std::memcpy(slice, values_, size_ * sizeof(double));
    storage_ = block;
    values_ = slice;
    capacity_ = records * width_;
  }

 private:
  // Moves the values to an array of at least `values` values, twice the
  // current one at least, so that appending costs amortised constant time.
  void Grow(std::size_t values) {
    const std::size_t capacity = values > 2 * capacity_ ? values : 2 * capacity_;
    std::shared_ptr<double[]> larger(new double[capacity]);
    if (size_ != 0) std::memcpy(larger.get(), values_, size_ * sizeof(double));
    storage_ = std::move(larger);
    values_ = storage_.get();
    capacity_ = capacity;
  }

  std::shared_ptr<double[]> storage_;  // owns values_, alone or with other tables
  double* values_ = nullptr;
  std::size_t size_ = 0;      // values in use
  std::size_t capacity_ = 0;  // values the room at values_ holds
  std::size_t width_ = 0;
  int count_ = 0;
};

}  // namespace pellwick
