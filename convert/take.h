// A take read into memory, for front ends that work on it between reading
// and writing (the Python module's read() and Take.to_bvh): the model, and
// its skeleton and motion as plain arrays, the joints the BVH file holds, in its order, with the
// numbers its HIERARCHY block and motion lines print, before rounding.
//
// Joints: the root (named "hip", as in the BVH file), then every bone the
// hierarchy reaches, depth first in stored order (formats' WalkBones), a
// bone listed twice appearing twice, as in the file. Offsets follow the
// writer's rules (formats/bvh_writer.h: BoneVector, ChildrenSitAtJoint);
// the motion values are MotionLines' numbers, the very ones the writer
// rounds to four decimals. No scale factor is applied.
//
// With editing options (options.edit), the joints, offsets, channels and
// values are those of the edited file (edit/edit_take.h: trim, resample,
// prune, rename, units, portable root, rest frame), before rounding and
// still without the scale factor; raw stays the motion as read.
//
// RebuildModel makes the model of a take again from the skeleton text and
// the raw motion that ReadTake kept (take.skeletonText, take.raw): the same
// bones and the same records, bit for bit, so WriteTake writes the same
// bytes as from the model ReadTake read. This is how a take crosses a
// process boundary (Python's pickle) without the files.
//
// ReadTake and WriteTake (the latter beside the other entry points in
// convert.cpp) return what happened as a conversion does
// (convert/convert.h): the outcome and every message. They never throw; a
// progress callback that answers false stops either as kStopped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "model/mocap_model.h"

namespace pellwick {

struct RawMotion {
  std::string bone;                   // the ASF name ("root" for the root)
  std::vector<std::string> channels;  // the bone's dofs as the skeleton names them
  std::vector<double> values;         // frames x channels, frame after frame
  int records = 0;                    // values.size() / channels.size() where there are any
};

struct TakeArrays {
  std::vector<std::string> joints;
  std::vector<std::int32_t> parents;        // -1 for the root
  std::vector<double> offsets;              // joints x 3
  std::vector<double> endSites;             // joints x 3, NaN for a joint without an End Site
  std::vector<std::string> channels;        // "joint:Zrotation", ...
  std::vector<std::int32_t> channelJoints;  // the joint of each channel
  std::vector<double> values;               // frames x channels
  std::vector<RawMotion> raw;               // the root first, then the bones by name
  double lengthUnit = 0.0;
  int frameCount = 0;
  std::string skeletonText;  // the skeleton file's bytes, for RebuildModel
};

// Reads the skeleton and motion files into model (empty on entry) and
// fills take with its arrays by the offset rule of options; converted when
// both are done. A motion that lacks a record the writer would need fails
// here as the writer would fail.
ConversionResult ReadTake(const std::string& asfPath, const std::string& amcPath,
                          const ConversionOptions& options, MocapModel& model, TakeArrays& take,
                          const ConversionProgress& progress = {});

// Reads skeletonText (named skeletonName in messages) into model (empty on
// entry) by the reading rules of options and gives its bones the records
// of raw; false after reporting what does not fit.
bool RebuildModel(const std::string& skeletonText, const std::string& skeletonName,
                  const std::vector<RawMotion>& raw, int frameCount,
                  const ConversionOptions& options, MocapModel& model);

// Writes a model that ReadTake read to a BVH or glTF file (by the format
// option and bvhPath's extension), as ConvertFiles would have written it
// with these options; declined when something exists at bvhPath. Notes
// name the skeleton by skeletonName.
ConversionResult WriteTake(const MocapModel& model, const std::string& bvhPath,
                           const ConversionOptions& options,
                           const ConversionProgress& progress = {},
                           const std::string& skeletonName = "skeleton");

}  // namespace pellwick
