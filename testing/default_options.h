// IsDefault: whether ConversionOptions write the standard text, for tests
// of the options.
//
// True when the frame time is unset, the scale is 1.0 and the offsets are
// the literal zeros: the three choices that change the BVH text of a file
// the fixed rules read (tolerant changes only what is read).
#pragma once

#include "formats/conversion_options.h"

namespace pellwick {

inline bool IsDefault(const ConversionOptions& options) {
  return !options.frameTime && options.scale == 1.0 && !options.exactOffsets;
}

}  // namespace pellwick
