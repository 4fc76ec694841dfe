// Bone: one bone of the skeleton (the root included) with its motion values,
// as plain data: the readers fill it (formats/), the conversion reads it.
//
// Numbers keep the precision of the input formats: direction, axisAngles
// and the limit pairs are single precision; length and every frame value are
// double precision. Angles are degrees. For the root, direction holds its
// "position" and axisAngles its "orientation".
//
// A bone owns its lists and matrices, never its node. A bone created with
// the name "root" is the root (isRoot), whatever happens to its name later.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "math/matrix.h"
#include "model/dof.h"
#include "model/frame_table.h"

namespace pellwick {

class HierarchyNode;

class Bone {
 public:
  explicit Bone(std::string boneName);
  ~Bone();
  Bone(const Bone&) = delete;
  Bone& operator=(const Bone&) = delete;

  const std::string& Name() const { return name; }
  void SetNode(HierarchyNode* hierarchyNode) { node = hierarchyNode; }

  // Builds axisFrame from axisAngles and axisOrder, and its transpose.
  void BuildAxisFrame();

  bool isRoot = false;
  int id = 0;
  std::string name;
  std::array<float, 3> direction{};
  double length = 0.0;
  std::array<float, 3> axisAngles{};
  RotationOrder axisOrder = kOrderXyz;
  std::vector<DofKind> dofs;  // in the order the skeleton lists them
  std::vector<std::pair<float, float>> limits;
  int dofCount = 0;
  FrameTable frames;
  Matrix axisFrame;         // the identity until BuildAxisFrame
  Matrix axisFrameInverse;  // its transpose
  // The axis angles build a frame (they are not all near zero); otherwise
  // the conversion takes the frame as the identity.
  bool hasAxisFrame = false;
  HierarchyNode* node = nullptr;
};

}  // namespace pellwick
