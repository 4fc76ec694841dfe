// The world positions of the joints of a BVH file, frame by frame, for
// front ends that draw a take (the command line's --preview) without
// reading BVH themselves.
//
// Read parses the file with the project's BVH reader (formats/bvh_reader.h)
// and keeps it; Positions then gives each joint's world position in a
// frame, by the pose rules of check/bvh_poses.h. A file that cannot be read
// or parsed gives false and, in problem, its path, the line when the
// problem has one ("walk.bvh, line 12: ...") and the reader's description.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "formats/bvh_reader.h"

namespace pellwick {

class BvhJointPositions {
 public:
  bool Read(const std::string& path, std::string& problem);

  int FrameCount() const { return document_.frameCount; }

  // "N frames, frame time T s", T in seconds with six decimals, whatever
  // the locale.
  std::string FramesText() const;

  // The parent of every joint (end sites included), in file order: an
  // index into the same order, -1 for the root.
  std::vector<int> Parents() const;

  // The world position of every joint in frame `frame` (0-based, below
  // FrameCount()), in the order of Parents().
  std::vector<std::array<double, 3>> Positions(int frame) const;

 private:
  BvhDocument document_;
};

}  // namespace pellwick
