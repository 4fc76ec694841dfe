#include "edit/gltf_take.h"

#include <cmath>

#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "edit/rotations.h"
#include "formats/bvh_writer.h"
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

// The options with lengths in metres where they keep the skeleton's numbers.
ConversionOptions InMetres(const ConversionOptions& options) {
  ConversionOptions metres = options;
  EditOptions& edit = metres.edit;
  if (!edit.unitsGiven && edit.presetUnits == LengthUnits::kAsWritten && options.scale == 1.0) {
    edit.units = LengthUnits::kMetres;
    edit.unitsGiven = true;
  }
  return metres;
}

}  // namespace

bool MakeGltfTake(const MocapModel& model, const ConversionOptions& options,
                  const std::string& outputName, const std::string& skeletonName, GltfTake& take) {
  const ConversionOptions metres = InMetres(options);
  EditableTake edited;
  if (!MakeEditableTake(model, metres, edited)) {
    // A model the writer refuses: its own message, and nothing written.
    std::string unused;
    WriteBvhText(model, unused, outputName, options);
    return false;
  }
  if (!EditTake(edited, model, metres, skeletonName)) return false;
  take = {};
  take.frameCount = edited.frameCount;
  const auto frames = static_cast<std::size_t>(edited.frameCount);
  int tracks = 0;
  for (const TakeJoint& joint : edited.joints) {
    GltfJoint out;
    out.parent = joint.parent;
    if (joint.isEndSite) {
      out.name = edited.joints[static_cast<std::size_t>(joint.parent)].name + "_end";
    } else {
      out.name = joint.name;
      out.animated = true;
      out.rotationIndex = tracks++;
    }
    if (!joint.zeroOffset) out.translation = Floats(joint.offset);
    take.joints.push_back(std::move(out));
  }
  const double frameTime = edited.frameTime.value_or(SourceFrameTime(metres));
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
  take.rotations.resize(static_cast<std::size_t>(tracks) * frames * 4);
  take.rootTranslation.resize(frames * 3);
  for (std::size_t j = 0; j < edited.joints.size(); ++j) {
    const TakeJoint& joint = edited.joints[j];
    const GltfJoint& out = take.joints[j];
    if (!out.animated) continue;
    float* track = take.rotations.data() + static_cast<std::size_t>(out.rotationIndex) * frames * 4;
    for (std::size_t f = 0; f < frames; ++f) {
      const double* frame = edited.Frame(static_cast<int>(f));
      const Quaternion q = QuaternionOf(JointRotation(joint, frame));  // (w, x, y, z)
      float* key = track + 4 * f;
      key[0] = static_cast<float>(q[1]);
      key[1] = static_cast<float>(q[2]);
      key[2] = static_cast<float>(q[3]);
      key[3] = static_cast<float>(q[0]);
      // The side is chosen on the stored floats (their products and sum
      // exact in double but for the last additions), so that a reader
      // finds every key on the side of the one before.
      if (f > 0) {
        const float* before = key - 4;
        double dot = 0.0;
        for (std::size_t k = 0; k < 4; ++k) {
          dot += static_cast<double>(before[k]) * static_cast<double>(key[k]);
        }
        if (dot < 0.0) {
          for (std::size_t k = 0; k < 4; ++k) key[k] = -key[k];
        }
      }
      if (joint.parent >= 0) continue;
      std::array<double, 3> position = joint.zeroOffset ? std::array<double, 3>{} : joint.offset;
      for (std::size_t i = 0; i < joint.channels.size(); ++i) {
        if (!IsTranslation(joint.channels[i])) continue;
        position[static_cast<std::size_t>(AxisOf(joint.channels[i]))] +=
            frame[static_cast<std::size_t>(joint.firstValue) + i];
      }
      for (std::size_t i = 0; i < 3; ++i)
        take.rootTranslation[3 * f + i] = static_cast<float>(position[i]);
    }
  }
  for (const float value : take.rootTranslation) {
    if (!std::isfinite(value)) {
      return ReportError(kFormatError,
                         "The root's position is beyond glTF's single-precision range",
                         site::kGltfLimit);
    }
  }
  return true;
}

}  // namespace pellwick
