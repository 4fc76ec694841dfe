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
};

struct TakeArrays {
  std::vector<std::string> joints;
  std::vector<std::int32_t> parents;  // -1 for the root
  std::vector<double> offsets;        // joints x 3
  std::vector<double> endSites;       // joints x 3, NaN for a joint without an End Site
  std::vector<std::string> channels;  // "joint:Zrotation", ...
  std::vector<double> values;         // frames x channels
  std::vector<RawMotion> raw;         // the root first, then the bones by name
  double lengthUnit = 0.0;
  int frameCount = 0;
};

// Reads the skeleton and motion files into model (empty on entry) and
// fills take with its arrays by the offset rule of options; converted when
// both are done. A motion that lacks a record the writer would need fails
// here as the writer would fail.
ConversionResult ReadTake(const std::string& asfPath, const std::string& amcPath,
                          const ConversionOptions& options, MocapModel& model, TakeArrays& take,
                          const ConversionProgress& progress = {});

// Writes a model that ReadTake read to a BVH file, as ConvertFiles would
// have written it with these options; declined when something exists at
// bvhPath.
ConversionResult WriteTake(const MocapModel& model, const std::string& bvhPath,
                           const ConversionOptions& options,
                           const ConversionProgress& progress = {});

}  // namespace pellwick
