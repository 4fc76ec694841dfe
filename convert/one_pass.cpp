#include "convert/one_pass.h"

#include <new>
#include <optional>
#include <vector>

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

OnePassOutcome Run(const std::string& asfPath, const std::string& amcPath,
                   const std::string& bvhPath, const ConversionOptions& options) {
  MocapModel model;
  const ReadOptions read{.tolerant = false};
  if (!ReadAsf(asfPath, model, read)) return OnePassOutcome::kFailed;
  if (model.root == nullptr || model.root->dofCount != 6) return OnePassOutcome::kDeclined;
  const std::optional<int> frameCount = LastFrameNumber(amcPath);
  if (!frameCount || *frameCount <= 0) return OnePassOutcome::kDeclined;

  BvhStreamWriter writer(model, bvhPath, options);
  if (!writer.Start(*frameCount)) return OnePassOutcome::kDeclined;
  const std::vector<const Bone*> bones = BonesWithRecords(*model.root);
  int written = 0;
  bool declined = false;
  // Writes the frames read since the last call; false (declining) when
  // they are not what the stages would write. The first call tells the
  // writer how far into the motion text its frames reach, which sizes the
  // file by the text rather than by the frame count, a guess until the end.
  const auto writeRead = [&](int frames, const MotionTextRead& text) {
    if (written == 0) writer.SetMotionText(frames, text);
    if (frames > *frameCount || !EachHolds(bones, frames) ||
        !writer.WriteFrames(written, frames - written)) {
      declined = true;
      return false;
    }
    written = frames;
    DropRecords(model);
    return true;
  };
  AmcReadOptions motion = WithReadOptions(read);
  motion.framesRead = writeRead;
  motion.framesPerCall = kFramesPerPass;
  const bool motionRead = ReadAmc(amcPath, model, motion);
  if (declined) return OnePassOutcome::kDeclined;
  if (!motionRead) return OnePassOutcome::kFailed;
  if (model.frameCount != *frameCount || !writeRead(model.frameCount, {})) {
    return OnePassOutcome::kDeclined;
  }
  // A failure to write is reported here, after the whole motion was read,
  // as the stages report it.
  return writer.Finish() ? OnePassOutcome::kConverted : OnePassOutcome::kFailed;
}

}  // namespace

OnePassOutcome ConvertInOnePass(const std::string& asfPath, const std::string& amcPath,
                                const std::string& bvhPath, const ConversionOptions& options) {
  if (options.tolerant || StatusSinkInstalled() || ProgressSinkInstalled()) {
    return OnePassOutcome::kDeclined;
  }
  std::vector<Diagnostic> reported;
  OnePassOutcome outcome = OnePassOutcome::kDeclined;
  {
    const ScopedDiagnostics collect(reported);
    try {
      outcome = Run(asfPath, amcPath, bvhPath, options);
    } catch (const std::bad_alloc&) {
      outcome = OnePassOutcome::kDeclined;
    }
  }
  if (outcome != OnePassOutcome::kDeclined) {
    for (const Diagnostic& diagnostic : reported) Redeliver(diagnostic);
  }
  return outcome;
}

}  // namespace pellwick
