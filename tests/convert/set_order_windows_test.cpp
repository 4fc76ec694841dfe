// OrderFileSets on Windows: paths name files as Windows compares them, so
// spellings that differ in case or in the separator are one file, and UTF-8
// names that the ANSI code page would merge stay apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/set_order.h"

namespace pellwick {
namespace {

std::vector<std::size_t> EarlierOfSecond(const std::string& first, const std::string& second) {
  const std::vector<ListedSet> sets = {{"a.asf", "1.amc", first, {}},
                                       {"a.asf", "2.amc", second, {}}};
  return OrderFileSets(sets)[1].earlier;
}

TEST(order_file_sets_windows, names_compare_as_the_file_system_compares_them) {
  struct Case {
    const char* first;
    const char* second;
    bool same;
  } cases[] = {
      {"out.bvh", "OUT.BVH", true},
      {"sub/out.bvh", "SUB\\Out.bvh", true},
      {"sub\\out.bvh", "./sub/out.bvh", true},
      {"Ä.bvh", "ä.bvh", true},
      {"走.bvh", "起.bvh", false},  // both "?" in the ANSI code page
      {"ä.bvh", "ö.bvh", false},
      {"out.bvh", "out2.bvh", false},
  };
  for (const Case& c : cases) {
    const std::vector<std::size_t> expected =
        c.same ? std::vector<std::size_t>{0} : std::vector<std::size_t>{};
    EXPECT_EQ(EarlierOfSecond(c.first, c.second), expected) << c.first << " / " << c.second;
  }
}

}  // namespace
}  // namespace pellwick
