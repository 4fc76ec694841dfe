// FillFrame: the numbers of one motion line, for tests and benchmarks that
// compare the batched path frame by frame.
//
// Writes the ValueCount() numbers of frame (below FrameLimit()) to out:
// MotionLines::FillFrames for a batch of one frame.
#pragma once

#include "motion/motion_line.h"

namespace pellwick {

inline void FillFrame(const MotionLines& lines, int frame, double* out) {
  lines.FillFrames(frame, 1, out);
}

}  // namespace pellwick
