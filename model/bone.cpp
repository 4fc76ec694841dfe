#include "model/bone.h"

#include "model/hierarchy_node.h"

namespace pellwick {

Bone::Bone(std::string boneName) : isRoot(boneName == "root"), name(std::move(boneName)) {}

Bone::~Bone() = default;

}  // namespace pellwick
