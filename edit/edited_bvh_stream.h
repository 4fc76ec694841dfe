// EditedBvhStream: the BVH file of an edited take (edit/edit_take.h),
// written while the motion is read, for the conversion that reads and
// writes in one pass (convert/one_pass.h).
//
// Start takes the frame count of the motion and plans the frames to write
// (trim, resample); WriteFrames then takes the source frames as they are
// read, in order from frame 0, while the model's tables hold their records,
// and writes every block that edit/streamed_blocks.h makes of them. The
// head (with the rest frame) goes out with the first block. Finish reports the note on
// the units, as the staged writer does once the whole motion is read, and
// commits the file.
//
// Contract: for the same model, frame count and options, the bytes and the
// messages are those of WriteEditedBvh (edit/edited_bvh.h), its staged
// twin, which edits the same blocks from a whole motion in memory. Start
// and WriteFrames report what stops them (a model the writer refuses, a
// range without frames, a bone that is not there, a value beyond the
// number range) and return false; their messages come before the motion is
// read to its end, where the staged writer's come after it, so a caller
// that keeps the staged order discards them and runs the stages.
#pragma once

#include <optional>
#include <string>

#include "edit/editable_take.h"
#include "edit/streamed_blocks.h"
#include "formats/amc_reader.h"
#include "formats/conversion_options.h"
#include "model/mocap_model.h"
#include "support/text_file.h"

namespace pellwick {

class EditedBvhStream {
 public:
  EditedBvhStream(const MocapModel& model, std::string path, const ConversionOptions& options,
                  std::string skeletonName, std::string* memory = nullptr);

  bool Start(int frameCount);
  // Source frames first to first + count - 1, first being the frame after
  // the last one given (0 for the first call).
  bool WriteFrames(int first, int count);
  bool Finish();
  // The one pass's sizing of the file by the motion text: not used here.
  void SetMotionText(int /*framesRead*/, const MotionTextRead& /*text*/) {}

 private:
  bool WriteBlock(std::size_t at, std::size_t count);

  const MocapModel& model_;
  std::string path_;
  const ConversionOptions& options_;
  std::string skeletonName_;
  std::string* memory_;
  StreamedBlocks blocks_;
  std::optional<TextFileWriter> out_;
  EditableTake block_;  // the frames of a block, sampled and edited
};

}  // namespace pellwick
