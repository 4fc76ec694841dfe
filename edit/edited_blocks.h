// EditedBlocks: a model's take edited block by block, for the writers that
// write an edited take from a model read whole (the edited BVH writer's
// staged path, the glTF writer).
//
// Start makes the joints of the take (by the BVH writer's rules) and the
// plan of the frames to write (trim, resample). Head gives the joints as
// edited on the first frame to write (a bone without rotation folds by its
// rotation, the same in every frame), with the units note of noteName;
// Block gives the samples [at, at + count) of the plan, their source frames
// read from the model, sampled and edited as one take. Blocks of kFrames
// keep the memory that of one block whatever the length of the take. Each
// take's firstFrame is the number of its first frame in the written file
// (after the rest frame, when there is one), so that messages name it.
// False after a failure, which is reported.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "formats/conversion_options.h"
#include "model/mocap_model.h"
#include "motion/motion_line.h"

namespace pellwick {

class EditedBlocks {
 public:
  static constexpr std::size_t kFrames = 256;

  // options (the edits) must outlive the object.
  EditedBlocks(const MocapModel& model, const ConversionOptions& options)
      : model_(model), options_(options) {}

  // A model the writer refuses is reported as the BVH writer reports it
  // with `refusal` to outputName.
  bool Start(const ConversionOptions& refusal, const std::string& outputName);
  bool Head(const std::string& noteName, EditableTake& head);
  bool Block(std::size_t at, std::size_t count, EditableTake& take);

  const std::vector<FrameSample>& plan() const { return plan_; }
  // The root's translation of the rest frame, once Head has run.
  const std::array<double, 3>& rest() const { return rest_; }
  // The frame time the plan gives the written frames; unset: the source's.
  const std::optional<double>& frameTime() const { return source_.frameTime; }

 private:
  // The source frames from `first` to `last`, sampled by samples (the plan
  // from `at`) and edited.
  bool Edited(int first, int last, std::span<const FrameSample> samples, std::size_t at,
              const std::string& noteName, EditableTake& take);

  const MocapModel& model_;
  const ConversionOptions& options_;
  std::vector<FrameSample> plan_;
  std::optional<MotionLines> lines_;
  EditableTake source_;
  std::array<double, 3> rest_{};
};

}  // namespace pellwick
