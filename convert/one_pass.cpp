#include "convert/one_pass.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "edit/edited_bvh_stream.h"
#include "edit/gltf_stream.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "model/bone_walk.h"
#include "model/mocap_model.h"
#include "motion/joint_batch.h"
#include "support/diagnostics.h"
#include "support/progress.h"
#include "support/status.h"

namespace pellwick {
namespace {

// Frames handed from the reader to the writer at once: one batch of the
// joint conversion.
constexpr int kFramesPerPass = JointBatch::kLaneCount;

// Where a set's texts come from and where its BVH text goes: the file
// bvhName, or *memory (bvhName then names it in messages).
struct Source {
  std::function<bool(MocapModel&, const ReadOptions&)> readSkeleton;
  std::function<bool(MocapModel&, const AmcReadOptions&)> readMotion;
  std::function<std::optional<int>()> lastFrameNumber;
  std::string bvhName;
  std::string skeletonName;  // names the skeleton in the notes of the edits
  std::string* memory = nullptr;
};

// The bones whose records the motion lines read: the root and every bone
// with channels that the hierarchy reaches.
std::vector<const Bone*> BonesWithRecords(const Bone& root) {
  std::vector<const Bone*> bones;
  WalkBones(root, [&](const Bone& bone, int) {
    if (bone.isRoot || bone.dofCount > 0) bones.push_back(&bone);
    return true;
  });
  return bones;
}

bool EachHolds(const std::vector<const Bone*>& bones, int frames) {
  for (const Bone* bone : bones) {
    if (bone->frames.Count() != frames) return false;
  }
  return true;
}

void DropRecords(MocapModel& model) {
  model.root->frames.DropRecords();
  for (auto& [name, bone] : model.bones) bone->frames.DropRecords();
}

// The frames of a motion by its numbers, once `frames` frames are read and
// the next one is numbered nextNumber: those read, and those the numbers
// from nextNumber to the last one count. 0 when they count none.
int CountByNumbers(int frames, int nextNumber, int lastNumber) {
  if (nextNumber <= 0 || nextNumber > lastNumber) return 0;
  const std::int64_t count = std::int64_t{frames} + lastNumber - nextNumber + 1;
  return count <= std::numeric_limits<int>::max() ? static_cast<int>(count) : 0;
}

// Reads the motion of model (its skeleton read) and hands every batch to
// writer: a BvhStreamWriter, an EditedBvhStream for an edited take, or a
// GltfStream for a glTF file.
template <typename Writer>
OnePassOutcome Pass(const Source& source, int lastNumber, MocapModel& model,
                    const ReadOptions& read, Writer& writer) {
  const bool progress = ProgressSinkInstalled();
  const std::vector<const Bone*> bones = BonesWithRecords(*model.root);
  int frameCount = 0;  // the count the head states; 0 before the head is written
  int written = 0;
  bool declined = false;
  // Writes the frames read since the last call, of a motion of `count`
  // frames by what is known now (the head is written with the first
  // count). False when they are not what the stages would write
  // (declined), or when the progress sink asked to stop. The first call
  // also tells the writer how far into the motion text its frames reach,
  // which sizes the file by the text rather than by the frame count.
  const auto writeRead = [&](int frames, int count, const MotionTextRead& text) {
    if (frameCount == 0) {
      if (count <= 0 || !writer.Start(count)) {
        declined = true;
        return false;
      }
      frameCount = count;
      writer.SetMotionText(frames, text);
    }
    if (count != frameCount || frames > frameCount || !EachHolds(bones, frames)) {
      declined = true;
      return false;
    }
    if (progress && !ReportProgress(ProgressStage::kMotion, frames, frameCount)) return false;
    if (!writer.WriteFrames(written, frames - written)) {
      declined = !ProgressStopped();
      return false;
    }
    written = frames;
    DropRecords(model);
    return true;
  };
  AmcReadOptions motion = WithReadOptions(read);
  motion.framesRead = [&](int frames, const MotionTextRead& text) {
    return writeRead(frames, CountByNumbers(frames, text.nextNumber, lastNumber), text);
  };
  motion.framesPerCall = kFramesPerPass;
  const bool motionRead = source.readMotion(model, motion);
  if (declined) return OnePassOutcome::kDeclined;
  if (ProgressStopped()) return OnePassOutcome::kStopped;
  if (!motionRead) return OnePassOutcome::kFailed;
  // The whole motion is read: its frame count is known.
  if (!writeRead(model.frameCount, model.frameCount, {})) {
    return declined ? OnePassOutcome::kDeclined : OnePassOutcome::kStopped;
  }
  // A failure to write is reported here, after the whole motion was read,
  // as the stages report it.
  return writer.Finish() ? OnePassOutcome::kConverted : OnePassOutcome::kFailed;
}

OnePassOutcome Run(const Source& source, const ConversionOptions& options) {
  // The motion's end first: a motion that gives no count (or cannot be
  // read) is declined before the skeleton is read, so that the stages read
  // it once.
  const std::optional<int> lastNumber = source.lastFrameNumber();
  if (!lastNumber || *lastNumber <= 0) return OnePassOutcome::kDeclined;
  MocapModel model;
  const ReadOptions read{.tolerant = false, .maxSkeletonBytes = options.maxSkeletonBytes};
  if (!source.readSkeleton(model, read)) {
    return ProgressStopped() ? OnePassOutcome::kStopped : OnePassOutcome::kFailed;
  }
  if (model.root == nullptr || model.root->dofCount != 6) return OnePassOutcome::kDeclined;
  const OutputFormat format = OutputFormatFor(options, source.bvhName);
  if (format != OutputFormat::kBvh) {
    GltfStream writer(model, source.bvhName, options, format, source.skeletonName, source.memory);
    return Pass(source, *lastNumber, model, read, writer);
  }
  if (options.edit.Any()) {
    EditedBvhStream writer(model, source.bvhName, options, source.skeletonName, source.memory);
    return Pass(source, *lastNumber, model, read, writer);
  }
  BvhStreamWriter writer(model, source.bvhName, options, source.memory);
  return Pass(source, *lastNumber, model, read, writer);
}

OnePassOutcome Attempt(const Source& source, const ConversionOptions& options) {
  if (options.tolerant || StatusSinkInstalled()) return OnePassOutcome::kDeclined;
  std::vector<Diagnostic> reported;
  OnePassOutcome outcome = OnePassOutcome::kDeclined;
  {
    const ScopedDiagnostics collect(reported);
    try {
      outcome = Run(source, options);
    } catch (const std::bad_alloc&) {
      outcome = OnePassOutcome::kDeclined;
    }
  }
  if (outcome != OnePassOutcome::kDeclined) {
    for (const Diagnostic& diagnostic : reported) Redeliver(diagnostic);
  }
  return outcome;
}

}  // namespace

OnePassOutcome ConvertInOnePass(const std::string& asfPath, const std::string& amcPath,
                                const std::string& bvhPath, const ConversionOptions& options) {
  const Source source{
      [&](MocapModel& model, const ReadOptions& read) { return ReadAsf(asfPath, model, read); },
      [&](MocapModel& model, const AmcReadOptions& motion) {
        return ReadAmc(amcPath, model, motion);
      },
      [&] { return LastFrameNumber(amcPath); },
      bvhPath,
      asfPath,
  };
  return Attempt(source, options);
}

OnePassOutcome ConvertTextInOnePass(std::string_view asfText, std::string_view amcText,
                                    std::string& bvhText, const ConversionOptions& options,
                                    const TextNames& names) {
  std::string text;
  const Source source{
      [&](MocapModel& model, const ReadOptions& read) {
        return ReadAsfText(asfText, names.asf, model, read);
      },
      [&](MocapModel& model, const AmcReadOptions& motion) {
        return ReadAmcText(amcText, names.amc, model, motion);
      },
      [&] { return LastFrameNumberOfText(amcText); },
      names.bvh,
      names.asf,
      &text,
  };
  const OnePassOutcome outcome = Attempt(source, options);
  if (outcome == OnePassOutcome::kConverted) bvhText += text;
  return outcome;
}

}  // namespace pellwick
