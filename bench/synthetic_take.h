// Generated skeleton and motion texts with the shape of a typical optical
// capture: a 31-joint humanoid (root plus 30 bones, most with three rotation
// channels, a few with one or two or none) and a motion of any length whose
// values swing smoothly, printed with six significant digits.
//
// The texts are a pure function of their arguments, so benchmarks and
// golden-checksum tests can share them without committing large files.
#pragma once

#include <string>

namespace pellwick::synthetic {

std::string SkeletonText();

// frames blocks numbered 1..frames; seed varies the phases.
std::string MotionText(int frames, unsigned seed = 1);

}  // namespace pellwick::synthetic
