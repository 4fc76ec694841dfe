// Motion file: frame blocks, one value record per bone line.
#include <cmath>

#include "core/bone_walk.h"
#include "core/line_normalise.h"
#include "core/mocap_model.h"
#include "support/error_report.h"
#include "support/numbers.h"
#include "support/status.h"
#include "support/text_file.h"
#include "support/tokens.h"

namespace pellwick {
namespace {

constexpr const char* kSource = "ASFAMC";

bool AmcError() { return ReportError(kFormatError, "Invalid AMC format", kSource, __LINE__); }

}  // namespace

bool MocapModel::ReadAmc(const std::string& path) {
  FileBuffer buffer;
  if (!LoadTextFile(path, buffer)) return false;

  const bool status = StatusSinkInstalled();
  amcPath_ = path;
  frameCount = 0;
  blockBones_.clear();
  bool seenFrameLine = false;
  const char* firstFrameLine = nullptr;
  LineList block;
  LineCutter cutter(buffer.data.get(), buffer.size);
  for (std::span<char> raw; cutter.Next(raw);) {
    const std::string_view line = NormaliseLine(raw);
    if (!IsDataLine(line)) continue;
    // Only a line that starts with a digit or sign can be a frame number.
    const char first = line.front();
    const bool mayBeNumber = (first >= '0' && first <= '9') || first == '+' || first == '-';
    if (mayBeNumber && ParseInt(line) > 0) {
      // A frame-number line closes the block before it; the numbers
      // themselves are not used, frames count in file order.
      if (seenFrameLine) {
        if (!ParseFrameBlock(block)) return false;
        block.clear();
        if (frameCount == 1) {
          ReserveFrames(static_cast<std::size_t>(raw.data() - firstFrameLine),
                        static_cast<std::size_t>(buffer.data.get() + buffer.size - firstFrameLine));
        }
        if (status) {
          std::string text = "Parsing " + path + ", frame ";
          AppendInt(text, frameCount);
          ShowStatus(text);
        }
      }
      if (!seenFrameLine) firstFrameLine = raw.data();
      seenFrameLine = true;
    } else if (seenFrameLine) {
      block.push_back(line);
    }
    // Content lines before the first frame-number line are the header.
  }
  if (!seenFrameLine) return AmcError();
  if (!ParseFrameBlock(block)) return false;
  // The values are in the frame tables now: the text is no longer needed.
  block.clear();
  buffer.data.reset();
  return CheckFrameCounts();
}

void MocapModel::ReserveFrames(std::size_t firstBlockBytes, std::size_t motionBytes) {
  // Estimate the frames from the size of the first block, with a margin so
  // that the tables need not grow (growing copies them) when later blocks
  // are a little shorter. The margin costs address space, not memory: the
  // pages of a large allocation are only taken when touched.
  if (firstBlockBytes == 0) return;
  const std::size_t frames = motionBytes / firstBlockBytes + 1;
  const std::size_t records = frames + frames / 8 + 16;
  if (root != nullptr) root->frames.Reserve(records);
  for (auto& [name, bone] : bones) bone->frames.Reserve(records);
}

bool MocapModel::ParseFrameBlock(const LineList& lines) {
  std::vector<double>& values = lineValues_;
  if (blockBones_.size() < lines.size()) blockBones_.resize(lines.size());
  for (std::size_t j = 0; j < lines.size(); ++j) {
    std::string_view rest = lines[j];
    const std::string_view boneName = NextToken(rest, ' ');
    // The first line of a block is the root's, whatever name it carries.
    // Blocks list their bones in the same order, so the entry that line j
    // of the last block found is tried before the lookup; its key is the
    // name compared, so the bone found is always FindBone's.
    Bone* bone = root.get();
    if (j != 0) {
      auto& [key, predicted] = blockBones_[j];
      if (key == nullptr || *key != boneName) {
        const auto it = bones.find(boneName);
        if (it == bones.end()) return AmcError();
        key = &it->first;
        predicted = it->second.get();
      }
      bone = predicted;
    }
    if (bone == nullptr) return AmcError();
    ParseNumbers(rest, values, ' ');
    // A line with the wrong number of values is that error, whatever the
    // values are; only a line that is otherwise right is checked for them.
    if (static_cast<int>(values.size()) != bone->dofCount) return bone->AppendFrameValues(values);
    for (const double value : values) {
      // Beyond the double range: the BVH file would read "inf".
      if (!std::isfinite(value)) return OutOfRange(*bone);
    }
    if (!bone->AppendFrameValues(values)) return false;
  }
  ++frameCount;
  return true;
}

bool MocapModel::OutOfRange(const Bone& bone) const {
  std::string detail = "Invalid AMC format: number out of range in ";
  detail += amcPath_.empty() ? std::string("the motion file") : amcPath_;
  detail += " (frame ";
  AppendInt(detail, frameCount + 1);
  detail += ", bone " + (bone.isRoot ? std::string("root") : bone.name) + ")";
  return ReportError(kFormatError, detail, kSource, __LINE__);
}

bool MocapModel::CheckFrameCounts() const {
  if (root == nullptr) return true;
  // The BVH file needs a record in every frame for every bone it writes.
  return WalkBones(*root, [&](const Bone& bone, int) {
    if ((bone.dofCount == 0 && !bone.isRoot) || bone.frames.Count() == frameCount) return true;
    std::string detail = "Invalid AMC format: bone " + bone.name + " has values in ";
    AppendInt(detail, bone.frames.Count());
    detail += " of ";
    AppendInt(detail, frameCount);
    detail += " frames";
    return ReportError(kFormatError, detail, kSource, __LINE__);
  });
}

}  // namespace pellwick
