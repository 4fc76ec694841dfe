// WalkBones: the bones a BVH file holds, in the order it lists them.
//
// From top: the bone itself, then, for each child node of the bone's own
// node in stored order, the walk from that child node's bone. A bone listed
// in several places is reached from each of them, and the children it
// brings are always those of its own node (the node of its last listing).
// The walk keeps its own stack, so a chain of any length does not recurse.
//
// visit(const Bone& bone, int level) is called once per bone reached; level
// is 0 for top and one more per nesting. When visit returns false the walk
// stops at once and returns false; otherwise it returns true.
#pragma once

#include <vector>

#include "model/bone.h"
#include "model/hierarchy_node.h"

namespace pellwick {

template <typename Visit>
bool WalkBones(const Bone& top, Visit&& visit) {
  struct Pending {
    const Bone* bone;
    int level;
  };
  std::vector<Pending> pending{{&top, 0}};
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    if (!visit(*next.bone, next.level)) return false;
    const HierarchyNode* node = next.bone->node;
    if (node == nullptr) continue;
    for (int i = node->ChildCount() - 1; i >= 0; --i) {
      pending.push_back({node->ChildAt(i)->bone, next.level + 1});
    }
  }
  return true;
}

}  // namespace pellwick
