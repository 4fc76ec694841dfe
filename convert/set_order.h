// Ordering constraints that keep a parallel batch equal to a sequential one.
//
// Sets run in parallel only where the order cannot matter. Set i must wait
// for an earlier set j when
//   - both write the same output (the first one wins, the later is declined);
//   - i reads a file that j writes, or i writes a file that j reads;
//   - either output path holds a wildcard (* or ?): what such a name
//     matches depends on every output written before it, so a set with one
//     waits for all earlier sets, and every later set waits for it.
// Paths are compared after making them absolute, resolving the symbolic
// links of the part that exists and removing "." and ".." steps.
#pragma once

#include <cstddef>
#include <vector>

#include "convert/batch_lists.h"

namespace pellwick {

struct SetDependencies {
  std::vector<std::size_t> earlier;  // sets that must have finished first
  bool allEarlier = false;           // every earlier set must have finished first
};

// One entry per set, in set order.
std::vector<SetDependencies> OrderFileSets(const std::vector<ListedSet>& sets);

}  // namespace pellwick
