// HierarchyNode: the skeleton tree that links bones.
//
// A node owns its children (in the order the hierarchy section lists them,
// which is the order of joints in the BVH file), never its bone or parent.
// depth is 0 for a node made on its own (the root node) and parent + 1 for
// a child. Walks over the tree use explicit stacks, so a chain of any
// length neither overflows the stack when searched nor when destroyed.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pellwick {

class Bone;

class HierarchyNode {
 public:
  HierarchyNode(std::string nodeName, Bone* nodeBone);
  ~HierarchyNode();
  HierarchyNode(const HierarchyNode&) = delete;
  HierarchyNode& operator=(const HierarchyNode&) = delete;

  // Creates, attaches and returns a child node for (name, bone).
  HierarchyNode* AddChild(std::string childName, Bone* childBone);

  // The first node named exactly name, in pre-order from this node; null
  // for an empty name or when there is none.
  HierarchyNode* FindNode(std::string_view wanted);

  // The child at index, or null when index is out of range.
  HierarchyNode* ChildAt(int index) const;

  int ChildCount() const { return static_cast<int>(children.size()); }

  std::string name;
  Bone* bone = nullptr;
  HierarchyNode* parent = nullptr;
  std::vector<std::unique_ptr<HierarchyNode>> children;
  int depth = 0;
};

}  // namespace pellwick
