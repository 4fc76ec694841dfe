/*
 * Turns a mocap model into a flat list of joints with one row of channel values per frame, and
 * writes that list as BVH text or copies it into a BvhDocument. The joints stand parent before
 * child, and each refers to its parent by index; the writer relies on this order to work out depth
 * and close braces. A joint's firstValue and its channel list place its numbers within a frame's
 * row, so the joint list, channelCount and values have to change together. The text is written
 * head first, then the frames.
 */
#include "edit/editable_take.h"

#include <algorithm>

#include "formats/bvh_writer.h"
#include "model/bone_walk.h"
#include "model/dof.h"
#include "motion/motion_line.h"
#include "support/number_write.h"

namespace pellwick {
namespace {

constexpr int kOffsetDecimals = 5;
constexpr int kFrameTimeDecimals = 6;
constexpr std::string_view kFixedFrameTimeLine = "Frame Time: 0.033333";
// Indexed by the numeric value of BvhChannel, so the order here must follow that enum.
constexpr std::string_view kChannelNames[6] = {"Xposition", "Yposition", "Zposition",
                                               "Xrotation", "Yrotation", "Zrotation"};

// A joint marked zeroOffset gets bare integer zeros, whatever its offset field holds; the others
// get five decimals.
void AddOffset(std::string& text, const TakeJoint& joint) {
  if (joint.zeroOffset) {
    text += "OFFSET 0 0 0";
    return;
  }
  text += "OFFSET ";
  for (int i = 0; i < 3; ++i) {
    if (i > 0) text += ' ';
    AppendFixed(text, joint.offset[static_cast<std::size_t>(i)], kOffsetDecimals);
  }
}

// line is a scratch buffer owned by the caller: assign drops its old text, so one string serves
// for the whole head.
void AddLine(TextFileWriter& out, std::string& line, int tabs, std::string_view text) {
  line.assign(static_cast<std::size_t>(tabs), '\t');
  line += text;
  line += "\r\n";
  out.Append(line);
}

}  // namespace

// Returns false with take untouched if there is no root, the root has not exactly six degrees of
// freedom, or the model has more frames than the converter's limit. The last check comes after
// take is filled, so a caller must not use take after false.
bool MakeEditableTake(const MocapModel& model, const ConversionOptions& options, EditableTake& take,
                      bool withFrames) {
  if (model.root == nullptr || model.root->dofCount != 6) return false;
  const MotionLines converter(*model.root);
  if (converter.FrameLimit() < model.frameCount) return false;
  take = {};
  // The joint and bone last reached at each level: a bone's parent is the
  // one last reached a level higher, as in the writer's walk.
  std::vector<int> jointAtLevel;
  int values = 0;
  WalkBones(*model.root, [&](const Bone& bone, int level) {
    const auto depth = static_cast<std::size_t>(level);
    // Coming back up from a deeper branch, this drops the entries of the finished levels.
    jointAtLevel.resize(depth + 1);
    TakeJoint joint;
    joint.bone = &bone;
    // Counts the channels of all joints before this one: the root has 6, so the next joint starts
    // at 6 and the one after it at 9.
    joint.firstValue = values;
    if (depth == 0) {
      joint.name = "hip";
      for (std::size_t i = 0; i < 3; ++i) joint.offset[i] = bone.direction[i];
      for (const std::size_t i : kRootChannelOrder) {
        joint.channels.push_back(static_cast<BvhChannel>(bone.dofs[i]));
      }
    } else {
      joint.name = bone.name;
      joint.parent = jointAtLevel[depth - 1];
      // This reference points into take.joints and holds only until the push_back below, which may
      // move the elements.
      const Bone& parent = *take.joints[static_cast<std::size_t>(joint.parent)].bone;
      if (ChildrenSitAtJoint(parent, options)) {
        joint.zeroOffset = true;
      } else {
        // A joint sits at the far end of its parent's bone, so its offset is the parent's vector,
        // not its own.
        joint.offset = BoneVector(parent);
      }
      joint.channels = {BvhChannel::kZrotation, BvhChannel::kYrotation, BvhChannel::kXrotation};
    }
    values += static_cast<int>(joint.channels.size());
    jointAtLevel[depth] = static_cast<int>(take.joints.size());
    take.joints.push_back(std::move(joint));
    // A bone without children gets an End Site to carry its own vector, which no child joint would
    // otherwise hold. It has no channels, so values does not advance.
    if (bone.node == nullptr || bone.node->ChildCount() == 0) {
      TakeJoint end;
      end.name = "End Site";
      end.bone = &bone;
      end.parent = jointAtLevel[depth];
      end.isEndSite = true;
      end.offset = BoneVector(bone);
      end.firstValue = values;
      take.joints.push_back(std::move(end));
    }
    return true;
  });
  take.channelCount = values;
  take.frameCount = model.frameCount;
  take.frameTime = options.frameTime;
  if (withFrames) {
    take.values.resize(static_cast<std::size_t>(values) *
                       static_cast<std::size_t>(model.frameCount));
    if (model.frameCount > 0) converter.FillFrames(0, model.frameCount, take.values.data());
  } else {
    // The joints, channel count and frame time remain, so the head can still be written with a
    // frame count given separately.
    take.frameCount = 0;
  }
  // The channels counted in the walk must match the numbers the converter puts in a frame, or the
  // rows would be read at the wrong places.
  return static_cast<std::size_t>(values) == converter.ValueCount();
}

void WriteEditableTake(const EditableTake& take, TextFileWriter& out) {
  WriteEditableHead(take, take.frameCount, out);
  WriteEditableFrames(take, out);
}

// frameCount is passed in rather than read from take, so the head can announce more frames than
// take holds.
void WriteEditableHead(const EditableTake& take, int frameCount, TextFileWriter& out) {
  out.AddLine("HIERARCHY");
  std::vector<int> depth(take.joints.size(), 0);
  std::vector<int> open;  // the joints whose block is open, innermost last
  std::string line;
  std::string text;
  // Closes the open blocks at toDepth or deeper, innermost first. After a joint at depth 3, one at
  // depth 1 closes 3, 2 and 1 and leaves the root open.
  const auto close = [&](int toDepth) {
    while (!open.empty() && depth[static_cast<std::size_t>(open.back())] >= toDepth) {
      AddLine(out, line, depth[static_cast<std::size_t>(open.back())], "}");
      open.pop_back();
    }
  };
  for (std::size_t i = 0; i < take.joints.size(); ++i) {
    const TakeJoint& joint = take.joints[i];
    const int d = joint.parent < 0 ? 0 : depth[static_cast<std::size_t>(joint.parent)] + 1;
    depth[i] = d;
    close(d);
    text.clear();
    AddOffset(text, joint);
    // An End Site opens and closes its block at once and never enters open; its parent's block
    // stays open.
    if (joint.isEndSite) {
      AddLine(out, line, d, "End Site");
      AddLine(out, line, d, "{");
      AddLine(out, line, d + 1, text);
      AddLine(out, line, d, "}");
      continue;
    }
    AddLine(out, line, d, (joint.parent < 0 ? "ROOT " : "JOINT ") + joint.name);
    AddLine(out, line, d, "{");
    AddLine(out, line, d + 1, text);
    text = "CHANNELS ";
    AppendInt(text, static_cast<long long>(joint.channels.size()));
    for (const BvhChannel channel : joint.channels) {
      text += ' ';
      text += kChannelNames[static_cast<int>(channel)];
    }
    // The root's channel line ends with a space, as the writer writes it.
    if (joint.parent < 0) text += ' ';
    AddLine(out, line, d + 1, text);
    open.push_back(static_cast<int>(i));
  }
  close(0);
  out.AddLine("MOTION");
  text = "Frames: ";
  AppendInt(text, frameCount);
  out.AddLine(text);
  if (take.frameTime) {
    text = "Frame Time: ";
    AppendFixed(text, *take.frameTime, kFrameTimeDecimals);
    out.AddLine(text);
  } else {
    out.AddLine(kFixedFrameTimeLine);
  }
}

void WriteEditableFrames(const EditableTake& take, TextFileWriter& out) {
  const auto count = static_cast<std::size_t>(take.channelCount);
  // Room for each number at its longest with a separator, plus two characters for the line end.
  const std::size_t bound = count * (kMaxFixedChars + 1) + 2;
  for (int frame = 0; frame < take.frameCount; ++frame) {
    char* const start = out.Room(bound);
    char* end = WriteFourDecimalsSeparated(start, take.Frame(frame), count, ' ');
    // Steps back over the separator after the last number; a take without channels has written
    // none, and stepping back would leave the buffer.
    if (end != start) --end;
    *end++ = '\r';
    *end++ = '\n';
    out.Commit(end);
  }
}

BvhDocument ToBvhDocument(const EditableTake& take) {
  BvhDocument document;
  for (const TakeJoint& joint : take.joints) {
    BvhJoint out;
    out.name = joint.name;
    out.parent = joint.parent;
    out.isEndSite = joint.isEndSite;
    out.offset = joint.zeroOffset ? std::array<double, 3>{} : joint.offset;
    out.channels = joint.channels;
    out.firstValue = joint.firstValue;
    document.joints.push_back(std::move(out));
  }
  document.channelCount = take.channelCount;
  document.frameCount = take.frameCount;
  // An unset frame time becomes the same number as the fixed line in the text.
  document.frameTime = take.frameTime.value_or(0.033333);
  document.values = take.values;
  return document;
}

}  // namespace pellwick
