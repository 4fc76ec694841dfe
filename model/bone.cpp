#include "model/bone.h"

#include "model/hierarchy_node.h"
#include "support/error_report.h"

namespace pellwick {
namespace {
}  // namespace

Bone::Bone(std::string boneName) : isRoot(boneName == "root" ? 1 : 0), name(std::move(boneName)) {}

Bone::~Bone() = default;

bool Bone::AppendFrameValues(std::span<const double> values) {
  if (static_cast<int>(values.size()) != dofCount) {
    return ReportError(kFormatError, "Invalid AMC format", site::kAmcValueCount);
  }
  frames.Append(values);
  return true;
}

std::string Bone::BoneIndent() const {
  return std::string(node != nullptr ? static_cast<std::size_t>(node->depth) : 0, '\t');
}

}  // namespace pellwick
