#include "edit/gltf_take.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "edit/edited_blocks.h"
#include "edit/rotations.h"
#include "formats/bvh_writer.h"
#include "motion/motion_line.h"
#include "support/error_report.h"

namespace pellwick {
namespace {

bool IsTranslation(BvhChannel channel) { return static_cast<int>(channel) < 3; }
int AxisOf(BvhChannel channel) { return static_cast<int>(channel) % 3; }

// The rotation of joint in frame: the product of its rotation channels in
// the listed order, three distinct axes in one product as the edits form it.
RotationBlock JointRotation(const TakeJoint& joint, const double* frame) {
  std::array<int, 3> axes{};
  std::array<double, 3> angles{};
  int found = 0;
  RotationBlock product = RotationBlock::Identity();
  for (std::size_t i = 0; i < joint.channels.size(); ++i) {
    if (IsTranslation(joint.channels[i])) continue;
    const int axis = AxisOf(joint.channels[i]);
    const double angle = frame[static_cast<std::size_t>(joint.firstValue) + i];
    if (found < 3) {
      axes[static_cast<std::size_t>(found)] = axis;
      angles[static_cast<std::size_t>(found)] = angle;
    }
    ++found;
    // One channel alone: its axis first, the other two at zero (exactly
    // the identity), so that any list of channels multiplies the same way.
    product = Product(
        product, RotationOfChannels({axis, (axis + 1) % 3, (axis + 2) % 3}, {angle, 0.0, 0.0}));
  }
  const bool threeDistinct =
      found == 3 && axes[0] != axes[1] && axes[0] != axes[2] && axes[1] != axes[2];
  return threeDistinct ? RotationOfChannels(axes, angles) : product;
}

std::array<float, 3> Floats(const std::array<double, 3>& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// The turn from a Z-up take to glTF's Y up: -90 degrees about X, which
// takes (x, y, z) to (x, z, -y) (exact, a swap and a sign).
std::array<double, 3> TurnedUp(const std::array<double, 3>& v) { return {v[0], v[2], -v[1]}; }

// q (w, x, y, z) after the turn: the product turn * q, the turn being the
// unit quaternion (cos 45, -sin 45, 0, 0).
Quaternion TurnedUp(const Quaternion& q) {
  constexpr double kHalf = 0.70710678118654752440;  // cos 45 = sin 45 degrees
  return {kHalf * (q[0] + q[1]), kHalf * (q[1] - q[0]), kHalf * (q[2] + q[3]),
          kHalf * (q[3] - q[2])};
}

// The rotation channels of a joint when they are three distinct axes, the
// form the many-at-once quaternions take (QuaternionsOfChannels); the
// channel indices within a frame of each axis in listed order.
struct DistinctChannels {
  std::array<int, 3> axes{};
  std::array<std::size_t, 3> values{};
};

std::optional<DistinctChannels> ThreeDistinct(const TakeJoint& joint) {
  DistinctChannels out;
  int found = 0;
  for (std::size_t i = 0; i < joint.channels.size(); ++i) {
    if (IsTranslation(joint.channels[i])) continue;
    if (found == 3) return std::nullopt;
    out.axes[static_cast<std::size_t>(found)] = AxisOf(joint.channels[i]);
    out.values[static_cast<std::size_t>(found)] = static_cast<std::size_t>(joint.firstValue) + i;
    ++found;
  }
  const std::array<int, 3>& a = out.axes;
  if (found != 3 || a[0] == a[1] || a[0] == a[2] || a[1] == a[2]) return std::nullopt;
  return out;
}

// Stores q (w, x, y, z) as the key (x, y, z, w) at key, on the side of the
// key before it unless first.
void StoreKey(const Quaternion& q, float* key, bool first) {
  key[0] = static_cast<float>(q[1]);
  key[1] = static_cast<float>(q[2]);
  key[2] = static_cast<float>(q[3]);
  key[3] = static_cast<float>(q[0]);
  // The side is chosen on the stored floats (their products and sum exact
  // in double but for the last additions), so that a reader finds every
  // key on the side of the one before.
  if (first) return;
  const float* before = key - 4;
  double dot = 0.0;
  for (std::size_t k = 0; k < 4; ++k) {
    dot += static_cast<double>(before[k]) * static_cast<double>(key[k]);
  }
  if (dot < 0.0) {
    for (std::size_t k = 0; k < 4; ++k) key[k] = -key[k];
  }
}

}  // namespace

// Turns edited frames into the keys of take from frame `at` on: the joints
// of three distinct rotation axes many at a time (their quaternions bit for
// bit those of QuaternionOf(RotationOfChannels(...))), the others one by
// one through JointRotation.
class GltfKeyMaker {
 public:
  GltfKeyMaker(const EditableTake& joints, GltfTake& take, bool zUp)
      : joints_(joints), take_(take), zUp_(zUp) {
    for (std::size_t j = 0; j < joints.joints.size(); ++j) {
      if (!take.joints[j].animated) continue;
      if (const std::optional<DistinctChannels> d = ThreeDistinct(joints.joints[j])) {
        batched_.push_back(j);
        axes_.push_back(d->axes);
        channels_.push_back(*d);
      } else {
        single_.push_back(j);
      }
    }
  }

  void Add(const EditableTake& block, std::size_t at) {
    const auto frames = static_cast<std::size_t>(take_.frameCount);
    const auto n = static_cast<std::size_t>(block.frameCount);
    const std::size_t count = batched_.size();
    angles_.resize(n * count * 3);
    quaternions_.resize(n * count);
    for (std::size_t f = 0; f < n; ++f) {
      const double* frame = block.Frame(static_cast<int>(f));
      for (std::size_t b = 0; b < count; ++b) {
        for (std::size_t k = 0; k < 3; ++k) {
          angles_[3 * (f * count + b) + k] = frame[channels_[b].values[k]];
        }
      }
    }
    if (n > 0 && count > 0) {
      QuaternionsOfChannels(axes_, angles_.data(), static_cast<int>(n), quaternions_.data());
    }
    for (std::size_t b = 0; b < count; ++b) {
      float* track = Track(batched_[b], frames);
      for (std::size_t f = 0; f < n; ++f) {
        StoreKey(Root(batched_[b], quaternions_[f * count + b]), track + 4 * (at + f), at + f == 0);
      }
    }
    for (const std::size_t j : single_) {
      float* track = Track(j, frames);
      for (std::size_t f = 0; f < n; ++f) {
        const double* frame = block.Frame(static_cast<int>(f));
        StoreKey(Root(j, QuaternionOf(JointRotation(joints_.joints[j], frame))),
                 track + 4 * (at + f), at + f == 0);
      }
    }
    const TakeJoint& root = joints_.joints.front();
    for (std::size_t f = 0; f < n; ++f) {
      const double* frame = block.Frame(static_cast<int>(f));
      std::array<double, 3> position = root.zeroOffset ? std::array<double, 3>{} : root.offset;
      for (std::size_t i = 0; i < root.channels.size(); ++i) {
        if (!IsTranslation(root.channels[i])) continue;
        position[static_cast<std::size_t>(AxisOf(root.channels[i]))] +=
            frame[static_cast<std::size_t>(root.firstValue) + i];
      }
      if (zUp_) position = TurnedUp(position);
      for (std::size_t i = 0; i < 3; ++i)
        take_.rootTranslation[3 * (at + f) + i] = static_cast<float>(position[i]);
    }
  }

 private:
  // The rotation of joint j as written: the root's turned to Y up when the take is Z up.
  Quaternion Root(std::size_t j, const Quaternion& q) const {
    return zUp_ && j == 0 ? TurnedUp(q) : q;
  }

  float* Track(std::size_t joint, std::size_t frames) {
    return take_.rotations.data() +
           static_cast<std::size_t>(take_.joints[joint].rotationIndex) * frames * 4;
  }

  const EditableTake& joints_;
  GltfTake& take_;
  bool zUp_;
  std::vector<std::size_t> batched_;
  std::vector<std::array<int, 3>> axes_;
  std::vector<DistinctChannels> channels_;
  std::vector<std::size_t> single_;
  std::vector<double> angles_;
  std::vector<Quaternion> quaternions_;
};

ConversionOptions GltfOptions(const ConversionOptions& options) {
  ConversionOptions metres = options;
  EditOptions& edit = metres.edit;
  if (!edit.unitsGiven && edit.presetUnits == LengthUnits::kAsWritten && options.scale == 1.0) {
    edit.units = LengthUnits::kMetres;
    edit.unitsGiven = true;
  }
  return metres;
}

bool ReportTooLargeForGltf() {
  return ReportError(kFormatError,
                     "The take is too large for a glTF file, whose sizes are 32-bit (at most "
                     "4294967295 bytes)",
                     site::kGltfLimit);
}

GltfTakeBuilder::GltfTakeBuilder() = default;
GltfTakeBuilder::~GltfTakeBuilder() = default;

void ReportUpAxisNote(const ConversionOptions& options, const std::string& skeletonName) {
  if (options.zUp && !skeletonName.empty()) {
    ReportNote(skeletonName,
               "the skeleton taken as Z up (--up-axis z), turned to glTF's Y up: the root "
               "turned -90 degrees about X, (x, y, z) written as (x, z, -y)");
  }
}

bool GltfTakeBuilder::Start(const EditableTake& head, int frameCount, double frameTime, bool zUp,
                            GltfTake& take) {
  take = {};
  take.frameCount = frameCount;
  const auto frames = static_cast<std::size_t>(frameCount);
  take.times.resize(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    take.times[f] = static_cast<float>(static_cast<double>(f) * frameTime);
    if (f > 0 && !(take.times[f] > take.times[f - 1])) {
      return ReportError(kFormatError,
                         "The take is too long for glTF's single-precision frame times: frames " +
                             std::to_string(f) + " and " + std::to_string(f + 1) +
                             " fall on the same time",
                         site::kGltfLimit);
    }
  }
  int tracks = 0;
  for (const TakeJoint& joint : head.joints) {
    GltfJoint out;
    out.parent = joint.parent;
    if (joint.isEndSite) {
      out.name = head.joints[static_cast<std::size_t>(joint.parent)].name + "_end";
    } else {
      out.name = joint.name;
      out.animated = true;
      out.rotationIndex = tracks++;
    }
    if (!joint.zeroOffset) {
      const bool turned = zUp && take.joints.empty();
      out.translation = Floats(turned ? TurnedUp(joint.offset) : joint.offset);
    }
    take.joints.push_back(std::move(out));
  }
  take.upTurned = zUp;
  // The buffer's inverse bind matrices, times, rotations and root
  // translations alone, before room is taken for them (the writer checks
  // the whole file).
  const std::uint64_t bytes = std::uint64_t{take.joints.size()} * 64 +
                              std::uint64_t{frames} * (4 + 16 * std::uint64_t(tracks) + 12);
  if (bytes > kGltfMaxBytes) return ReportTooLargeForGltf();
  take.rotations.resize(static_cast<std::size_t>(tracks) * frames * 4);
  take.rootTranslation.resize(frames * 3);
  keys_ = std::make_unique<GltfKeyMaker>(head, take, zUp);
  head_ = &head;
  take_ = &take;
  at_ = 0;
  return true;
}

void GltfTakeBuilder::AddRestFrame(const std::array<double, 3>& rootTranslation) {
  EditableTake rest = *head_;
  rest.frameCount = 0;
  rest.values.clear();
  pellwick::AddRestFrame(rest, rootTranslation);
  Add(rest);
}

void GltfTakeBuilder::Add(const EditableTake& block) {
  keys_->Add(block, at_);
  at_ += static_cast<std::size_t>(block.frameCount);
}

bool GltfTakeBuilder::Finish() {
  for (const float value : take_->rootTranslation) {
    if (!std::isfinite(value)) {
      return ReportError(kFormatError,
                         "The root's position is beyond glTF's single-precision range",
                         site::kGltfLimit);
    }
  }
  return true;
}

bool MakeGltfTake(const MocapModel& model, const ConversionOptions& options,
                  const std::string& outputName, const std::string& skeletonName, GltfTake& take) {
  const ConversionOptions metres = GltfOptions(options);
  EditedBlocks blocks(model, metres);
  EditableTake head;
  if (!blocks.Start(options, outputName) || !blocks.Head(skeletonName, head)) return false;
  const std::vector<FrameSample>& plan = blocks.plan();
  const bool restFrame = metres.edit.restFrame;
  const double frameTime = blocks.frameTime().value_or(SourceFrameTime(metres));
  ReportUpAxisNote(options, skeletonName);
  GltfTakeBuilder builder;
  const int frames = static_cast<int>(plan.size()) + (restFrame ? 1 : 0);
  if (!builder.Start(head, frames, frameTime, options.zUp, take)) return false;
  if (restFrame) builder.AddRestFrame(blocks.rest());
  EditableTake block;
  for (std::size_t p = 0; p < plan.size(); p += EditedBlocks::kFrames) {
    const std::size_t n = std::min(EditedBlocks::kFrames, plan.size() - p);
    if (!blocks.Block(p, n, block)) return false;
    builder.Add(block);
  }
  return builder.Finish();
}

}  // namespace pellwick
