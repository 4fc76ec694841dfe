// OrderFileSets: which earlier sets a set waits for in a parallel batch.
#include "convert/set_order.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"

namespace pellwick {
namespace {

std::vector<std::size_t> Sorted(std::vector<std::size_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

struct Paths {
  const char* asf;
  const char* amc;
  const char* bvh;
};

std::vector<ListedSet> Sets(const std::vector<Paths>& paths) {
  std::vector<ListedSet> sets;
  for (const Paths& p : paths) sets.push_back({p.asf, p.amc, p.bvh, {}});
  return sets;
}

struct OrderCase {
  const char* what;
  std::vector<Paths> sets;
  // Per set: the earlier sets it waits for, and whether it waits for all.
  std::vector<std::vector<std::size_t>> earlier;
  std::vector<bool> allEarlier;
};

TEST(order_file_sets, dependencies_follow_shared_paths) {
  const std::vector<OrderCase> cases = {
      {"independent sets run freely",
       {{"a.asf", "1.amc", "1.bvh"}, {"a.asf", "2.amc", "2.bvh"}, {"a.asf", "3.amc", "3.bvh"}},
       {{}, {}, {}},
       {false, false, false}},
      {"a second writer of a path waits for the first",
       {{"a.asf", "1.amc", "x.bvh"}, {"a.asf", "2.amc", "y.bvh"}, {"a.asf", "3.amc", "x.bvh"}},
       {{}, {}, {0}},
       {false, false, false}},
      {"the same file under another spelling",
       {{"a.asf", "1.amc", "x.bvh"}, {"a.asf", "2.amc", "./sub/../x.bvh"}},
       {{}, {0}},
       {false, false}},
      {"a reader waits for the writer of its input",
       {{"a.asf", "1.amc", "x.bvh"}, {"a.asf", "x.bvh", "y.bvh"}},
       {{}, {0}},
       {false, false}},
      {"a writer waits for earlier readers of its output",
       {{"a.asf", "x.amc", "1.bvh"}, {"x.amc", "2.amc", "2.bvh"}, {"a.asf", "3.amc", "x.amc"}},
       {{}, {}, {0, 1}},
       {false, false, false}},
      {"a wildcard output waits for all earlier sets, and all later ones for it",
       {{"a.asf", "1.amc", "1.bvh"},
        {"a.asf", "2.amc", "*.bvh"},
        {"a.asf", "3.amc", "3.bvh"},
        {"a.asf", "4.amc", "4?.bvh"},
        {"a.asf", "5.amc", "5.bvh"}},
       {{}, {}, {1}, {}, {3}},
       {false, true, false, true, false}},
      {"empty paths name nothing", {{"", "", ""}, {"", "", ""}}, {{}, {}}, {false, false}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<SetDependencies> order = OrderFileSets(Sets(c.sets));
    ASSERT_EQ(order.size(), c.sets.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(Sorted(order[i].earlier), c.earlier[i]) << "set " << i;
      EXPECT_EQ(order[i].allEarlier, c.allEarlier[i]) << "set " << i;
    }
  }
}

}  // namespace
}  // namespace pellwick
