// GltfTake: an edited take as glTF 2.0 wants it: metres, single-precision
// numbers, a node per joint and a rotation per joint and frame.
//
// MakeGltfTake reads the model and makes every edit of options, as the
// edited BVH writer does (edit/edit_take.h), with one difference: lengths
// are metres unless the options give --units or a scale, since glTF holds
// metres (the units note says the factor). It then takes, for every joint
// of the edited take (end sites included, as leaf nodes named after their
// bone with "_end"):
//   - its rest translation, the BVH OFFSET (a zero OFFSET is zero);
//   - for every joint with channels, its rotation in every frame, the
//     product of its rotation channels in the listed order (the rotations
//     of edit/rotations.h, on the project's own sine and cosine), as a unit
//     quaternion (x, y, z, w), each frame's sign chosen so that it is on
//     the same side as the frame before (the dot product of the stored
//     floats, in double, not below 0);
//   - for the root, its translation in every frame: its OFFSET plus its
//     translation channels.
// With options.zUp (a Z-up skeleton), the root is turned to glTF's Y up,
// -90 degrees about X, (x, y, z) to (x, z, -y): its rest translation, its
// translation in every frame and its rotation in every frame (the turn
// times the rotation, in double before rounding), and the root node carries
// the turn at rest (upTurned), so that the rest pose stands up too; the
// other joints keep their numbers, which are in the root's frame. A note
// says so.
// Frame i is at i * the frame time in seconds (the options', the preset's
// or 1/30). Doubles become floats by static_cast<float> (round to nearest),
// last, so that the numbers are the same on every platform.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "formats/conversion_options.h"
#include "model/mocap_model.h"

namespace pellwick {

struct GltfJoint {
  std::string name;
  int parent = -1;  // index in GltfTake::joints; -1 for the root
  std::array<float, 3> translation{};
  bool animated = false;   // has a rotation channel (every joint but an end site)
  int rotationIndex = -1;  // which of GltfTake's rotation tracks; -1 when not animated
};

struct GltfTake {
  std::vector<GltfJoint> joints;  // a parent before its children; the root first
  bool upTurned = false;          // the root node's rest rotation is the turn from Z up to Y up
  int frameCount = 0;
  std::vector<float> times;            // frameCount seconds, from 0
  std::vector<float> rotations;        // per animated joint, frameCount * (x, y, z, w)
  std::vector<float> rootTranslation;  // frameCount * (x, y, z)

  const float* Rotations(int track) const {
    return rotations.data() +
           static_cast<std::size_t>(track) * 4 * static_cast<std::size_t>(frameCount);
  }
};

// The take of model with the edits of options; false after reporting what
// stops it (a model the BVH writer refuses, an edit's refusal, frame times
// that single precision cannot tell apart). outputName names the output in
// messages, skeletonName the skeleton in notes.
bool MakeGltfTake(const MocapModel& model, const ConversionOptions& options,
                  const std::string& outputName, const std::string& skeletonName, GltfTake& take);

}  // namespace pellwick
