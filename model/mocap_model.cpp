#include "model/mocap_model.h"

namespace pellwick {

MocapModel::~MocapModel() { Clear(); }

void MocapModel::Clear() {
  root.reset();
  hierarchyRoot.reset();
  orphanedTrees.clear();
  for (auto& entry : bones) entry.second.reset();
  bones.clear();
}

bool MocapModel::AddBone(std::unique_ptr<Bone> bone) {
  const std::string key = bone->name;
  return bones.try_emplace(key, std::move(bone)).second;
}

Bone* MocapModel::FindBone(std::string_view name) const {
  const auto it = bones.find(name);
  return it == bones.end() ? nullptr : it->second.get();
}

}  // namespace pellwick
