// FrameTable: one bone's motion values, one record per frame.
//
// Every record has exactly `width` values: the bone's dofCount, in the
// order of its dofs. Record i starts `Stride()` values after record i - 1,
// so a long motion costs no allocation per frame. A table alone keeps its
// records back to back (the stride is the width). Tables may instead share
// one block laid out frame by frame (MoveInto): the records of all bones
// for one frame side by side, the stride then being the values of a whole
// frame. The reader then fills the block front to back, and the converter
// finds the values of a run of frames close together. A bone without
// degrees of freedom has width 0 and still counts its (empty) records.
//
// A reader that hands the frames on as it goes may drop the records read
// so far (DropRecords): Count() still counts them, but only records from
// the first one after the drop on can be read, and the room they took is
// used again.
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

  void SetWidth(int width) {
    width_ = static_cast<std::size_t>(width);
    stride_ = width_;
  }
  int Width() const { return static_cast<int>(width_); }
  int Count() const { return count_; }
  // The first record that can still be read (0 until records are dropped).
  int FirstHeld() const { return base_; }
  // Values from the start of one record to the start of the next.
  std::size_t Stride() const { return stride_; }

  // Appends one record; values must hold exactly Width() numbers.
  void Append(std::span<const double> values) {
    double* const record = AddRecord();
    if (!values.empty()) std::memcpy(record, values.data(), values.size() * sizeof(double));
  }

  // Appends one record whose Width() values the caller then writes in place
  // (until then they are unset); returns its first value. Valid until the
  // table changes again.
  double* AddRecord() {
    if (Held() >= room_ && width_ != 0) Grow(room_ + 1);
    double* const record = values_ + Held() * stride_;
    ++count_;
    return record;
  }

  // Removes the last record (the one AddRecord gave, before it is kept).
  void RemoveLastRecord() { --count_; }

  // Removes every record; the room stays.
  void Clear() { count_ = base_ = 0; }

  // Drops the records added so far (they still count); the next record
  // added takes the room of the first.
  void DropRecords() { base_ = count_; }

  // Record i, for FirstHeld() <= i < Count().
  std::span<const double> Record(int i) const {
    return {values_ + static_cast<std::size_t>(i - base_) * stride_, width_};
  }

  // Room for `records` records held at once.
  void Reserve(std::size_t records) {
    if (records <= room_ || width_ == 0) return;
    Grow(records);
    AdviseLargePages(values_, room_ * width_ * sizeof(double));
  }

  // Moves the records to room for `records` records in block: record i at
  // slice + i * stride (stride at least Width()), the values in between
  // belonging to other tables. One block for many tables is one large
  // allocation, which takes large pages, where many small ones would each
  // fault page by page. Does nothing when the table has that room.
  void MoveInto(const std::shared_ptr<double[]>& block, double* slice, std::size_t records,
                std::size_t stride) {
    if (records <= room_ || width_ == 0) return;
    CopyRecords(slice, stride);
    storage_ = block;
    values_ = slice;
    stride_ = stride;
    room_ = records;
  }

 private:
  // The records that can be read.
  std::size_t Held() const { return static_cast<std::size_t>(count_ - base_); }

  // Copies the records held to `to`, one every `stride` values.
  void CopyRecords(double* to, std::size_t stride) const {
    const std::size_t held = Held();
    if (held == 0) return;
    if (stride == stride_) {
      std::memcpy(to, values_, ((held - 1) * stride_ + width_) * sizeof(double));
      return;
    }
    for (std::size_t i = 0; i < held; ++i) {
      std::memcpy(to + i * stride, values_ + i * stride_, width_ * sizeof(double));
    }
  }

  // Moves the records to an array of its own with room for `records` records
  // at least, twice the current room at least, so that appending costs
  // amortised constant time.
  void Grow(std::size_t records) {
    const std::size_t room = records > 2 * room_ ? records : 2 * room_;
    std::shared_ptr<double[]> larger(new double[room * width_]);
    CopyRecords(larger.get(), width_);
    storage_ = std::move(larger);
    values_ = storage_.get();
    stride_ = width_;
    room_ = room;
  }

  std::shared_ptr<double[]> storage_;  // owns values_, alone or with other tables
  double* values_ = nullptr;
  std::size_t width_ = 0;
  std::size_t stride_ = 0;
  std::size_t room_ = 0;  // records the room at values_ holds
  int count_ = 0;
  int base_ = 0;  // the records before it were dropped
};

}  // namespace pellwick
