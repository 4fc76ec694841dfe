#include "model/frame_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pellwick {
namespace {

std::vector<double> Values(const FrameTable& table) {
  std::vector<double> out;
  for (int i = 0; i < table.Count(); ++i) {
    for (const double v : table.Record(i)) out.push_back(v);
  }
  return out;
}

// Two tables moved into one block laid out frame by frame keep their
// records, stay apart while they fill it, and move out again, records
// intact, when they outgrow it.
TEST(frame_table, tables_sharing_a_block_keep_their_records) {
  auto first = std::make_unique<FrameTable>();
  auto second = std::make_unique<FrameTable>();
  first->SetWidth(3);
  second->SetWidth(1);
  first->Append(std::vector<double>{1, 2, 3});
  second->Append(std::vector<double>{9});
  {
    const std::shared_ptr<double[]> block(new double[(3 + 1) * 4]);
    first->MoveInto(block, block.get(), 4, 4);
    second->MoveInto(block, block.get() + 3, 4, 4);
    EXPECT_EQ(first->Stride(), 4u);
    EXPECT_EQ(second->Record(0).data(), block.get() + 3);
  }
  std::vector<double> expectFirst = {1, 2, 3};
  std::vector<double> expectSecond = {9};
  for (int i = 0; i < 10; ++i) {
    double* const record = first->AddRecord();
    record[0] = i;
    record[1] = i + 0.5;
    record[2] = -i;
    expectFirst.insert(expectFirst.end(), {double(i), i + 0.5, double(-i)});
    second->Append(std::vector<double>{100.0 + i});
    expectSecond.push_back(100.0 + i);
  }
  EXPECT_EQ(Values(*second), expectSecond);
  EXPECT_EQ(second->Stride(), 1u);  // grown out of the block into its own array
  // The block outlives a table that shared it.
  second.reset();
  EXPECT_EQ(Values(*first), expectFirst);
  // A record taken back leaves the others as they were.
  first->AddRecord()[0] = 42;
  first->RemoveLastRecord();
  EXPECT_EQ(Values(*first), expectFirst);
  // Room it already has is kept: no move.
  const double* before = first->Record(0).data();
  const std::shared_ptr<double[]> other(new double[3]);
  first->MoveInto(other, other.get(), 1, 3);
  EXPECT_EQ(first->Record(0).data(), before);
}

}  // namespace
}  // namespace pellwick
