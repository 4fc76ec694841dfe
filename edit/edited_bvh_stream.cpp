/*
 * Passes source frames to blocks_, which calls back into WriteBlock with ranges of the plan; each
 * range is edited into block_ and printed at once. Start opens the output, so it has to succeed
 * before any frames are given, and Finish comes last.
 */
#include "edit/edited_bvh_stream.h"

#include <utility>

namespace pellwick {

EditedBvhStream::EditedBvhStream(const MocapModel& model, std::string path,
                                 const ConversionOptions& options, std::string skeletonName,
                                 std::string* memory)
    : model_(model),
      path_(std::move(path)),
      options_(options),
      skeletonName_(std::move(skeletonName)),
      memory_(memory),
      blocks_(model, options) {}

bool EditedBvhStream::Start(int frameCount) {
  if (!blocks_.Start(frameCount)) return false;
  if (memory_ != nullptr) {
    out_.emplace(memory_);
  } else {
    out_.emplace(path_);
  }
  return true;
}

bool EditedBvhStream::WriteFrames(int first, int count) {
  return blocks_.Feed(first, count,
                      [this](std::size_t at, std::size_t n) { return WriteBlock(at, n); });
}

bool EditedBvhStream::WriteBlock(std::size_t at, std::size_t count) {
  // The block at 0 must come first, as it alone writes the HIERARCHY and the MOTION head that the
  // motion lines follow.
  if (at == 0) {
    EditableTake head;
    if (!blocks_.Head(head)) return false;
    const bool restFrame = options_.edit.restFrame;
    // The frame count can be written ahead of the motion because the plan is already complete: 600
    // planned frames and a rest frame give 601.
    WriteEditableHead(head, static_cast<int>(blocks_.plan().size()) + (restFrame ? 1 : 0), *out_);
    if (restFrame) {
      head.frameCount = 0;
      head.values.clear();
      AddRestFrame(head, blocks_.rest());
      WriteEditableFrames(head, *out_);
    }
  }
  if (!blocks_.Block(at, count, block_)) return false;
  WriteEditableFrames(block_, *out_);
  return true;
}

bool EditedBvhStream::Finish() {
  // out_ is empty until Start has succeeded, so finishing without it fails here instead of
  // reaching an unopened writer.
  if (!out_ || !blocks_.Done()) return false;
  // The note the staged writer gives with the head, once the whole motion
  // is read: after every message of the read.
  ReportUnitsNote(model_, options_, skeletonName_);
  return out_->Finish();
}

}  // namespace pellwick
