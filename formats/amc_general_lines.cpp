// The motion reader's general way for a block line: the normalised line
// read token by token, with a message for whatever is wrong with it. Every
// line the fast path does not take comes here (amc_reader_state.h).
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "formats/amc_reader_state.h"
#include "support/number_read.h"
#include "support/tokens.h"

namespace pellwick::amc_detail {

bool AmcReader::ParseBlockLine(std::size_t line, std::string_view text, std::uint64_t offset) {
  std::string_view rest = text;
  const std::string_view boneName = NextToken(rest, ' ');
  Bone* const bone = BlockBone(line, boneName);
  if (bone == nullptr) {
    if (boneName == "root") return RootAgain(offset);
    return UnknownBone(boneName, offset);
  }
  return ReadValues(*bone, boneName, rest, line, offset);
}

bool AmcReader::ReadValues(Bone& bone, std::string_view name, std::string_view rest,
                           std::size_t line, std::uint64_t offset) {
  std::vector<double>& values = lineValues_;
  ParseNumbers(rest, values, ' ');
  if (findingsOn_) CheckNumberText(rest, offset);
  const auto allZero = [&] {
    return std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; });
  };
  // A line with the wrong number of values is that error, whatever the
  // values are; only a line that is otherwise right is checked for them.
  if (static_cast<int>(values.size()) != bone.dofCount) {
    if (options_.tolerant && bone.dofCount == 0 && allZero()) {
      Note(kZeroValuesDropped, offset);
      return true;
    }
    return WrongCount(bone, name, values, line, offset);
  }
  for (const double value : values) {
    // Beyond the double range: the BVH file would read "inf".
    if (!std::isfinite(value)) return OutOfRange(bone, rest, offset);
  }
  bone.frames.Append(values);
  return true;
}

}  // namespace pellwick::amc_detail
