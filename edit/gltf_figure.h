// The figure of a glTF take: a tapered box along every bone, bound wholly
// to the joint the bone leaves, so that viewers which draw only meshes show
// the motion.
//
// A bone runs from a joint's rest position to that of each child that sits
// away from it. Its box is 0.24 of its length wide at the joint and 0.12 at
// the child, square around the bone, with triangles wound counter-clockwise
// seen from outside. Positions are in the rest pose, the pose of the
// skin's bind matrices; computed in double and rounded to float last.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "edit/gltf_take.h"

namespace pellwick {

struct GltfFigure {
  std::vector<float> positions;        // x, y, z per vertex
  std::vector<std::uint16_t> joints;   // four joint indices per vertex (the first bears it)
  std::vector<float> weights;          // four weights per vertex (1, 0, 0, 0)
  std::vector<std::uint32_t> indices;  // three per triangle
};

// rest: each joint's position in the rest pose, as the joints are listed in
// take. Joints beyond 65535 cannot be named by the vertices: the caller
// refuses such a figure first.
GltfFigure MakeGltfFigure(const GltfTake& take, const std::vector<std::array<double, 3>>& rest);

}  // namespace pellwick
