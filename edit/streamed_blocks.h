// StreamedBlocks: a take edited block by block while its motion is read,
// for the writers of the conversion in one pass (convert/one_pass.h): the
// edited BVH stream and the glTF stream.
//
// Start takes the frame count of the motion and plans the frames to write
// (trim, resample). Feed then takes the source frames as they are read, in
// order from frame 0, while the model's tables hold their records: it
// buffers them and hands every block of EditedBlocks::kFrames frames to
// write whose source frames are all there to the caller's write(at, count).
// An interpolated frame needs the source frame after it, so the last frame
// of a batch stays buffered until the next batch comes; source frames
// before the next frame to write are dropped. Within write, Head gives the
// joints as edited on the first frame to write (at 0) and Block the block's
// frames sampled and edited: the same blocks, sampled and edited the same
// way, as the staged writers' EditedBlocks give from a whole motion.
// Messages of the edits name no skeleton (noteName ""): the streams report
// the units note once the whole motion is read. False after a failure,
// which is reported.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "formats/conversion_options.h"
#include "model/mocap_model.h"
#include "motion/motion_line.h"

namespace pellwick {

class StreamedBlocks {
 public:
  // options (the edits) must outlive the object.
  StreamedBlocks(const MocapModel& model, const ConversionOptions& options)
      : model_(model), options_(options) {}

  // False (reporting what stops it) for a model the writer refuses or a
  // plan without frames.
  bool Start(int frameCount);
  // Source frames first to first + count - 1, first being the frame after
  // the last one given (0 for the first call); false when write is.
  bool Feed(int first, int count, const std::function<bool(std::size_t, std::size_t)>& write);
  bool Head(EditableTake& head);
  bool Block(std::size_t at, std::size_t count, EditableTake& block);

  const std::vector<FrameSample>& plan() const { return plan_; }
  // Every frame of the plan handed to write.
  bool Done() const { return next_ == plan_.size(); }
  // The root's translation of the rest frame, once Head has run.
  const std::array<double, 3>& rest() const { return rest_; }
  // The frame time the plan gives the written frames; unset: the source's.
  const std::optional<double>& frameTime() const { return source_.frameTime; }

 private:
  // Drops the buffered source frames before frame.
  void DropBefore(int frame);

  const MocapModel& model_;
  const ConversionOptions& options_;
  std::optional<MotionLines> lines_;
  std::vector<FrameSample> plan_;  // the frames to write
  std::size_t next_ = 0;           // the first frame of plan_ not handed on
  EditableTake source_;            // the buffered source frames, from sourceFirst_ on
  int sourceFirst_ = 0;
  std::array<double, 3> rest_{};
};

}  // namespace pellwick
