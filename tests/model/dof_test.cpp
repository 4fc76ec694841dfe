#include "model/dof.h"

#include <gtest/gtest.h>

namespace pellwick {
namespace {

TEST(dof_index, names_compare_whole_text_exactly) {
  struct Case {
    const char* text;
    int dof;
  } cases[] = {{"tx", 0}, {"ty", 1}, {"tz", 2},  {"rx", 3}, {"ry", 4}, {"rz", 5},
               {"l", 6},  {"RX", 7}, {"rx ", 7}, {"", 7},   {"r", 7}};
  for (const Case& c : cases) EXPECT_EQ(DofIndex(c.text), c.dof) << '"' << c.text << '"';
}

TEST(rotation_order_index, names_compare_whole_text_exactly) {
  struct Case {
    const char* text;
    int order;
  } cases[] = {{"xyz", 0}, {"xzy", 1},  {"yxz", 2}, {"yzx", 3}, {"zxy", 4},
               {"zyx", 5}, {"xyz ", 6}, {"XYZ", 6}, {"", 6},    {"xy", 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(RotationOrderIndex(c.text), c.order) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace pellwick
