// EditedBvhStream: the BVH file of an edited take (edit/edit_take.h),
// written while the motion is read, for the conversion that reads and
// writes in one pass (convert/one_pass.h).
//
// Start takes the frame count of the motion and plans the frames to write
// (trim, resample); WriteFrames then takes the source frames as they are
// read, in order from frame 0, while the model's tables hold their records.
// It converts them into a buffer of motion numbers and writes every block
// of 256 frames to write whose source frames are all there: an
// interpolated frame needs the source frame after it, so the last frame of
// a batch stays in the buffer until the next batch comes, and source
// frames before the next frame to write are dropped. The head (with the
// rest frame) goes out with the first block. Finish reports the note on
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

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "formats/amc_reader.h"
#include "formats/conversion_options.h"
#include "model/mocap_model.h"
#include "motion/motion_line.h"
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
  // Drops the buffered source frames before frame.
  void DropBefore(int frame);

  const MocapModel& model_;
  std::string path_;
  const ConversionOptions& options_;
  std::string skeletonName_;
  std::string* memory_;
  std::optional<MotionLines> lines_;
  std::optional<TextFileWriter> out_;
  EditableTake joints_;            // the unedited joints, no frames
  std::vector<FrameSample> plan_;  // the frames to write
  std::size_t next_ = 0;           // the first frame of plan_ not written
  EditableTake source_;            // the buffered source frames, from sourceFirst_ on
  int sourceFirst_ = 0;
  EditableTake block_;  // the frames of a block, sampled and edited
  int frameCount_ = 0;
  std::array<double, 3> rest_{};
};

}  // namespace pellwick
