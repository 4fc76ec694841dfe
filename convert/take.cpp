#include "convert/take.h"

#include <limits>
#include <new>
#include <optional>
#include <string_view>

#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "model/bone_walk.h"
#include "model/dof.h"
#include "motion/motion_line.h"
#include "support/error_report.h"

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

  AddRaw(root, model.frameCount, take);
  for (const auto& [name, bone] : model.bones) AddRaw(*bone, model.frameCount, take);
  return true;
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
    read = ReadTakeFiles(asfPath, amcPath, options, model) && FillTakeArrays(model, options, take);
  } catch (const std::bad_alloc&) {
    ReportError(kCannotAllocateMemory, "", site::kOutOfMemory);
  }
  result.outcome = read                      ? ConversionOutcome::kConverted
                   : sink && sink->stopped() ? ConversionOutcome::kStopped
                                             : ConversionOutcome::kFailed;
  return result;
}

}  // namespace pellwick
