// The skeleton reader's findings of legal but suspicious input.
//
// Each check looks at what a block or line gave and at the lines it came
// from, and tells ReadFindings::Suspicious of what it finds; nothing here
// changes what is read. Each kind is described once per file, with the
// first case found in it (so that its warning names a bone and a value),
// and counted at every case:
//   - a bone's direction more than 1% away from unit length (its offset in
//     the BVH file is the direction times the length, so it scales too);
//   - number text that is no number where the fixed rules read 0 or the
//     number it starts with ("nan", "1,5", "0x10", or nothing) in a
//     direction, length, axis or root position;
//   - axis angles beyond 360 degrees either way;
//   - angles that the units give in radians (every angle is read as degrees);
//   - dof names that are no channel (they move nothing).
// The checks run only when someone collects the findings (tolerant reading,
// or notes for --check), so a plain read does none of this work.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/asf_bone_block.h"
#include "formats/asf_text.h"
#include "formats/read_options.h"
#include "model/bone.h"

namespace pellwick {

class SkeletonFindings {
 public:
  SkeletonFindings(ReadFindings& findings, const AsfText& text, bool collecting)
      : findings_(findings), text_(text), collecting_(collecting) {}

  // Whether the checks run at all.
  bool Collecting() const { return collecting_; }
  // A bone block of ":bonedata" as ParseBoneBlock read it.
  void BoneBlock(const Bone& bone, const BlockLines& where);
  // The root block.
  void RootBlock(const BlockLines& where);
  // An angle line of ":units".
  void AngleUnit(std::string_view line);

 private:
  enum Kind { kFarFromUnit, kNoNumber, kBeyondTurn, kRadians, kNoChannel, kKindCount };
  // Counts a case of kind at line; the first case of the file fixes the
  // kind's text, with example() describing it.
  template <typename Example>
  void Found(Kind kind, std::string_view line, Example&& example);
  // The number texts of line that are no whole number, as a finding.
  void CheckNumbers(std::string_view line, int count, std::string_view field,
                    std::string_view owner);

  ReadFindings& findings_;
  const AsfText& text_;
  bool collecting_;
  std::array<std::string, kKindCount> texts_;
};

}  // namespace pellwick
