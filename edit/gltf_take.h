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
//
// GltfTakeBuilder makes those keys block by block, in frame order, for
// MakeGltfTake and for the glTF stream of the conversion in one pass
// (edit/gltf_stream.h): the same blocks give the same keys.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "edit/editable_take.h"
#include "formats/conversion_options.h"
#include "model/mocap_model.h"
#include "support/memory_advice.h"

namespace pellwick {

// glTF's byte lengths are 32-bit.
inline constexpr std::uint64_t kGltfMaxBytes = 0xFFFFFFFFu;

// Reports a take too large for glTF's 32-bit sizes; returns false.
bool ReportTooLargeForGltf();

// The allocator of the keys, which are as large as the file: its
// value-initialising construct leaves a float unset (every key is written
// once, and zeros first would be one more pass over the memory), and it
// asks for large pages (support/memory_advice.h), which spare the system a
// fault per small page as the keys are first written.
template <typename T>
struct KeyAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = KeyAllocator<U>;
  };
  KeyAllocator() = default;
  template <typename U>
  explicit KeyAllocator(const KeyAllocator<U>& /*other*/) {}
  T* allocate(std::size_t n) {
    T* at = std::allocator<T>::allocate(n);
    AdviseLargePages(at, n * sizeof(T));
    return at;
  }
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using KeyFloats = std::vector<float, KeyAllocator<float>>;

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
  std::vector<float> times;   // frameCount seconds, from 0
  KeyFloats rotations;        // per animated joint, frameCount * (x, y, z, w)
  KeyFloats rootTranslation;  // frameCount * (x, y, z)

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

// The options of a glTF take: lengths in metres where the options keep the
// skeleton's numbers.
ConversionOptions GltfOptions(const ConversionOptions& options);

// The note on a Z-up skeleton turned up (with options.zUp), to
// skeletonName; none when skeletonName is empty.
void ReportUpAxisNote(const ConversionOptions& options, const std::string& skeletonName);

class GltfKeyMaker;

class GltfTakeBuilder {
 public:
  GltfTakeBuilder();
  ~GltfTakeBuilder();
  GltfTakeBuilder(const GltfTakeBuilder&) = delete;
  GltfTakeBuilder& operator=(const GltfTakeBuilder&) = delete;

  // Sets out take: its joints from head (the joints as edited on the first
  // frame to write; it must outlive the builder), frameCount frames (the
  // rest frame included) at frameTime, the root turned up with zUp, room
  // for their keys. False after reporting frame times that single
  // precision cannot tell apart, or a buffer beyond glTF's 32-bit sizes
  // (before any room is taken).
  bool Start(const EditableTake& head, int frameCount, double frameTime, bool zUp, GltfTake& take);
  // The keys of the rest frame (edit/edit_take.h), the first frame when
  // there is one, of the root's translation rootTranslation.
  void AddRestFrame(const std::array<double, 3>& rootTranslation);
  // The keys of the next block.frameCount frames.
  void Add(const EditableTake& block);
  // Once every frame is added: false after reporting a root position
  // beyond single precision.
  bool Finish();

 private:
  std::unique_ptr<GltfKeyMaker> keys_;
  const EditableTake* head_ = nullptr;
  GltfTake* take_ = nullptr;
  std::size_t at_ = 0;
};

}  // namespace pellwick
