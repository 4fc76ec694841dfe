#include "model/hierarchy_node.h"

#include <utility>

namespace pellwick {

HierarchyNode::HierarchyNode(std::string nodeName, Bone* nodeBone)
    : name(std::move(nodeName)), bone(nodeBone) {}

HierarchyNode::~HierarchyNode() {
  // Take the subtree apart level by level so that destroying a long chain
  // does not recurse once per node.
  std::vector<std::unique_ptr<HierarchyNode>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<HierarchyNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children) pending.push_back(std::move(child));
    node->children.clear();
  }
}

HierarchyNode* HierarchyNode::AddChild(std::string childName, Bone* childBone) {
  auto child = std::make_unique<HierarchyNode>(std::move(childName), childBone);
  child->parent = this;
  child->depth = depth + 1;
  children.push_back(std::move(child));
  return children.back().get();
}

HierarchyNode* HierarchyNode::FindNode(std::string_view wanted) {
  if (wanted.empty()) return nullptr;
  std::vector<HierarchyNode*> pending{this};
  while (!pending.empty()) {
    HierarchyNode* node = pending.back();
    pending.pop_back();
    if (node->name == wanted) return node;
    for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
      pending.push_back(it->get());
    }
  }
  return nullptr;
}

HierarchyNode* HierarchyNode::ChildAt(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children[static_cast<std::size_t>(index)].get();
}

}  // namespace pellwick
