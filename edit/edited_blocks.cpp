/*
 * Each request reads only the source frames its samples need into source_, samples them into the
 * caller's take and edits that take. Start has to succeed before Head or Block, since it makes the
 * joints, the plan and lines_ they work from. source_ is refilled by each request, so its values
 * are those of the latest one alone.
 */
#include "edit/edited_blocks.h"

#include <algorithm>

#include "formats/bvh_writer.h"

namespace pellwick {

bool EditedBlocks::Start(const ConversionOptions& refusal, const std::string& outputName) {
  if (!MakeEditableTake(model_, options_, source_, false)) {
    // A model the writer refuses: its own message, and nothing written.
    std::string unused;
    WriteBvhText(model_, unused, outputName, refusal);
    return false;
  }
  if (!PlanFrames(model_.frameCount, options_, plan_, source_.frameTime)) return false;
  lines_.emplace(*model_.root);
  return true;
}

bool EditedBlocks::Head(const std::string& noteName, EditableTake& head) {
  const int firstFrame = plan_.empty() ? 0 : plan_.front().frame;
  const FrameSample firstSample{firstFrame, 0.0};
  // Without frames the range is 0 to -1, which Edited counts as -1 - 0 + 1 = 0 source frames, and
  // it reads none.
  const bool anyFrame = model_.frameCount > 0;
  return Edited(
      firstFrame, anyFrame ? firstFrame : -1,
      anyFrame ? std::span<const FrameSample>(&firstSample, 1) : std::span<const FrameSample>(), 0,
      noteName, head);
}

bool EditedBlocks::Block(std::size_t at, std::size_t count, EditableTake& take) {
  const std::span<const FrameSample> samples(plan_.data() + at, count);
  const int first = samples.front().frame;
  // A sample with t other than 0 also needs the frame after it: a last sample at frame 40 with t
  // 0.5 reads up to 41, with t 0 up to 40.
  const int last = samples.back().frame + (samples.back().t != 0.0 ? 1 : 0);
  return Edited(first, last, samples, at, "", take);
}

bool EditedBlocks::Edited(int first, int last, std::span<const FrameSample> samples, std::size_t at,
                          const std::string& noteName, EditableTake& take) {
  const auto width = static_cast<std::size_t>(source_.channelCount);
  source_.frameCount = last - first + 1;
  source_.values.resize(static_cast<std::size_t>(source_.frameCount) * width);
  if (source_.frameCount > 0) lines_->FillFrames(first, source_.frameCount, source_.values.data());
  SampleFramesInto(source_, first, samples, take);
  // Numbers count from 1 and a rest frame takes the first: with one, the block at 256 starts at 1
  // + 1 + 256 = 258.
  take.firstFrame = 1 + (options_.edit.restFrame ? 1 : 0) + static_cast<int>(at);
  return EditStructure(take, model_, options_, noteName, rest_);
}

}  // namespace pellwick
