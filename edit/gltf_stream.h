// GltfStream: the glTF file of a converted take (edit/gltf_writer.h),
// its keys made while the motion is read, for the conversion that reads
// and writes in one pass (convert/one_pass.h).
//
// Start takes the frame count of the motion and plans the frames to write;
// WriteFrames then takes the source frames as they are read, in order from
// frame 0, while the model's tables hold their records, and turns every
// block that edit/streamed_blocks.h makes of them into keys
// (GltfTakeBuilder). Only the keys are held, never the motion whole.
// Finish reports the note on the units, as the staged writer does once the
// whole motion is read, and writes the file in one piece.
//
// Contract: for the same model, frame count and options, the bytes and the
// messages are those of WriteGltf, its staged twin, which makes the same
// blocks from a whole motion in memory. Start and WriteFrames report what
// stops them (a model the writer refuses, a range without frames, an
// edit's refusal, a take beyond glTF's limits) and return false; their
// messages come before the motion is read to its end, where the staged
// writer's come after it, so a caller that keeps the staged order discards
// them and runs the stages. Finish reports a take beyond glTF's limits
// as the staged writer does.
#pragma once

#include <string>

#include "edit/editable_take.h"
#include "edit/gltf_take.h"
#include "edit/streamed_blocks.h"
#include "formats/amc_reader.h"
#include "formats/conversion_options.h"
#include "model/mocap_model.h"

namespace pellwick {

class GltfStream {
 public:
  GltfStream(const MocapModel& model, std::string path, const ConversionOptions& options,
             OutputFormat format, std::string skeletonName, std::string* memory = nullptr);

  bool Start(int frameCount);
  // Source frames first to first + count - 1, first being the frame after
  // the last one given (0 for the first call).
  bool WriteFrames(int first, int count);
  bool Finish();
  // The one pass's sizing of the file by the motion text: not used here.
  void SetMotionText(int /*framesRead*/, const MotionTextRead& /*text*/) {}

 private:
  bool AddBlock(std::size_t at, std::size_t count);

  const MocapModel& model_;
  std::string path_;
  ConversionOptions options_;  // in metres where the options keep the skeleton's numbers
  bool figure_;
  OutputFormat format_;
  std::string skeletonName_;
  std::string* memory_;
  StreamedBlocks blocks_;
  EditableTake head_;   // the joints as edited on the first frame to write
  EditableTake block_;  // the frames of a block, sampled and edited
  GltfTake take_;
  GltfTakeBuilder builder_;
};

}  // namespace pellwick
