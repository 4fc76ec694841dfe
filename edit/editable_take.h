// EditableTake: the BVH file of a take as data, to be edited before it is
// written: the joints in file order with their OFFSETs and channels, and
// the numbers of every motion line before rounding.
//
// MakeEditableTake fills it from a model by the writer's own rules
// (formats/bvh_writer.h: BoneVector, ChildrenSitAtJoint, the root's channel
// order, MotionLines' numbers), and WriteEditableTake prints it by the
// writer's number forms (five decimals on OFFSET lines, four on motion
// lines, the frame time with six, CR LF line ends). Printed unedited, with
// the scale applied by ScaleLengths (edit/edit_steps.h), a take gives the
// bytes that WriteBvhText gives for the same options.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "formats/bvh_reader.h"
#include "formats/conversion_options.h"
#include "model/mocap_model.h"
#include "support/text_file.h"

namespace pellwick {

struct TakeJoint {
  std::string name;            // as written; "End Site" for an end site
  const Bone* bone = nullptr;  // its ASF bone; for an end site, the bone it ends
  int parent = -1;             // index in EditableTake::joints; -1 for the root
  bool isEndSite = false;
  std::array<double, 3> offset{};
  bool zeroOffset = false;  // written as the literal "OFFSET 0 0 0"
  std::vector<BvhChannel> channels;
  int firstValue = 0;  // index of its first channel within a frame
};

struct EditableTake {
  std::vector<TakeJoint> joints;  // in file order: a parent before its children
  int channelCount = 0;
  int frameCount = 0;
  std::vector<double> values;       // frameCount * channelCount
  std::optional<double> frameTime;  // unset: the fixed "Frame Time: 0.033333"
  // The number, in the written file (from 1), of frame 0: a block of a
  // longer take starts later, so that messages name the file's frame.
  int firstFrame = 1;

  double* Frame(int frame) {
    return values.data() + static_cast<std::size_t>(frame) * static_cast<std::size_t>(channelCount);
  }
  const double* Frame(int frame) const {
    return values.data() + static_cast<std::size_t>(frame) * static_cast<std::size_t>(channelCount);
  }
};

// The take of model (whose root has six channels and whose reached bones
// hold a record for every frame) by the offset rule of options; false when
// the model cannot be written (the writer reports why then). Without
// frames, the take holds the joints alone (frameCount 0).
bool MakeEditableTake(const MocapModel& model, const ConversionOptions& options, EditableTake& take,
                      bool withFrames = true);

// The HIERARCHY and MOTION text of take.
void WriteEditableTake(const EditableTake& take, TextFileWriter& out);
// The same in parts: the HIERARCHY block and the MOTION head for
// frameCount frames, then the motion lines of take's frames.
void WriteEditableHead(const EditableTake& take, int frameCount, TextFileWriter& out);
void WriteEditableFrames(const EditableTake& take, TextFileWriter& out);

// The same joints, channels and numbers as a BVH document (for the poses of
// check/bvh_poses.h and for tests).
BvhDocument ToBvhDocument(const EditableTake& take);

}  // namespace pellwick
