#include "edit/edit_take.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "edit/rotations.h"
#include "formats/bvh_writer.h"
#include "support/diagnostics.h"
#include "support/error_report.h"
#include "support/float_chars.h"
#include "support/number_write.h"

namespace pellwick {
namespace {

constexpr std::array<int, 3> kJointAxes = {2, 1, 0};  // Zrotation Yrotation Xrotation

bool IsTranslation(BvhChannel channel) { return static_cast<int>(channel) < 3; }
int AxisOf(BvhChannel channel) { return static_cast<int>(channel) % 3; }

std::string Number(int n) {
  std::string text;
  AppendInt(text, n);
  return text;
}

// The rotation axes of a joint's channels, in the listed order; false when
// they are not three distinct axes (such a joint is interpolated angle by
// angle).
bool RotationAxes(const TakeJoint& joint, std::array<int, 3>& axes, std::array<int, 3>& slots) {
  int found = 0;
  for (std::size_t i = 0; i < joint.channels.size(); ++i) {
    if (IsTranslation(joint.channels[i])) continue;
    if (found == 3) return false;
    axes[static_cast<std::size_t>(found)] = AxisOf(joint.channels[i]);
    slots[static_cast<std::size_t>(found++)] = joint.firstValue + static_cast<int>(i);
  }
  return found == 3 && axes[0] != axes[1] && axes[0] != axes[2] && axes[1] != axes[2];
}

// The channels of a take's joints by how they are interpolated: the
// rotation triples of three distinct axes by slerp, every other value
// linearly.
struct RotationSlots {
  std::array<int, 3> axes;
  std::array<int, 3> slots;
};
struct Interpolated {
  std::vector<RotationSlots> rotations;
  std::vector<int> linear;
};

Interpolated SplitChannels(const EditableTake& take) {
  Interpolated split;
  for (const TakeJoint& joint : take.joints) {
    RotationSlots rotation{};
    const bool slerp = RotationAxes(joint, rotation.axes, rotation.slots);
    if (slerp) split.rotations.push_back(rotation);
    for (std::size_t i = 0; i < joint.channels.size(); ++i) {
      if (!slerp || IsTranslation(joint.channels[i])) {
        split.linear.push_back(joint.firstValue + static_cast<int>(i));
      }
    }
  }
  return split;
}

// Makes out a take of source's joints with room for frames frames (its
// memory used again).
void SameJointsInto(const EditableTake& source, std::size_t frames, EditableTake& out) {
  out.joints = source.joints;
  out.channelCount = source.channelCount;
  out.frameCount = static_cast<int>(frames);
  out.frameTime = source.frameTime;
  out.values.resize(frames * static_cast<std::size_t>(source.channelCount));
}

// A take of source's joints with room for frames frames.
EditableTake SameJoints(const EditableTake& source, std::size_t frames) {
  EditableTake out;
  SameJointsInto(source, frames, out);
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool InGroup(const Bone& bone, const EditOptions& edit) {
  const std::string name = LowerCase(bone.name);
  const auto holds = [&](std::string_view part) { return name.find(part) != std::string::npos; };
  return (edit.dropFingers && (holds("finger") || holds("thumb"))) ||
         (edit.dropToes && holds("toe"));
}

bool HasRotation(const Bone& bone) {
  for (const DofKind kind : bone.dofs) {
    if (kind == kDofRx || kind == kDofRy || kind == kDofRz) return true;
  }
  return false;
}

// A number of a scaling message, as %g writes it.
std::string GeneralNumber(double value) {
  char text[32];
  const auto written = ToCharsGeneral(text, text + sizeof text, value, 6);
  return std::string(text, written.ptr);
}

// What a length was multiplied by: the units' factor (when not 1) and the scale.
std::string ScaleFactors(double factor, double scale) {
  if (factor == 1.0) return "the scale " + GeneralNumber(scale);
  if (scale == 1.0) return "the units' factor " + GeneralNumber(factor);
  return "the units' factor " + GeneralNumber(factor) + " and the scale " + GeneralNumber(scale);
}

}  // namespace

double SourceFrameTime(const ConversionOptions& options) {
  if (options.frameTime) return *options.frameTime;
  if (options.edit.presetFrameTime) return *options.edit.presetFrameTime;
  return 1.0 / 30.0;
}

bool TrimRange(int frameCount, const EditOptions& edit, double frameTime, int& first, int& last) {
  // Frame indices from 0; a time picks the frames at or after the start
  // and at or before the end, with a margin for the rounding of times.
  constexpr double kMargin = 1e-9;
  double from = 0.0;
  double to = frameCount - 1.0;
  if (edit.firstFrame) from = *edit.firstFrame - 1.0;
  if (edit.startTime) from = std::ceil(*edit.startTime / frameTime - kMargin);
  if (edit.lastFrame) to = *edit.lastFrame - 1.0;
  if (edit.endTime) to = std::floor(*edit.endTime / frameTime + kMargin);
  if (to > frameCount - 1.0) to = frameCount - 1.0;
  const bool trimmed = edit.firstFrame || edit.lastFrame || edit.startTime || edit.endTime;
  if (trimmed && from > to) {
    return ReportError(kFormatError,
                       "The frame range from frame " +
                           Number(static_cast<int>(std::min(from + 1.0, 2e9))) + " to frame " +
                           Number(static_cast<int>(to + 1.0)) + " holds none of the " +
                           Number(frameCount) + " frames of the motion",
                       site::kEditFrames);
  }
  first = static_cast<int>(from);
  last = static_cast<int>(to);
  return true;
}

std::vector<FrameSample> ResamplePlan(int first, int last, double ratio) {
  std::vector<FrameSample> plan;
  if (last < first) return plan;
  constexpr double kMargin = 1e-9;
  const double rounded = std::round(ratio);
  if (rounded >= 1.0 && std::fabs(ratio - rounded) <= kMargin * rounded) {
    // Every k-th frame, exactly as it is.
    const int step = static_cast<int>(rounded);
    plan.reserve(static_cast<std::size_t>((last - first) / step) + 1);
    for (int frame = first; frame <= last; frame += step) plan.push_back({frame, 0.0});
    return plan;
  }
  const int count = static_cast<int>(std::floor((last - first) / ratio + kMargin)) + 1;
  plan.reserve(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) {
    const double at = j * ratio;
    int i = static_cast<int>(std::floor(at + kMargin));
    double t = at - i;
    if (std::fabs(t) <= kMargin || first + i >= last) t = 0.0;  // on a source frame
    if (first + i > last) i = last - first;
    plan.push_back({first + i, t});
  }
  return plan;
}

bool PlanFrames(int frameCount, const ConversionOptions& options, std::vector<FrameSample>& plan,
                std::optional<double>& frameTime) {
  const EditOptions& edit = options.edit;
  const double sourceTime = SourceFrameTime(options);
  frameTime = options.frameTime ? options.frameTime : edit.presetFrameTime;
  int first = 0;
  int last = frameCount - 1;
  if (!TrimRange(frameCount, edit, sourceTime, first, last)) return false;
  double ratio = 1.0;
  if (edit.resampleRate) {
    ratio = (1.0 / sourceTime) / *edit.resampleRate;  // source frames per new frame
    frameTime = 1.0 / *edit.resampleRate;
  }
  plan = ResamplePlan(first, last, ratio);
  return true;
}

EditableTake SampleFrames(const EditableTake& source, int sourceFirst,
                          std::span<const FrameSample> plan) {
  EditableTake out;
  SampleFramesInto(source, sourceFirst, plan, out);
  return out;
}

void SampleFramesInto(const EditableTake& source, int sourceFirst,
                      std::span<const FrameSample> plan, EditableTake& out) {
  const Interpolated split = SplitChannels(source);
  const std::size_t joints = split.rotations.size();
  std::vector<std::array<int, 3>> axes;
  for (const RotationSlots& rotation : split.rotations) axes.push_back(rotation.axes);
  SameJointsInto(source, plan.size(), out);
  const auto width = static_cast<std::size_t>(source.channelCount);
  // A chunk of samples at a time: the quaternions of every source frame an
  // interpolated sample of the chunk needs, all built in one go, then the
  // slerps and the angles joint by joint over the chunk's interpolated
  // samples (a joint that does not turn then gives lanes of zeros, the
  // quick case of the sines and arcsines).
  constexpr std::size_t kChunk = 256;
  // The chunk's room is kept from call to call on the thread: a streamed
  // take samples one block at a time, and room asked for afresh each time
  // would be mapped and faulted in afresh each time.
  thread_local std::vector<int> frames;          // source frames of the chunk's quaternions
  thread_local std::vector<double> angles;       // their rotation angles, joint by joint
  thread_local std::vector<Quaternion> rotated;  // frames.size() * joints
  std::vector<std::size_t> between;              // the chunk's interpolated samples
  std::vector<double> weights;                   // their t
  std::vector<std::size_t> firsts;               // index in frames of each one's first source frame
  std::vector<Quaternion> from(kChunk);
  std::vector<Quaternion> onto(kChunk);
  std::vector<Quaternion> blended(kChunk);
  std::vector<std::array<int, 3>> sameAxes(kChunk);
  std::vector<std::array<double, 3>> channels(kChunk);
  for (std::size_t begin = 0; begin < plan.size(); begin += kChunk) {
    const std::size_t end = std::min(plan.size(), begin + kChunk);
    frames.clear();
    for (std::size_t j = begin; j < end; ++j) {
      if (plan[j].t == 0.0) continue;
      const int i = plan[j].frame - sourceFirst;
      for (const int frame : {i, i + 1}) {
        if (frames.empty() || frames.back() < frame) frames.push_back(frame);
      }
    }
    angles.resize(frames.size() * joints * 3);
    double* at = angles.data();
    for (const int frame : frames) {
      const double* const line = source.Frame(frame);
      for (const RotationSlots& rotation : split.rotations) {
        for (const int slot : rotation.slots) *at++ = line[slot];
      }
    }
    rotated.resize(frames.size() * joints);
    QuaternionsOfChannels(axes, angles.data(), static_cast<int>(frames.size()), rotated.data());
    between.clear();
    weights.clear();
    firsts.clear();
    std::size_t held = 0;  // index in frames of the sample's first source frame
    for (std::size_t j = begin; j < end; ++j) {
      const int i = plan[j].frame - sourceFirst;
      const double t = plan[j].t;
      double* const line = out.values.data() + j * width;
      const double* const a = source.Frame(i);
      if (t == 0.0) {
        std::copy(a, a + width, line);
        continue;
      }
      const double* const b = source.Frame(i + 1);
      for (const int slot : split.linear) line[slot] = a[slot] + (b[slot] - a[slot]) * t;
      while (frames[held] < i) ++held;
      between.push_back(j);
      weights.push_back(t);
      firsts.push_back(held);
    }
    const auto lanes = static_cast<int>(between.size());
    for (std::size_t r = 0; r < joints; ++r) {
      for (std::size_t k = 0; k < between.size(); ++k) {
        from[k] = rotated[firsts[k] * joints + r];
        onto[k] = rotated[(firsts[k] + 1) * joints + r];
      }
      SlerpLanes(from.data(), onto.data(), weights.data(), blended.data(), lanes);
      std::fill(sameAxes.begin(), sameAxes.end(), axes[r]);
      ChannelAnglesLanes(sameAxes.data(), blended.data(), channels.data(), lanes);
      const RotationSlots& rotation = split.rotations[r];
      for (std::size_t k = 0; k < between.size(); ++k) {
        double* const line = out.values.data() + between[k] * width;
        for (std::size_t c = 0; c < 3; ++c) line[rotation.slots[c]] = channels[k][c];
      }
    }
  }
}

namespace reference {

EditableTake SampleFrames(const EditableTake& source, int sourceFirst,
                          std::span<const FrameSample> plan) {
  const Interpolated split = SplitChannels(source);
  EditableTake out = SameJoints(source, plan.size());
  const auto width = static_cast<std::size_t>(source.channelCount);
  const auto quaternion = [&](const double* frame, const RotationSlots& rotation) {
    const std::array<double, 3> angles{frame[rotation.slots[0]], frame[rotation.slots[1]],
                                       frame[rotation.slots[2]]};
    return QuaternionOf(RotationOfChannels(rotation.axes, angles));
  };
  for (std::size_t j = 0; j < plan.size(); ++j) {
    const int i = plan[j].frame - sourceFirst;
    const double t = plan[j].t;
    double* const line = out.values.data() + j * width;
    const double* const a = source.Frame(i);
    if (t == 0.0) {
      std::copy(a, a + width, line);
      continue;
    }
    const double* const b = source.Frame(i + 1);
    for (const int slot : split.linear) line[slot] = a[slot] + (b[slot] - a[slot]) * t;
    for (const RotationSlots& rotation : split.rotations) {
      const std::array<double, 3> channels = ChannelAngles(
          rotation.axes, RotationOf(Slerp(quaternion(a, rotation), quaternion(b, rotation), t)));
      for (std::size_t k = 0; k < 3; ++k) line[rotation.slots[k]] = channels[k];
    }
  }
  return out;
}

}  // namespace reference

bool TrimFrames(EditableTake& take, const EditOptions& edit, double frameTime) {
  int first = 0;
  int last = 0;
  if (!TrimRange(take.frameCount, edit, frameTime, first, last)) return false;
  take = SampleFrames(take, 0, ResamplePlan(first, last, 1.0));
  return true;
}

bool ResampleFrames(EditableTake& take, double frameTime, double rate) {
  const std::vector<FrameSample> plan =
      ResamplePlan(0, take.frameCount - 1, (1.0 / frameTime) / rate);
  take = SampleFrames(take, 0, plan);
  take.frameTime = 1.0 / rate;
  return true;
}

bool PruneJoints(EditableTake& take, const EditOptions& edit, const MocapModel& model) {
  for (const std::string& name : edit.dropBones) {
    if (name == "root") {
      return ReportError(kFormatError, "The root cannot be dropped", site::kEditBones);
    }
    if (model.FindBone(name) == nullptr) {
      return ReportError(kFormatError, "The skeleton has no bone " + name + " to drop",
                         site::kEditBones);
    }
  }
  if (edit.dropBones.empty() && !edit.dropFingers && !edit.dropToes && !edit.dropFixed) {
    return true;
  }
  const std::size_t n = take.joints.size();
  // For each joint: dropped with its subtree, folded into its children, or
  // kept; a folded joint's place and rotation relative to its kept
  // ancestor (`base`), which its children take on.
  enum class Fate { kKept, kDropped, kFolded };
  std::vector<Fate> fate(n, Fate::kKept);
  std::vector<int> newIndex(n, -1);
  std::vector<int> base(n, -1);  // the kept joint a joint hangs from in the new tree
  std::vector<std::array<double, 3>> place(n);
  std::vector<RotationBlock> turn(n, RotationBlock::Identity());
  std::vector<bool> turned(n, false);  // under a folded joint whose rotation is not the identity
  std::vector<TakeJoint> joints;
  std::vector<int> source;  // the old joint of each new one
  for (std::size_t i = 0; i < n; ++i) {
    const TakeJoint& joint = take.joints[i];
    const int parent = joint.parent;
    if (parent >= 0 && fate[static_cast<std::size_t>(parent)] == Fate::kDropped) {
      fate[i] = Fate::kDropped;
      continue;
    }
    const Bone& bone = *joint.bone;
    if (!joint.isEndSite && !bone.isRoot) {
      bool named = InGroup(bone, edit);
      for (const std::string& name : edit.dropBones) named = named || bone.name == name;
      if (named) {
        fate[i] = Fate::kDropped;
        continue;
      }
    }
    // Where the joint sits and how it turns relative to its new parent.
    std::array<double, 3> offset = joint.zeroOffset ? std::array<double, 3>{} : joint.offset;
    const bool underFold = parent >= 0 && fate[static_cast<std::size_t>(parent)] == Fate::kFolded;
    if (underFold) {
      const auto p = static_cast<std::size_t>(parent);
      const std::array<double, 3> turnedOffset = Apply(turn[p], offset);
      for (std::size_t k = 0; k < 3; ++k) offset[k] = place[p][k] + turnedOffset[k];
    }
    const int newParent = parent < 0  ? -1
                          : underFold ? base[static_cast<std::size_t>(parent)]
                                      : newIndex[static_cast<std::size_t>(parent)];
    if (edit.dropFixed && !joint.isEndSite && !bone.isRoot && !HasRotation(bone)) {
      fate[i] = Fate::kFolded;
      base[i] = newParent;
      place[i] = offset;
      // Its rotation is the same in every frame: that of the first.
      RotationBlock own = RotationBlock::Identity();
      if (take.frameCount > 0) {
        const double* const angles = take.Frame(0) + joint.firstValue;
        own = RotationOfChannels(kJointAxes, {angles[0], angles[1], angles[2]});
      }
      const auto p = static_cast<std::size_t>(parent);
      turn[i] = underFold ? Product(turn[p], own) : own;
      turned[i] = true;
      continue;
    }
    TakeJoint kept = joint;
    kept.parent = newParent;
    if (underFold) {
      kept.offset = offset;
      kept.zeroOffset = false;
    }
    newIndex[i] = static_cast<int>(joints.size());
    joints.push_back(std::move(kept));
    source.push_back(static_cast<int>(i));
  }

  // A joint keeps End Sites only while it has no joint below it, and gets
  // one (the end of its bone) when all below it went.
  std::vector<int> jointChildren(joints.size(), 0);
  for (const TakeJoint& joint : joints) {
    if (joint.parent >= 0 && !joint.isEndSite)
      ++jointChildren[static_cast<std::size_t>(joint.parent)];
  }
  std::vector<bool> hasEnd(joints.size(), false);
  std::vector<TakeJoint> tidy;
  std::vector<int> tidySource;
  std::vector<int> renumber(joints.size(), -1);
  for (std::size_t i = 0; i < joints.size(); ++i) {
    TakeJoint joint = joints[i];
    if (joint.isEndSite) {
      const auto p = static_cast<std::size_t>(joint.parent);
      if (jointChildren[p] > 0 || hasEnd[p]) continue;
      hasEnd[p] = true;
    }
    if (joint.parent >= 0) joint.parent = renumber[static_cast<std::size_t>(joint.parent)];
    renumber[i] = static_cast<int>(tidy.size());
    tidy.push_back(std::move(joint));
    tidySource.push_back(source[i]);
  }
  // Joints without any child left get the end of their bone as End Site.
  std::vector<int> anyChild(tidy.size(), 0);
  for (const TakeJoint& joint : tidy) {
    if (joint.parent >= 0) ++anyChild[static_cast<std::size_t>(joint.parent)];
  }
  std::vector<TakeJoint> finalJoints;
  std::vector<int> finalSource;
  std::vector<int> finalIndex(tidy.size(), -1);
  // In file order a childless joint's subtree is itself: its new End Site
  // comes right after it.
  for (std::size_t i = 0; i < tidy.size(); ++i) {
    TakeJoint joint = tidy[i];
    if (joint.parent >= 0) joint.parent = finalIndex[static_cast<std::size_t>(joint.parent)];
    finalIndex[i] = static_cast<int>(finalJoints.size());
    const bool childless = !joint.isEndSite && anyChild[i] == 0;
    const Bone* bone = joint.bone;
    finalJoints.push_back(std::move(joint));
    finalSource.push_back(tidySource[i]);
    if (childless) {
      TakeJoint end;
      end.name = "End Site";
      end.bone = bone;
      end.parent = finalIndex[i];
      end.isEndSite = true;
      end.offset = BoneVector(*bone);
      finalJoints.push_back(std::move(end));
      finalSource.push_back(-1);
    }
  }

  // The motion: each kept joint's values, turned by the folded joints above.
  int width = 0;
  for (TakeJoint& joint : finalJoints) {
    joint.firstValue = width;
    width += static_cast<int>(joint.channels.size());
  }
  std::vector<double> values(static_cast<std::size_t>(width) *
                             static_cast<std::size_t>(take.frameCount));
  for (std::size_t j = 0; j < finalJoints.size(); ++j) {
    const int old = finalSource[j];
    if (old < 0 || finalJoints[j].channels.empty()) continue;
    const TakeJoint& before = take.joints[static_cast<std::size_t>(old)];
    const int parent = before.parent;
    const bool folded = parent >= 0 && fate[static_cast<std::size_t>(parent)] == Fate::kFolded;
    const std::size_t count = before.channels.size();
    for (int frame = 0; frame < take.frameCount; ++frame) {
      const double* from = take.Frame(frame) + before.firstValue;
      double* to = values.data() +
                   static_cast<std::size_t>(frame) * static_cast<std::size_t>(width) +
                   finalJoints[j].firstValue;
      if (!folded) {
        std::copy(from, from + count, to);
        continue;
      }
      const RotationBlock own = RotationOfChannels(kJointAxes, {from[0], from[1], from[2]});
      const std::array<double, 3> angles =
          ChannelAngles(kJointAxes, Product(turn[static_cast<std::size_t>(parent)], own));
      std::copy(angles.begin(), angles.end(), to);
    }
  }
  take.joints = std::move(finalJoints);
  take.channelCount = width;
  take.values = std::move(values);
  return true;
}

bool RenameJoints(EditableTake& take, const EditOptions& edit, const MocapModel& model) {
  for (const NameMapEntry& entry : edit.nameMap) {
    if (entry.bone != "root" && model.FindBone(entry.bone) == nullptr) {
      return ReportError(kFormatError,
                         edit.nameMapPath + ", line " + Number(entry.line) +
                             ": the skeleton has no bone " + entry.bone,
                         site::kEditNames, {.file = edit.nameMapPath, .line = entry.line});
    }
  }
  std::vector<int> lineOf(take.joints.size(), 0);
  for (std::size_t i = 0; i < take.joints.size(); ++i) {
    TakeJoint& joint = take.joints[i];
    if (joint.isEndSite) continue;
    const std::string& bone = joint.bone->isRoot ? std::string("root") : joint.bone->name;
    for (const NameMapEntry& entry : edit.nameMap) {
      if (entry.bone == bone) {
        joint.name = entry.name;
        lineOf[i] = entry.line;
      }
    }
    if (joint.bone->isRoot && !edit.rootName.empty()) joint.name = edit.rootName;
  }
  // A written name that another joint of another bone writes too.
  for (std::size_t i = 0; i < take.joints.size(); ++i) {
    if (lineOf[i] == 0) continue;
    for (std::size_t k = 0; k < take.joints.size(); ++k) {
      const TakeJoint& other = take.joints[k];
      if (k == i || other.isEndSite || other.bone == take.joints[i].bone) continue;
      if (other.name == take.joints[i].name) {
        return ReportError(kFormatError,
                           edit.nameMapPath + ", line " + Number(lineOf[i]) + ": the name " +
                               other.name + " is also written for the bone " + other.bone->name,
                           site::kEditNames, {.file = edit.nameMapPath, .line = lineOf[i]});
      }
    }
  }
  return true;
}

bool ScaleLengths(EditableTake& take, double factor, double scale, bool portableRoot,
                  std::array<double, 3>& rest) {
  rest = {0.0, 0.0, 0.0};
  if (take.joints.empty()) return true;
  TakeJoint& root = take.joints.front();
  std::vector<std::pair<int, int>> translations;  // slot, axis
  for (std::size_t i = 0; i < root.channels.size(); ++i) {
    if (IsTranslation(root.channels[i])) {
      translations.emplace_back(root.firstValue + static_cast<int>(i), AxisOf(root.channels[i]));
    }
  }
  const auto times = [&](double value) {
    if (factor != 1.0) value *= factor;
    if (scale != 1.0) value *= scale;
    return value;
  };
  if (portableRoot) {
    const std::array<double, 3> position = root.offset;
    for (int frame = 0; frame < take.frameCount; ++frame) {
      double* const line = take.Frame(frame);
      for (const auto& [slot, axis] : translations) {
        line[slot] += position[static_cast<std::size_t>(axis)];
      }
    }
    for (const auto& [slot, axis] : translations) {
      rest[static_cast<std::size_t>(axis)] = times(position[static_cast<std::size_t>(axis)]);
    }
    root.offset = {0.0, 0.0, 0.0};
  }
  if (factor == 1.0 && scale == 1.0) return true;
  for (TakeJoint& joint : take.joints) {
    if (joint.zeroOffset) continue;
    for (double& value : joint.offset) {
      value = times(value);
      if (!std::isfinite(value)) {
        // Pruning may sum several bones' vectors into one OFFSET, so the
        // message names the joint whose OFFSET it is.
        const std::string what = joint.parent < 0 ? std::string("the root's position")
                                 : joint.isEndSite
                                     ? "the OFFSET of the End Site of " + joint.bone->name
                                     : "the OFFSET of joint " + joint.name;
        return ReportError(kFormatError,
                           "Offset beyond the number range after scaling: " + what + " times " +
                               ScaleFactors(factor, scale),
                           site::kEditRange, {.bone = joint.bone->name});
      }
    }
  }
  for (int frame = 0; frame < take.frameCount; ++frame) {
    double* const line = take.Frame(frame);
    for (const auto& [slot, axis] : translations) {
      const double value = line[slot];
      line[slot] = times(value);
      if (!std::isfinite(line[slot])) {
        constexpr std::string_view kNames[] = {"tx", "ty", "tz"};
        const int written = take.firstFrame + frame;
        return ReportError(kFormatError,
                           "Root translation beyond the number range after scaling: frame " +
                               Number(written) + " of the written take: the root's " +
                               std::string(kNames[axis]) + " value " + GeneralNumber(value) +
                               " times " + ScaleFactors(factor, scale),
                           site::kEditRange, {.frame = written, .bone = "root"});
      }
    }
  }
  return true;
}

void AddRestFrame(EditableTake& take, const std::array<double, 3>& rootTranslation) {
  std::vector<double> rest(static_cast<std::size_t>(take.channelCount), 0.0);
  if (!take.joints.empty()) {
    const TakeJoint& root = take.joints.front();
    for (std::size_t i = 0; i < root.channels.size(); ++i) {
      if (IsTranslation(root.channels[i])) {
        rest[static_cast<std::size_t>(root.firstValue) + i] =
            rootTranslation[static_cast<std::size_t>(AxisOf(root.channels[i]))];
      }
    }
  }
  take.values.insert(take.values.begin(), rest.begin(), rest.end());
  ++take.frameCount;
}

// A note on the take ("note: FILE: text"), delivered as the readers' notes are.
void ReportNote(const std::string& file, const std::string& text) {
  Diagnostic note;
  note.warning = true;
  note.file = file;
  note.text = "note: " + file + ": " + text + "\n";
  Redeliver(note);
}

void ReportUnitsNote(const MocapModel& model, const ConversionOptions& options,
                     const std::string& skeletonName) {
  const LengthUnits units = options.edit.EffectiveUnits();
  if (!skeletonName.empty() && units != LengthUnits::kAsWritten) {
    ReportNote(skeletonName, UnitsNoteText(units, model.lengthUnit, options.scale));
  }
}

bool EditStructure(EditableTake& take, const MocapModel& model, const ConversionOptions& options,
                   const std::string& skeletonName, std::array<double, 3>& rest) {
  const EditOptions& edit = options.edit;
  if (!PruneJoints(take, edit, model) || !RenameJoints(take, edit, model)) return false;
  const LengthUnits units = edit.EffectiveUnits();
  ReportUnitsNote(model, options, skeletonName);
  return ScaleLengths(take, LengthFactor(units, model.lengthUnit), options.scale, edit.portableRoot,
                      rest);
}

bool EditTake(EditableTake& take, const MocapModel& model, const ConversionOptions& options,
              const std::string& skeletonName) {
  std::vector<FrameSample> plan;
  std::optional<double> frameTime;
  if (!PlanFrames(take.frameCount, options, plan, frameTime)) return false;
  take = SampleFrames(take, 0, plan);
  take.frameTime = frameTime;
  std::array<double, 3> rest{};
  if (!EditStructure(take, model, options, skeletonName, rest)) return false;
  if (options.edit.restFrame) AddRestFrame(take, rest);
  return true;
}

}  // namespace pellwick
