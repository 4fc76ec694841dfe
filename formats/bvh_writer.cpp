// BVH file: the HIERARCHY section from the bone tree, then one MOTION line
// per frame. The text streams to the file as it is made (TextFileWriter):
// the file appears only once complete, and a failure to write it is
// reported after every frame was converted, as if it were written last.
#include "formats/bvh_writer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/dof.h"
#include "model/mocap_model.h"
#include "motion/motion_line.h"
#include "support/diagnostics.h"
#include "support/error_report.h"
#include "support/float_chars.h"
#include "support/number_write.h"
#include "support/progress.h"
#include "support/status.h"
#include "support/text_file.h"

namespace pellwick {
namespace {

// Number forms of the BVH file.
constexpr int kOffsetDecimals = 5;
constexpr int kMotionDecimals = 4;
constexpr std::string_view kFrameTimeLine = "Frame Time: 0.033333";
constexpr int kFrameTimeDecimals = 6;  // of a chosen frame time, as in the fixed line

// BVH channel names indexed by DofKind (translations and rotations only).
constexpr std::string_view kBvhChannelNames[6] = {"Xposition", "Yposition", "Zposition",
                                                  "Xrotation", "Yrotation", "Zrotation"};

// indent + "\tOFFSET x y z" with five decimals.
void AddOffsetLine(TextBuilder& out, std::string_view indent, double x, double y, double z) {
  std::string& text = out.Buffer();
  text += indent;
  text += "\tOFFSET ";
  AppendFixed(text, x, kOffsetDecimals);
  text += ' ';
  AppendFixed(text, y, kOffsetDecimals);
  text += ' ';
  AppendFixed(text, z, kOffsetDecimals);
  out.EndLine();
}

void AddBoneVectorOffset(TextBuilder& out, std::string_view indent, const Bone& bone) {
  const std::array<double, 3> vector = BoneVector(bone);
  AddOffsetLine(out, indent, vector[0], vector[1], vector[2]);
}

// The same with a scale factor: the bone vector first, then the factor.
// False (nothing written) when scaling takes a component beyond the double
// range, which would print as "inf".
bool AddScaledOffset(TextBuilder& out, std::string_view indent, double x, double y, double z,
                     double scale) {
  x *= scale;
  y *= scale;
  z *= scale;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  AddOffsetLine(out, indent, x, y, z);
  return true;
}

// A number of a scaling message, as %g writes it.
std::string ScaleNumber(double value) {
  char text[32];
  const auto written = ToCharsGeneral(text, text + sizeof text, value, 6);
  return std::string(text, written.ptr);
}

std::string FileNamed(const std::string& path) {
  return path.empty() ? std::string("the BVH file") : path;
}

// Which bone's numbers scaling took beyond the range: the root's position,
// or a bone's vector (the offset of the joint or end site after it).
bool ScaleError(const std::string& path, const Bone& bone, double scale) {
  const std::string what =
      bone.isRoot ? std::string("the root's position") : "the vector of bone " + bone.name;
  return ReportError(kFormatError,
                     "Offset beyond the number range after scaling: " + FileNamed(path) + ": " +
                         what + " times the scale " + ScaleNumber(scale),
                     site::kBvhOffsetScale,
                     {.file = path, .bone = bone.isRoot ? std::string_view("root") : bone.name});
}

void AddLine(TextBuilder& out, std::string_view indent, std::string_view text) {
  std::string& buffer = out.Buffer();
  buffer += indent;
  buffer += text;
  out.EndLine();
}

// One TAB per level of the bone's depth in the tree.
std::string Indent(const Bone& bone) {
  return std::string(bone.node != nullptr ? static_cast<std::size_t>(bone.node->depth) : 0, '\t');
}

}  // namespace

std::array<double, 3> BoneVector(const Bone& bone) {
  return {static_cast<double>(bone.direction[0]) * bone.length,
          static_cast<double>(bone.direction[1]) * bone.length,
          static_cast<double>(bone.direction[2]) * bone.length};
}

bool ChildrenSitAtJoint(const Bone& parent, const ConversionOptions& options) {
  const int children = parent.node != nullptr ? parent.node->ChildCount() : 0;
  return parent.isRoot || (children > 1 && !options.exactOffsets);
}

std::string_view BvhChannelName(DofKind kind) { return kBvhChannelNames[kind]; }

bool WriteHierarchy(const Bone& start, TextBuilder& out, const ConversionOptions& options,
                    const std::string& path) {
  // With the default options every line is made exactly as without them.
  const bool scaled = options.scale != 1.0;
  const Bone* outOfRange = nullptr;  // the first bone whose scaled offset left the range
  auto addVector = [&](std::string_view indent, const Bone& bone) {
    if (scaled) {
      const std::array<double, 3> vector = BoneVector(bone);
      if (outOfRange == nullptr &&
          !AddScaledOffset(out, indent, vector[0], vector[1], vector[2], options.scale)) {
        outOfRange = &bone;
      }
    } else {
      AddBoneVectorOffset(out, indent, bone);
    }
  };
  struct Level {
    const Bone* bone;
    int nextChild;
    std::string indent;        // D of this bone: its indent plus one TAB
    std::string parentIndent;  // D of the bone whose JOINT block holds it
  };
  std::vector<Level> stack;

  // Opens a bone: the root's own lines, or the end site of a leaf.
  auto enter = [&](const Bone& bone, std::string parentIndent) {
    if (bone.isRoot) {
      out.AddLine("ROOT hip");
      out.AddLine("{");
      if (scaled) {
        if (outOfRange == nullptr && !AddScaledOffset(out, "", bone.direction[0], bone.direction[1],
                                                      bone.direction[2], options.scale)) {
          outOfRange = &bone;
        }
      } else {
        AddOffsetLine(out, "", bone.direction[0], bone.direction[1], bone.direction[2]);
      }
      std::string& text = out.Buffer();
      text += "\tCHANNELS 6 ";
      for (const std::size_t i : kRootChannelOrder) {
        text += BvhChannelName(bone.dofs[i]);
        text += ' ';
      }
      out.EndLine();
    }
    std::string indent = Indent(bone) + '\t';
    if (bone.node == nullptr || bone.node->ChildCount() == 0) {
      AddLine(out, indent, "End Site");
      AddLine(out, indent, "{");
      addVector(indent, bone);
      AddLine(out, indent, "}");
    }
    stack.push_back({&bone, 0, std::move(indent), std::move(parentIndent)});
  };

  enter(start, "");
  while (!stack.empty()) {
    Level& level = stack.back();
    const HierarchyNode* levelNode = level.bone->node;
    if (levelNode != nullptr && level.nextChild < levelNode->ChildCount()) {
      const Bone& parent = *level.bone;
      const Bone& child = *levelNode->ChildAt(level.nextChild++)->bone;
      const std::string indent = level.indent;  // `level` moves when the stack grows
      AddLine(out, indent, "JOINT " + child.name);
      AddLine(out, indent, "{");
      // Children of the root, and of a bone with several children, sit at
      // their parent's joint; an only child sits at the end of its parent.
      // Exact offsets put the children of a branching bone at its end too.
      if (ChildrenSitAtJoint(parent, options)) {
        AddLine(out, indent, "\tOFFSET 0 0 0");
      } else {
        addVector(indent, parent);
      }
      AddLine(out, indent, "\tCHANNELS 3 Zrotation Yrotation Xrotation");
      enter(child, indent);
      continue;
    }
    // Closing a level: a joint block ends at its parent's indent; the
    // bone the walk started from closes only when it is the root.
    const bool top = stack.size() == 1;
    const bool closeRoot = top && level.bone->isRoot;
    const std::string parentIndent = std::move(level.parentIndent);
    stack.pop_back();
    if (!top) {
      AddLine(out, parentIndent, "}");
    } else if (closeRoot) {
      out.AddLine("}");
    }
  }
  return outOfRange == nullptr || ScaleError(path, *outOfRange, options.scale);
}

bool BvhStreamWriter::RootScaleError(int frame, std::size_t slot, double value) const {
  constexpr std::string_view kNames[] = {"tx", "ty", "tz"};
  const int kind = model_.root->dofs[kRootChannelOrder[slot]];
  std::string what =
      "Root translation beyond the number range after scaling: " + FileNamed(path_) + ", frame ";
  AppendInt(what, frame);
  what += ": the root's " + std::string(kNames[kind - kDofTx]) + " value " + ScaleNumber(value) +
          " times the scale " + ScaleNumber(options_.scale);
  return ReportError(kFormatError, what, site::kBvhRootScale,
                     {.file = path_, .frame = frame, .bone = "root"});
}

BvhStreamWriter::BvhStreamWriter(const MocapModel& model, const std::string& path,
                                 const ConversionOptions& options, std::string* memory)
    : model_(model), path_(path), options_(options), memory_(memory) {}

BvhStreamWriter::~BvhStreamWriter() = default;

bool BvhStreamWriter::Start(int frameCount) {
  if (model_.root == nullptr) return false;
  const Bone& root = *model_.root;
  TextBuilder head;
  head.AddLine("HIERARCHY");
  if (!WriteHierarchy(root, head, options_, path_)) return false;
  head.AddLine("MOTION");
  std::string framesLine = "Frames: ";
  AppendInt(framesLine, frameCount);
  head.AddLine(framesLine);
  if (options_.frameTime) {
    std::string frameTimeLine = "Frame Time: ";
    AppendFixed(frameTimeLine, *options_.frameTime, kFrameTimeDecimals);
    head.AddLine(frameTimeLine);
  } else {
    head.AddLine(kFrameTimeLine);
  }
  // From here on the text goes to the file as it is made. Destroying the
  // writer before Finish removes what was written.
  if (memory_ != nullptr) {
    out_.emplace(memory_);
  } else {
    out_.emplace(path_);
  }
  out_->Append(head.Text());
  headBytes_ = out_->Size();
  frameCount_ = frameCount;

  // The places in a motion line of the root's translation values (kinds
  // tx, ty, tz), which a scale factor multiplies.
  if (options_.scale != 1.0 && root.dofCount == 6) {
    for (std::size_t slot = 0; slot < 6; ++slot) {
      const int kind = root.dofs[kRootChannelOrder[slot]];
      if (kind >= kDofTx && kind <= kDofTz) translationSlots_.push_back(slot);
    }
  }

  // The hierarchy is walked once for all frames; each frame's numbers are
  // then exactly those of the reference motion line. Frames are converted in
  // batches and then checked, announced and written one by one, in order.
  converter_.emplace(root);
  valueCount_ = converter_->ValueCount();
  // Up to 64 frames a batch, fewer for wide skeletons so that a batch
  // holds about 8192 numbers, but never fewer than 16: the joint batches
  // convert the frames of a batch together, and with fewer lanes their
  // vector loops would run nearly empty. A batch holds at most 16 frames
  // of a skeleton wider than 512 values.
  constexpr std::size_t kBatchValues = 8192;
  batchFrames_ = static_cast<int>(
      std::clamp<std::size_t>(kBatchValues / std::max<std::size_t>(valueCount_, 1), 16, 64));
  batch_.resize(valueCount_ * static_cast<std::size_t>(batchFrames_));
  // Room for the longest line is taken now, so that a skeleton too wide
  // for the memory fails before the first frame is announced.
  lineBound_ = valueCount_ * (kMaxFixedChars + 1) + 2;
  out_->Room(lineBound_);

  status_ = StatusSinkInstalled();
  progress_ = ProgressSinkInstalled();
  statusPrefix_ = "Converting to " + path_ + ", frame ";
  // Frames from the limit on lack a record of some bone.
  framesHeld_ = std::min(frameCount, converter_->FrameLimit());
  return true;
}

bool BvhStreamWriter::WriteFrames(int first, int count) {
  TextFileWriter& out = *out_;
  std::string statusText;
  for (int done = 0; done < count; done += batchFrames_) {
    const int batchFirst = first + done;
    const int n = std::min(batchFrames_, count - done);
    converter_->FillFrames(batchFirst, n, batch_.data());
    for (int k = 0; k < n; ++k) {
      const int frame = batchFirst + k + 1;
      double* const values = batch_.data() + static_cast<std::size_t>(k) * valueCount_;
      for (const std::size_t slot : translationSlots_) {
        const double value = values[slot];
        values[slot] *= options_.scale;
        if (!std::isfinite(values[slot])) [[unlikely]] {
          return RootScaleError(frame, slot, value);
        }
      }
      if (status_) {
        statusText = statusPrefix_;
        AppendInt(statusText, frame);
        ShowStatus(statusText);
      }
      if (progress_ && !ReportProgress(ProgressStage::kWriting, frame, frameCount_)) return false;
      // Each number followed by a space; the last space becomes the line end.
      char* const start = out.Room(lineBound_);
      static_assert(kMotionDecimals == 4);
      char* end = WriteFourDecimalsSeparated(start, values, valueCount_, ' ');
      if (end != start) --end;
      *end++ = '\r';
      *end++ = '\n';
      out.Commit(end);
    }
    if (roomAsked_ == 0) {
      // The first batch tells how long a line is, about: room for the rest
      // of the file (which is cut back to its text at the end).
      room_.bytes = out.Size();
      room_.motionBytes = out.Size() - headBytes_;
      room_.framesWritten = batchFirst + n;
      room_.frameCount = frameCount_;
      roomAsked_ = std::max<std::uint64_t>(ExpectedBvhBytes(room_), 1);
      out.Reserve(roomAsked_);
    }
  }
  return true;
}

bool BvhStreamWriter::Finish() { return out_ && out_->Finish(); }

void BvhStreamWriter::SetMotionText(int framesRead, const MotionTextRead& text) {
  room_.framesRead = framesRead;
  room_.text = text;
}

std::uint64_t ExpectedBvhBytes(const BvhRoomFacts& facts) {
  if (facts.framesWritten <= 0) return facts.bytes;
  auto rest = static_cast<std::uint64_t>(std::max(facts.frameCount - facts.framesWritten, 0));
  if (facts.framesRead > 0 && facts.text.framesBytes > 0) {
    // The frames the rest of the text holds, in floating point: the product
    // of a long text and many frames would not fit 64 bits. (An estimate,
    // never part of the output.)
    const double perFrame =
        static_cast<double>(facts.text.framesBytes) / static_cast<double>(facts.framesRead);
    const double inText = static_cast<double>(facts.framesRead - facts.framesWritten) +
                          static_cast<double>(facts.text.bytesLeft) / perFrame;
    if (inText < static_cast<double>(rest)) {
      rest = static_cast<std::uint64_t>(std::max(inText, 0.0));
    }
  }
  const std::uint64_t line = facts.motionBytes / static_cast<std::uint64_t>(facts.framesWritten);
  return facts.bytes + rest * (line + line / 16);
}

namespace {

// The BVH text of model to the file at path, or appended to *memory when
// that is set (path then names the output in messages and status texts).
bool WriteBvhTo(const MocapModel& model, const std::string& path, const ConversionOptions& options,
                std::string* memory) {
  BvhStreamWriter writer(model, path, options, memory);
  if (!writer.Start(model.frameCount)) return false;
  const int frames = writer.FramesHeld();
  if (!writer.WriteFrames(0, frames)) return false;
  // A bone without a record for a frame: the reference line would fail there.
  if (frames < model.frameCount) return false;
  return writer.Finish();
}

}  // namespace

bool WriteBvh(const MocapModel& model, const std::string& path, const ConversionOptions& options) {
  return WriteBvhTo(model, path, options, nullptr);
}

bool WriteBvhText(const MocapModel& model, std::string& text, const std::string& name,
                  const ConversionOptions& options) {
  return WriteBvhTo(model, name, options, &text);
}

}  // namespace pellwick
