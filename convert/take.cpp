#include "convert/take.h"

#include <limits>
#include <new>
#include <optional>
#include <string_view>

#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "model/bone_walk.h"
#include "model/dof.h"
#include "motion/motion_line.h"
#include "support/error_report.h"
#include "support/message_sites.h"
#include "support/text_file.h"

namespace pellwick {
namespace {

constexpr std::string_view kDofNames[] = {"tx", "ty", "tz", "rx", "ry", "rz", "l", "?"};
constexpr std::string_view kJointChannels[] = {"Zrotation", "Yrotation", "Xrotation"};

void AddRaw(const Bone& bone, int frames, TakeArrays& take) {
  RawMotion raw;
  raw.bone = bone.name;
  for (const DofKind kind : bone.dofs) raw.channels.emplace_back(kDofNames[kind]);
  const FrameTable& table = bone.frames;
  const int records = std::min(frames, table.Count());
  raw.records = records;
  raw.values.reserve(static_cast<std::size_t>(records) * static_cast<std::size_t>(table.Width()));
  for (int i = 0; i < records; ++i) {
    const std::span<const double> record = table.Record(i);
    raw.values.insert(raw.values.end(), record.begin(), record.end());
  }
  take.raw.push_back(std::move(raw));
}

bool ReadTakeFiles(const std::string& asfPath, const std::string& amcPath,
                   const ConversionOptions& options, MocapModel& model) {
  const ReadOptions read{.tolerant = options.tolerant,
                         .maxSkeletonBytes = options.maxSkeletonBytes};
  try {
    return ReadAsf(asfPath, model, read) && ReadAmc(amcPath, model, WithReadOptions(read));
  } catch (const std::bad_alloc&) {
    return ReportError(kCannotAllocateMemory, "", site::kOutOfMemory);
  }
}

bool FillTakeArrays(const MocapModel& model, const ConversionOptions& options, TakeArrays& take) {
  if (model.root == nullptr) return false;
  const Bone& root = *model.root;
  const MotionLines converter(root);
  if (converter.FrameLimit() < model.frameCount) return false;

  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  // The joint and bone the walk last reached at each level: a bone's
  // parent is the one last reached a level higher, as in the writer's walk.
  std::vector<std::int32_t> jointAtLevel;
  std::vector<const Bone*> boneAtLevel;
  WalkBones(root, [&](const Bone& bone, int level) {
    const auto index = static_cast<std::int32_t>(take.joints.size());
    const auto depth = static_cast<std::size_t>(level);
    jointAtLevel.resize(depth + 1);
    boneAtLevel.resize(depth + 1);
    jointAtLevel[depth] = index;
    boneAtLevel[depth] = &bone;
    const std::string name = bone.isRoot ? "hip" : bone.name;
    take.joints.push_back(name);
    if (depth == 0) {
      take.parents.push_back(-1);
      for (int i = 0; i < 3; ++i) take.offsets.push_back(bone.direction[i]);
      for (const std::size_t i : kRootChannelOrder) {
        take.channels.push_back(name + ":" + std::string(BvhChannelName(bone.dofs[i])));
        take.channelJoints.push_back(index);
      }
    } else {
      take.parents.push_back(jointAtLevel[depth - 1]);
      const Bone* parent = boneAtLevel[depth - 1];
      if (ChildrenSitAtJoint(*parent, options)) {
        take.offsets.insert(take.offsets.end(), {0.0, 0.0, 0.0});
      } else {
        const std::array<double, 3> vector = BoneVector(*parent);
        take.offsets.insert(take.offsets.end(), vector.begin(), vector.end());
      }
      for (const std::string_view channel : kJointChannels) {
        take.channels.push_back(name + ":" + std::string(channel));
        take.channelJoints.push_back(index);
      }
    }
    if (bone.node == nullptr || bone.node->ChildCount() == 0) {
      const std::array<double, 3> vector = BoneVector(bone);
      take.endSites.insert(take.endSites.end(), vector.begin(), vector.end());
    } else {
      take.endSites.insert(take.endSites.end(), {kNone, kNone, kNone});
    }
    return true;
  });

  if (take.channels.size() != converter.ValueCount()) return false;
  take.frameCount = model.frameCount;
  take.lengthUnit = model.lengthUnit;
  take.values.resize(converter.ValueCount() * static_cast<std::size_t>(model.frameCount));
  if (model.frameCount > 0) converter.FillFrames(0, model.frameCount, take.values.data());

  return true;
}

constexpr std::string_view kBvhChannelNames[] = {"Xposition", "Yposition", "Zposition",
                                                 "Xrotation", "Yrotation", "Zrotation"};

// The arrays of an edited take: its joints without the End Sites, whose
// OFFSETs become their parents' end sites.
void FillEditedArrays(EditableTake& edited, TakeArrays& take) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::int32_t> indexOf(edited.joints.size(), -1);
  for (std::size_t j = 0; j < edited.joints.size(); ++j) {
    const TakeJoint& joint = edited.joints[j];
    if (joint.isEndSite) {
      const auto parent = static_cast<std::size_t>(indexOf[static_cast<std::size_t>(joint.parent)]);
      for (std::size_t i = 0; i < 3; ++i) take.endSites[parent * 3 + i] = joint.offset[i];
      continue;
    }
    const auto index = static_cast<std::int32_t>(take.joints.size());
    indexOf[j] = index;
    take.joints.push_back(joint.name);
    take.parents.push_back(joint.parent < 0 ? -1 : indexOf[static_cast<std::size_t>(joint.parent)]);
    take.offsets.insert(take.offsets.end(), joint.offset.begin(), joint.offset.end());
    take.endSites.insert(take.endSites.end(), {kNone, kNone, kNone});
    for (const BvhChannel channel : joint.channels) {
      take.channels.push_back(joint.name + ":" +
                              std::string(kBvhChannelNames[static_cast<int>(channel)]));
      take.channelJoints.push_back(index);
    }
  }
  take.frameCount = edited.frameCount;
  take.values = std::move(edited.values);
}

// The take of options' edits: as the edited file writes it (the note on the
// units included), the lengths without the scale factor.
bool FillEditedTake(const MocapModel& model, const ConversionOptions& options,
                    const std::string& skeletonName, TakeArrays& take) {
  ConversionOptions unscaled = options;
  unscaled.scale = 1.0;
  EditableTake edited;
  if (!MakeEditableTake(model, unscaled, edited) ||
      !EditTake(edited, model, unscaled, skeletonName)) {
    return false;
  }
  take.lengthUnit = model.lengthUnit;
  FillEditedArrays(edited, take);
  return true;
}

void AddAllRaw(const MocapModel& model, TakeArrays& take) {
  AddRaw(*model.root, model.frameCount, take);
  for (const auto& [name, bone] : model.bones) AddRaw(*bone, model.frameCount, take);
}

}  // namespace

ConversionResult ReadTake(const std::string& asfPath, const std::string& amcPath,
                          const ConversionOptions& options, MocapModel& model, TakeArrays& take,
                          const ConversionProgress& progress) {
  ConversionResult result;
  ScopedDiagnostics collect(result.diagnostics);
  std::optional<ScopedProgressSink> sink;
  if (progress) sink.emplace(progress);
  bool read = false;
  try {
    read = ReadTakeFiles(asfPath, amcPath, options, model) &&
           (options.edit.Any() ? FillEditedTake(model, options, asfPath, take)
                               : FillTakeArrays(model, options, take));
    if (read) {
      AddAllRaw(model, take);
      // The skeleton's bytes once more, for RebuildModel: the file is
      // small, and keeping the motion as raw records spares its text.
      FileBuffer skeleton;
      read = LoadTextFile(asfPath, skeleton);
      if (read) take.skeletonText.assign(skeleton.data.get(), skeleton.size);
    }
  } catch (const std::bad_alloc&) {
    ReportError(kCannotAllocateMemory, "", site::kOutOfMemory);
  }
  result.outcome = read                      ? ConversionOutcome::kConverted
                   : sink && sink->stopped() ? ConversionOutcome::kStopped
                                             : ConversionOutcome::kFailed;
  return result;
}

bool RebuildModel(const std::string& skeletonText, const std::string& skeletonName,
                  const std::vector<RawMotion>& raw, int frameCount,
                  const ConversionOptions& options, MocapModel& model) {
  const ReadOptions read{.tolerant = options.tolerant,
                         .maxSkeletonBytes = options.maxSkeletonBytes};
  if (!ReadAsfText(skeletonText, skeletonName, model, read)) return false;
  for (const RawMotion& motion : raw) {
    Bone* bone = motion.bone == "root" ? model.root.get() : model.FindBone(motion.bone);
    const std::size_t width = motion.channels.size();
    if (bone == nullptr || static_cast<std::size_t>(bone->frames.Width()) != width ||
        motion.values.size() != width * static_cast<std::size_t>(motion.records)) {
      return ReportError(kFormatError,
                         skeletonName + ": the motion kept for the bone " + motion.bone +
                             " does not fit the skeleton",
                         site::kAmcFormat);
    }
    for (int i = 0; i < motion.records; ++i) {
      bone->frames.Append({motion.values.data() + static_cast<std::size_t>(i) * width, width});
    }
  }
  model.frameCount = frameCount;
  return true;
}

}  // namespace pellwick
