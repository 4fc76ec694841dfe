#include "model/mocap_model.h"

#include <gtest/gtest.h>

namespace pellwick {
namespace {

TEST(mocap_model, first_bone_of_a_name_stays_and_root_is_not_found) {
  MocapModel model;
  auto first = std::make_unique<Bone>("");
  first->name = "arm";
  first->id = 1;
  auto second = std::make_unique<Bone>("");
  second->name = "arm";
  second->id = 2;
  EXPECT_TRUE(model.AddBone(std::move(first)));
  EXPECT_FALSE(model.AddBone(std::move(second)));
  ASSERT_NE(model.FindBone("arm"), nullptr);
  EXPECT_EQ(model.FindBone("arm")->id, 1);

  model.root = std::make_unique<Bone>("root");
  EXPECT_EQ(model.root->isRoot, 1);
  EXPECT_EQ(model.FindBone("root"), nullptr);
  EXPECT_EQ(model.FindBone("ARM"), nullptr);
}

TEST(bone, initial_values) {
  const Bone bone("lfemur");
  EXPECT_FALSE(bone.isRoot);
  EXPECT_FALSE(bone.hasAxisFrame);
  EXPECT_EQ(bone.dofCount, 0);
  EXPECT_EQ(bone.node, nullptr);
  EXPECT_EQ(bone.axisFrame, Matrix::Identity());
  EXPECT_EQ(bone.axisFrameInverse, Matrix::Identity());
}

TEST(hierarchy_node, depth_child_at_and_pre_order_search) {
  HierarchyNode top("root", nullptr);
  HierarchyNode* a = top.AddChild("a", nullptr);
  HierarchyNode* b = a->AddChild("b", nullptr);
  HierarchyNode* c = b->AddChild("c", nullptr);
  HierarchyNode* later = top.AddChild("c", nullptr);
  EXPECT_EQ(c->depth, 3);
  EXPECT_EQ(later->depth, 1);
  EXPECT_EQ(c->parent, b);
  // Two nodes named c: the one met first in pre-order is the deep one.
  EXPECT_EQ(top.FindNode("c"), c);
  EXPECT_EQ(top.FindNode(""), nullptr);
  EXPECT_EQ(top.FindNode("d"), nullptr);
  EXPECT_EQ(top.ChildAt(-1), nullptr);
  EXPECT_EQ(top.ChildAt(2), nullptr);
  EXPECT_EQ(top.ChildAt(1), later);
}

TEST(hierarchy_node, a_long_chain_is_searched_and_destroyed_without_recursion) {
  auto top = std::make_unique<HierarchyNode>("root", nullptr);
  HierarchyNode* node = top.get();
  for (int i = 0; i < 200000; ++i) node = node->AddChild("n", nullptr);
  node->name = "last";
  EXPECT_EQ(top->FindNode("last"), node);
  top.reset();
}

}  // namespace
}  // namespace pellwick
