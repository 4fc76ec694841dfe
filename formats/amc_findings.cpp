// The motion reader's findings of legal but suspicious input, and of what
// the tolerant reading let pass: each kind counted at every case, the first
// with its line. Looked for only when the findings are reported
// (amc_reader_state.h).
#include <algorithm>
#include <string_view>

#include "formats/amc_reader_state.h"
#include "support/number_read.h"
#include "support/tokens.h"

namespace pellwick::amc_detail {
namespace {

bool IsRotation(DofKind kind) { return kind == kDofRx || kind == kDofRy || kind == kDofRz; }

// Indexed by Finding, so the texts must stay in the order of its enumerators.
constexpr std::string_view kFindingTexts[] = {
    "frame blocks whose root line is not their first line, read by the bone names",
    "values for bones without degrees of freedom, all zero, dropped",
    "values with a decimal comma (such as 1,5), read up to the comma",
    "number text that is no decimal number (such as nan, inf, 0x10, abc or 12.5.3), read as 0 "
    "or as the number it starts with",
    "a :RADIANS header; the values are read as degrees all the same",
    "rotation values beyond 360 degrees either way",
    "a first frame numbered 0, read as a frame",
};

}  // namespace

void AmcReader::Note(Finding kind, std::uint64_t offset) {
  const unsigned bit = 1u << kind;
  const int line = (noted_ & bit) != 0 ? 0 : reader_->LineOf(offset);
  noted_ |= bit;
  const std::string_view text = kFindingTexts[kind];
  if (kind == kRootNotFirst || kind == kZeroValuesDropped || kind == kZeroFrame) {
    findings_->Leniency(text, line);
  } else {
    findings_->Suspicious(text, line);
  }
}

// A token passes only if the number runs to its end. "1,5" stops at the comma and is noted as a
// decimal comma; "12.5.3" stops at the second point and is noted as no number.
void AmcReader::CheckNumberText(std::string_view rest, std::uint64_t offset) {
  for (std::string_view token; !(token = NextToken(rest, ' ')).empty();) {
    const char* const end = token.data() + token.size();
    const NumberParse number = ParseLeadingDouble(token.data(), end);
    if (number.found && number.end == end) continue;
    // Where a number was found, its end lies inside the token here, since full matches were passed
    // over above, so the character can be read.
    Note(number.found && *number.end == ',' ? kDecimalComma : kNoNumber, offset);
  }
}

void AmcReader::CheckRotations() {
  // One pass over the tables; the first frame with such a value is read
  // again to find its line.
  int count = 0;
  int firstFrame = model_.frameCount;
  // 360 and -360 themselves are within range.
  const auto beyond = [](double v) { return v > 360.0 || v < -360.0; };
  const auto scan = [&](const Bone& bone) {
    for (std::size_t d = 0; d < bone.dofs.size(); ++d) {
      // A table narrower than the bone's channel list has no column d to read.
      if (!IsRotation(bone.dofs[d]) || static_cast<int>(d) >= bone.frames.Width()) continue;
      for (int f = bone.frames.FirstHeld(); f < bone.frames.Count(); ++f) {
        if (!beyond(bone.frames.Record(f)[d])) continue;
        ++count;
        firstFrame = std::min(firstFrame, f);
      }
    }
  };
  if (model_.root != nullptr) scan(*model_.root);
  for (const auto& [name, bone] : model_.bones) scan(*bone);
  if (count == 0) return;
  std::uint64_t offset = kNoLine;
  Rescan([&](const ScanBlock& block) {
    // Blocks count from 1 and records from 0: record 4 is block 5, so blocks 1 to 4 are passed
    // over. Returning true goes on to the next block, false ends the reading.
    if (block.frame <= firstFrame) return true;
    for (const ScanLine& line : block.lines) {
      if (line.bone == nullptr || line.bone->frames.Count() <= firstFrame) continue;
      const auto record = line.bone->frames.Record(firstFrame);
      for (std::size_t d = 0; d < record.size() && d < line.bone->dofs.size(); ++d) {
        if (IsRotation(line.bone->dofs[d]) && beyond(record[d])) {
          offset = line.offset;
          return false;
        }
      }
    }
    return false;
  });
  findings_->Suspicious(kFindingTexts[kBigRotation],
                        offset == kNoLine ? 0 : reader_->LineOf(offset));
  // The first case went out above with its line, so a count of 3 leaves two more to report.
  for (int i = 1; i < count; ++i) findings_->Suspicious(kFindingTexts[kBigRotation], 0);
}

}  // namespace pellwick::amc_detail
