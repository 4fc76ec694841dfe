#include "model/dof.h"

#include <array>

namespace pellwick {

DofKind DofIndex(std::string_view text) {
  static constexpr std::array<std::string_view, 7> kNames = {"tx", "ty", "tz", "rx",
                                                             "ry", "rz", "l"};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (text == kNames[i]) return static_cast<DofKind>(i);
  }
  return kDofUnknown;
}

RotationOrder RotationOrderIndex(std::string_view text) {
  static constexpr std::array<std::string_view, 6> kNames = {"xyz", "xzy", "yxz",
                                                             "yzx", "zxy", "zyx"};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (text == kNames[i]) return static_cast<RotationOrder>(i);
  }
  return kOrderUnknown;
}

}  // namespace pellwick
