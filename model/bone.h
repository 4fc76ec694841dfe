// Bone: one bone of the skeleton (the root included) with its motion values.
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

#include "model/frame_table.h"
#include "model/line_list.h"
#include "math/matrix.h"
#include "support/text_file.h"

namespace pellwick {

class HierarchyNode;
struct ConversionOptions;

class Bone {
 public:
  explicit Bone(std::string boneName);
  virtual ~Bone();
  Bone(const Bone&) = delete;
  Bone& operator=(const Bone&) = delete;

  const std::string& Name() const { return name; }
  void SetNode(HierarchyNode* hierarchyNode) { node = hierarchyNode; }

  // Reads one block of normalised lines into this bone, with the root
  // grammar when isRoot, else the bone grammar. False (with nothing shown)
  // only for a root line that the root grammar does not know.
  bool ParseBoneBlock(const LineList& lines);

  // Appends one frame record when values holds exactly dofCount numbers;
  // otherwise reports "Invalid AMC format" and returns false.
  bool AppendFrameValues(std::span<const double> values);

  // Appends the HIERARCHY lines of this bone and everything below it; the
  // options choose the offset rule and scale the offsets.
  bool WriteHierarchy(TextBuilder& out) const;
  bool WriteHierarchy(TextBuilder& out, const ConversionOptions& options) const;

  // One TAB per level of the node's depth.
  std::string BoneIndent() const;

  // Builds axisFrame from axisAngles and axisOrder, and its transpose.
  void BuildAxisFrame();

  // Appends the values of frame `frame` for this bone and every bone below
  // it, in hierarchy order: the root's six channel values (permuted as its
  // channel line), then Z, Y and X angles for every other bone.
  bool ConvertFrame(int frame, std::vector<double>& values) const;

  int isRoot = 0;
  int id = 0;
  std::string name;
  std::array<float, 3> direction{};
  double length = 0.0;
  std::array<float, 3> axisAngles{};
  int axisOrder = 0;
  std::vector<int> dofs;
  std::vector<std::pair<float, float>> limits;
  int dofCount = 0;
  FrameTable frames;
  Matrix axisFrame;
  Matrix axisFrameInverse;
  int identityAxis = 1;
  HierarchyNode* node = nullptr;

 private:
  bool ParseRootLine(std::string_view line);
  void ParseBoneLine(std::string_view line);
};

}  // namespace pellwick
