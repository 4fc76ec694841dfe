// The edits of a take before it is written, in one fixed order:
//   1. trim       the frames from the first to the last asked for (numbers
//                 from 1, or times in seconds from the first frame);
//   2. resample   to a new rate: an exact integer ratio keeps every k-th
//                 frame as it is; any other ratio interpolates (each
//                 joint's rotation by slerp, the root translation linearly),
//                 and a frame that falls on a source frame is that frame;
//   3. prune      named bones and groups with all below them; a bone without
//                 rotation channels is folded into its children, which keep
//                 their world positions and rotations;
//   4. rename     by a name map and the root's name;
//   5. units      the lengths in metres, centimetres or inches from the
//                 skeleton's ":units length", then times the scale; with a
//                 portable root, the root OFFSET becomes zero and the root
//                 position goes into its translation channels;
//   6. rest frame every channel zero (the root at its rest position) before
//                 the first frame.
// The source rate is that of the options' frame time, else the preset's,
// else 30 frames per second (the fixed "Frame Time: 0.033333"). Each step
// reports what stops it (a range without frames, a bone that is not there,
// a map line that does not fit, a value beyond the number range) and
// returns false; nothing is written then.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "edit/editable_take.h"
#include "formats/conversion_options.h"
#include "model/mocap_model.h"

namespace pellwick {

// Seconds per frame of the motion as the options give it.
double SourceFrameTime(const ConversionOptions& options);

// One frame to write: a source frame (from 0), or the point a fraction t
// of the way from it to the next.
struct FrameSample {
  int frame = 0;
  double t = 0.0;
};

// The frames to write of a motion of frameCount frames after trimming and
// resampling, and the frame time to label them with (unset: the fixed
// line); false after reporting a range without frames.
bool PlanFrames(int frameCount, const ConversionOptions& options, std::vector<FrameSample>& plan,
                std::optional<double>& frameTime);
// The frames of plan from a take that holds the source frames from
// sourceFirst on (each sample's frame, and the next where t is not 0).
// Its interpolated frames build their quaternions and slerps many at a time
// (QuaternionsOfChannels, SlerpLanes in edit/rotations.h);
// reference::SampleFrames, its plain twin, builds them one at a time: the
// two give the same bits.
EditableTake SampleFrames(const EditableTake& source, int sourceFirst,
                          std::span<const FrameSample> plan);
// The same into out, whose memory it uses again (out need not be empty).
void SampleFramesInto(const EditableTake& source, int sourceFirst,
                      std::span<const FrameSample> plan, EditableTake& out);
namespace reference {
EditableTake SampleFrames(const EditableTake& source, int sourceFirst,
                          std::span<const FrameSample> plan);
}  // namespace reference

// The edits one at a time, on a whole take.
bool TrimFrames(EditableTake& take, const EditOptions& edit, double frameTime);
bool ResampleFrames(EditableTake& take, double frameTime, double rate);
bool PruneJoints(EditableTake& take, const EditOptions& edit, const MocapModel& model);
bool RenameJoints(EditableTake& take, const EditOptions& edit, const MocapModel& model);
// Multiplies the OFFSETs and the root translation by factor, then by scale
// (each product skipped when its factor is 1, so that the numbers stay
// exactly the skeleton's); a portable root first moves its OFFSET into the
// translation channels. rest receives the root translation of the rest pose.
bool ScaleLengths(EditableTake& take, double factor, double scale, bool portableRoot,
                  std::array<double, 3>& rest);
void AddRestFrame(EditableTake& take, const std::array<double, 3>& rootTranslation);

// Prune, rename and units (with the note on the units unless skeletonName
// is empty): the edits that change the joints, the same for every frame.
bool EditStructure(EditableTake& take, const MocapModel& model, const ConversionOptions& options,
                   const std::string& skeletonName, std::array<double, 3>& rest);

// A note on the take ("note: FILE: text"), delivered as the readers' notes are.
void ReportNote(const std::string& file, const std::string& text);

// The note on the units that EditStructure gives (none unless units are
// asked for and skeletonName is given).
void ReportUnitsNote(const MocapModel& model, const ConversionOptions& options,
                     const std::string& skeletonName);

// Every edit of options on a whole take, in the order above, with the
// note on the units (skeletonName names the skeleton in it).
bool EditTake(EditableTake& take, const MocapModel& model, const ConversionOptions& options,
              const std::string& skeletonName);

}  // namespace pellwick
