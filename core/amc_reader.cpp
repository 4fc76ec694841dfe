// Motion file: frame blocks, one value record per bone line.
#include <cmath>
#include <unordered_set>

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
  amcPath_ = &path;
  frameCount = 0;
  bool seenFrameLine = false;
  LineList block;
  LineCutter cutter(buffer.data.get(), buffer.size);
  for (std::span<char> raw; cutter.Next(raw);) {
    const std::string_view line = NormaliseLine(raw);
    if (!IsDataLine(line)) continue;
    if (ParseInt(line) > 0) {
      // A frame-number line closes the block before it; the numbers
      // themselves are not used, frames count in file order.
      if (seenFrameLine) {
        if (!ParseFrameBlock(block)) return false;
        block.clear();
        if (status) {
          std::string text = "Parsing " + path + ", frame ";
          AppendInt(text, frameCount);
          ShowStatus(text);
        }
      }
      seenFrameLine = true;
    } else if (seenFrameLine) {
      block.push_back(line);
    }
    // Content lines before the first frame-number line are the header.
  }
  if (!seenFrameLine) return AmcError();
  if (!ParseFrameBlock(block)) return false;
  return CheckFrameCounts(path);
}

bool MocapModel::ParseFrameBlock(const LineList& lines) {
  std::vector<double> values;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    std::string_view rest = lines[j];
    const std::string_view boneName = NextToken(rest, ' ');
    // The first line of a block is the root's, whatever name it carries.
    Bone* bone = j == 0 ? root.get() : FindBone(boneName);
    if (bone == nullptr) return AmcError();
    ParseNumbers(rest, values, ' ');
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
  detail += amcPath_ != nullptr ? *amcPath_ : std::string("the motion file");
  detail += " (frame ";
  AppendInt(detail, frameCount + 1);
  detail += ", bone " + (bone.isRoot ? std::string("root") : bone.name) + ")";
  return ReportError(kFormatError, detail, kSource, __LINE__);
}

bool MocapModel::CheckFrameCounts(const std::string&) const {
  if (root == nullptr) return true;
  // The BVH file needs a record in every frame for every bone it writes.
  std::unordered_set<const Bone*> seen;
  std::vector<const Bone*> pending{root.get()};
  while (!pending.empty()) {
    const Bone* bone = pending.back();
    pending.pop_back();
    if (!seen.insert(bone).second) continue;
    if ((bone->dofCount > 0 || bone->isRoot) && bone->frames.Count() != frameCount) {
      std::string detail = "Invalid AMC format: bone " + bone->name + " has values in ";
      AppendInt(detail, bone->frames.Count());
      detail += " of ";
      AppendInt(detail, frameCount);
      detail += " frames";
      return ReportError(kFormatError, detail, kSource, __LINE__);
    }
    if (bone->node == nullptr) continue;
    for (int i = bone->node->ChildCount() - 1; i >= 0; --i) {
      pending.push_back(bone->node->ChildAt(i)->bone);
    }
  }
  return true;
}

}  // namespace pellwick
