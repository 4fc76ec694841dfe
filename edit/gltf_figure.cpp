/*
 * Builds one mesh for the whole skeleton by going through the joints and adding a separate box for
 * each one that has a parent at a different rest position. The boxes share no vertices, and each
 * appends to the same four arrays, so its indices are offset by the vertices already there.
 */
#include "edit/gltf_figure.h"

#include <cmath>

namespace pellwick {
namespace {

using Vector = std::array<double, 3>;

constexpr double kBaseHalfWidth = 0.12;  // of the bone's length
constexpr double kTipHalfWidth = 0.06;

Vector Cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Length(const Vector& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vector Scaled(const Vector& v, double factor) {
  return {v[0] * factor, v[1] * factor, v[2] * factor};
}

// Adds 8 vertices, 0 to 3 around the joint and 4 to 7 around the child, and 12 triangles. The
// bone's length must be above zero, as it is divided by.
void AddBox(GltfFigure& figure, int joint, const Vector& from, const Vector& bone) {
  const double length = Length(bone);
  const Vector along = Scaled(bone, 1.0 / length);
  // A side direction across the bone: from the axis it leans on least.
  std::size_t least = 0;
  // The smallest part of a unit vector is at most about 0.577, so the cross product below is at
  // least about 0.816 long and can be normalised. A bone along Y picks X, giving u = (0, 0, -1)
  // and v = (-1, 0, 0).
  for (std::size_t i = 1; i < 3; ++i) {
    if (std::fabs(along[i]) < std::fabs(along[least])) least = i;
  }
  Vector axis{};
  axis[least] = 1.0;
  Vector u = Cross(along, axis);
  u = Scaled(u, 1.0 / Length(u));
  const Vector v = Cross(along, u);  // (u, v, along) turn right-handed
  const auto base = static_cast<std::uint32_t>(figure.positions.size() / 3);
  constexpr double kCorners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};  // counter-clockwise
  for (int end = 0; end < 2; ++end) {
    // Half widths scale with the bone: at length 10 the corners lie 1.2 to each side at the joint
    // and 0.6 at the child.
    const double half = (end == 0 ? kBaseHalfWidth : kTipHalfWidth) * length;
    for (const auto& corner : kCorners) {
      for (std::size_t i = 0; i < 3; ++i) {
        const double at = from[i] + (end == 0 ? 0.0 : bone[i]);
        figure.positions.push_back(
            static_cast<float>(at + corner[0] * half * u[i] + corner[1] * half * v[i]));
      }
      figure.joints.insert(figure.joints.end(), {static_cast<std::uint16_t>(joint), 0, 0, 0});
      figure.weights.insert(figure.weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
    }
  }
  // The cap at the joint faces back along the bone, the cap at the child
  // forward, the sides outward.
  const std::uint32_t faces[][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}};
  for (const auto& face : faces) {
    for (const std::uint32_t corner : face) figure.indices.push_back(base + corner);
  }
  for (std::uint32_t k = 0; k < 4; ++k) {
    const std::uint32_t next = (k + 1) % 4;
    // Two triangles per side, sharing the diagonal from k to next + 4: k = 0 gives 0, 1, 5 and 0,
    // 5, 4, and k = 3 wraps round to 3, 0, 4 and 3, 4, 7.
    for (const std::uint32_t corner : {k, next, next + 4, k, next + 4, k + 4}) {
      figure.indices.push_back(base + corner);
    }
  }
}

}  // namespace

GltfFigure MakeGltfFigure(const GltfTake& take, const std::vector<std::array<double, 3>>& rest) {
  GltfFigure figure;
  for (std::size_t c = 0; c < take.joints.size(); ++c) {
    const int parent = take.joints[c].parent;
    if (parent < 0) continue;
    const Vector& from = rest[static_cast<std::size_t>(parent)];
    const Vector bone{rest[c][0] - from[0], rest[c][1] - from[1], rest[c][2] - from[2]};
    // Written as a negated test so that a NaN length is skipped along with a zero one.
    if (!(Length(bone) > 0.0)) continue;
    AddBox(figure, parent, from, bone);
  }
  return figure;
}

}  // namespace pellwick
