#include "edit/edited_bvh_stream.h"

#include <algorithm>
#include <span>
#include <utility>

#include "edit/edited_blocks.h"

namespace pellwick {
namespace {

// Frames written at a time, as the staged writer writes them
// (EditedBlocks): the same blocks are sampled and edited the same way.
constexpr std::size_t kBlockFrames = EditedBlocks::kFrames;

// The last source frame a block of samples reads.
int LastSourceFrame(std::span<const FrameSample> samples) {
  return samples.back().frame + (samples.back().t != 0.0 ? 1 : 0);
}

}  // namespace

EditedBvhStream::EditedBvhStream(const MocapModel& model, std::string path,
                                 const ConversionOptions& options, std::string skeletonName,
                                 std::string* memory)
    : model_(model),
      path_(std::move(path)),
      options_(options),
      skeletonName_(std::move(skeletonName)),
      memory_(memory) {}

bool EditedBvhStream::Start(int frameCount) {
  if (model_.root == nullptr || !MakeEditableTake(model_, options_, joints_, false)) return false;
  if (!PlanFrames(frameCount, options_, plan_, joints_.frameTime) || plan_.empty()) return false;
  frameCount_ = frameCount;
  lines_.emplace(*model_.root);
  source_ = joints_;
  sourceFirst_ = plan_.front().frame;
  if (memory_ != nullptr) {
    out_.emplace(memory_);
  } else {
    out_.emplace(path_);
  }
  return true;
}

bool EditedBvhStream::WriteFrames(int first, int count) {
  const auto width = static_cast<std::size_t>(source_.channelCount);
  // Buffer the frames from the first one still needed on.
  if (next_ < plan_.size()) {
    const int from = std::max(first, sourceFirst_ + source_.frameCount);
    const int end = first + count;
    if (from < end) {
      if (source_.frameCount == 0) sourceFirst_ = from;
      const auto held = static_cast<std::size_t>(source_.frameCount);
      source_.frameCount += end - from;
      source_.values.resize(static_cast<std::size_t>(source_.frameCount) * width);
      lines_->FillFrames(from, end - from, source_.values.data() + held * width);
    }
  }
  const int available = first + count;
  while (next_ < plan_.size()) {
    const std::size_t n = std::min(kBlockFrames, plan_.size() - next_);
    if (LastSourceFrame({plan_.data() + next_, n}) >= available) break;
    if (!WriteBlock(next_, n)) return false;
    next_ += n;
    DropBefore(next_ < plan_.size() ? plan_[next_].frame : available);
  }
  return true;
}

bool EditedBvhStream::WriteBlock(std::size_t at, std::size_t count) {
  if (at == 0) {
    // The head: the joints as edited on the first frame to write (a bone
    // without rotation folds by its rotation, the same in every frame).
    const FrameSample firstSample{plan_.front().frame, 0.0};
    EditableTake head = SampleFrames(source_, sourceFirst_, {&firstSample, 1});
    head.firstFrame = options_.edit.restFrame ? 2 : 1;
    if (!EditStructure(head, model_, options_, "", rest_)) return false;
    const bool restFrame = options_.edit.restFrame;
    WriteEditableHead(head, static_cast<int>(plan_.size()) + (restFrame ? 1 : 0), *out_);
    if (restFrame) {
      head.frameCount = 0;
      head.values.clear();
      AddRestFrame(head, rest_);
      WriteEditableFrames(head, *out_);
    }
  }
  SampleFramesInto(source_, sourceFirst_, {plan_.data() + at, count}, block_);
  block_.firstFrame = (options_.edit.restFrame ? 2 : 1) + static_cast<int>(at);
  std::array<double, 3> rest{};
  if (!EditStructure(block_, model_, options_, "", rest)) return false;
  WriteEditableFrames(block_, *out_);
  return true;
}

void EditedBvhStream::DropBefore(int frame) {
  const int drop = std::clamp(frame - sourceFirst_, 0, source_.frameCount);
  if (drop == 0) return;
  const auto width = static_cast<std::size_t>(source_.channelCount);
  source_.values.erase(source_.values.begin(),
                       source_.values.begin() + static_cast<std::ptrdiff_t>(drop * width));
  source_.frameCount -= drop;
  sourceFirst_ += drop;
}

bool EditedBvhStream::Finish() {
  if (!out_ || next_ < plan_.size()) return false;
  // The note the staged writer gives with the head, once the whole motion
  // is read: after every message of the read.
  ReportUnitsNote(model_, options_, skeletonName_);
  return out_->Finish();
}

}  // namespace pellwick
