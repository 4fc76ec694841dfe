#include "edit/edited_bvh.h"

#include <optional>

#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "formats/bvh_writer.h"
#include "motion/motion_line.h"
#include "support/text_file.h"

namespace pellwick {
namespace {

// Frames written at a time: the source frames they need are converted,
// edited and written in one go, so that the memory is that of one block
// whatever the length of the take.
constexpr std::size_t kBlockFrames = 256;

}  // namespace

bool WriteEditedBvh(const MocapModel& model, const std::string& path,
                    const ConversionOptions& options, const std::string& skeletonName,
                    std::string* memory) {
  EditableTake joints;
  if (!MakeEditableTake(model, options, joints, false)) {
    // A model the writer refuses: its own message, and nothing written.
    std::string unused;
    WriteBvhText(model, unused, path, options);
    return false;
  }
  std::vector<FrameSample> plan;
  if (!PlanFrames(model.frameCount, options, plan, joints.frameTime)) return false;
  const MotionLines lines(*model.root);
  const auto width = static_cast<std::size_t>(joints.channelCount);
  // The source frames from `first` to `last`, sampled by `samples` and edited.
  EditableTake source = joints;
  std::array<double, 3> rest{};
  // `at` is the index in the plan of the first sample, which names the
  // file's frame in messages.
  const int fileFrameOfPlan = 1 + (options.edit.restFrame ? 1 : 0);
  const auto edited = [&](int first, int last, std::span<const FrameSample> samples, std::size_t at,
                          const std::string& noteName, EditableTake& take) {
    source.frameCount = last - first + 1;
    source.values.resize(static_cast<std::size_t>(source.frameCount) * width);
    if (source.frameCount > 0) lines.FillFrames(first, source.frameCount, source.values.data());
    take = SampleFrames(source, first, samples);
    take.firstFrame = fileFrameOfPlan + static_cast<int>(at);
    return EditStructure(take, model, options, noteName, rest);
  };
  // The joints as edited, from the first source frame (a bone without
  // rotation folds by its rotation, the same in every frame).
  EditableTake head;
  const int firstFrame = plan.empty() ? 0 : plan.front().frame;
  const FrameSample firstSample{firstFrame, 0.0};
  const bool anyFrame = model.frameCount > 0;
  if (!edited(
          firstFrame, anyFrame ? firstFrame : -1,
          anyFrame ? std::span<const FrameSample>(&firstSample, 1) : std::span<const FrameSample>(),
          0, skeletonName, head)) {
    return false;
  }
  std::optional<TextFileWriter> out;
  if (memory != nullptr) {
    out.emplace(memory);
  } else {
    out.emplace(path);
  }
  const bool restFrame = options.edit.restFrame;
  WriteEditableHead(head, static_cast<int>(plan.size()) + (restFrame ? 1 : 0), *out);
  if (restFrame) {
    head.frameCount = 0;
    head.values.clear();
    AddRestFrame(head, rest);
    WriteEditableFrames(head, *out);
  }
  EditableTake block;
  for (std::size_t at = 0; at < plan.size(); at += kBlockFrames) {
    const std::size_t n = std::min(kBlockFrames, plan.size() - at);
    const std::span<const FrameSample> samples(plan.data() + at, n);
    const int first = samples.front().frame;
    int last = samples.back().frame + (samples.back().t != 0.0 ? 1 : 0);
    if (!edited(first, last, samples, at, "", block)) return false;
    WriteEditableFrames(block, *out);
  }
  return out->Finish();
}

}  // namespace pellwick
