/*
 * Buffers source frames as they come in and hands out blocks of the planned frames as soon as the
 * buffer covers them. Start builds the plan, and Feed works through it, with next_ marking the
 * first planned frame still to go. Inside each write call, Head and Block sample the buffer and
 * apply the edits to that sample. Feed drops frames only after write returns, so both must run
 * within that call.
 */
#include "edit/streamed_blocks.h"

#include <algorithm>
#include <span>

#include "edit/edited_blocks.h"

namespace pellwick {
namespace {

// The last source frame a block of samples reads.
int LastSourceFrame(std::span<const FrameSample> samples) {
  // A sample at frame 7 with t 0.25 also reads frame 8, so it gives 8; with t 0 it gives 7. This
  // relies on a non-empty block in rising frame order.
  return samples.back().frame + (samples.back().t != 0.0 ? 1 : 0);
}

}  // namespace

bool StreamedBlocks::Start(int frameCount) {
  if (model_.root == nullptr || !MakeEditableTake(model_, options_, source_, false)) return false;
  if (!PlanFrames(frameCount, options_, plan_, source_.frameTime) || plan_.empty()) return false;
  lines_.emplace(*model_.root);
  sourceFirst_ = plan_.front().frame;
  return true;
}

bool StreamedBlocks::Feed(int first, int count,
                          const std::function<bool(std::size_t, std::size_t)>& write) {
  const auto width = static_cast<std::size_t>(source_.channelCount);
  // Buffer the frames from the first one still needed on.
  if (next_ < plan_.size()) {
    // Passes over frames before the plan's first one and those already buffered: with sourceFirst_
    // 10 and nothing held, a batch from 0 is read from 10 on.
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
    const std::size_t n = std::min(EditedBlocks::kFrames, plan_.size() - next_);
    if (LastSourceFrame({plan_.data() + next_, n}) >= available) break;
    if (!write(next_, n)) return false;
    next_ += n;
    // Once the plan is through, available empties the buffer.
    DropBefore(next_ < plan_.size() ? plan_[next_].frame : available);
  }
  return true;
}

bool StreamedBlocks::Head(EditableTake& head) {
  const FrameSample firstSample{plan_.front().frame, 0.0};
  head = SampleFrames(source_, sourceFirst_, {&firstSample, 1});
  head.firstFrame = options_.edit.restFrame ? 2 : 1;
  return EditStructure(head, model_, options_, "", rest_);
}

bool StreamedBlocks::Block(std::size_t at, std::size_t count, EditableTake& block) {
  SampleFramesInto(source_, sourceFirst_, {plan_.data() + at, count}, block);
  block.firstFrame = (options_.edit.restFrame ? 2 : 1) + static_cast<int>(at);
  // A local rest, so that the one Head stored in rest_ stays.
  std::array<double, 3> rest{};
  return EditStructure(block, model_, options_, "", rest);
}

void StreamedBlocks::DropBefore(int frame) {
  const int drop = std::clamp(frame - sourceFirst_, 0, source_.frameCount);
  if (drop == 0) return;
  const auto width = static_cast<std::size_t>(source_.channelCount);
  source_.values.erase(source_.values.begin(),
                       source_.values.begin() + static_cast<std::ptrdiff_t>(drop * width));
  source_.frameCount -= drop;
  sourceFirst_ += drop;
}

}  // namespace pellwick
