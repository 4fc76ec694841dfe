// Small skeleton and motion texts shared by the reader and driver tests.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"
#include "testing/fixture_texts.h"

namespace pellwick::test {

// root (tx ty tz rx ry rz) with children lfemur (rx ry rz) and head (no
// degrees of freedom); lfemur has the child ltibia (rx).
inline const std::string kSmallAsf =
    fixture::SkeletonText{
        .name = "small",
        .length = "0.45",
        .documentation = "test skeleton",
        .bones = {{"lfemur",
                   "root",
                   "0 -1 0",
                   "7",
                   "0 0 20 XYZ",
                   "rx ry rz",
                   {"(-160.0 20.0)", "(-70.0 70.0)", "(-60.0 70.0)"}},
                  {"ltibia", "lfemur", "0 -1 0", "6", "0 0 20 XYZ", "rx", {"(-10.0 170.0)"}},
                  {"head", "root", "0 1 0", "2", "0 0 0 XYZ", ""}},
    }
        .Text();

// The bone lines of every frame of kSmallAsf's motion.
inline std::vector<std::string> SmallFrameLines() {
  return {"root 1 2 3 10 20 30", "lfemur -10 5 3", "ltibia 45"};
}

// One frame of kSmallAsf's motion, numbered n.
inline std::string SmallFrame(int n) { return fixture::FrameText(n, SmallFrameLines()); }

inline std::string SmallAmc(int frames) {
  return fixture::MotionText(frames, SmallFrameLines(),
                             "#!OML:ASF small.asf\n:FULLY-SPECIFIED\n:DEGREES\n");
}

// kSmallAsf and a three-frame motion in a fresh folder, with the path of a
// BVH file not written yet.
struct SmallFileSet {
  TempDir dir;
  std::string asf = dir.Write("small.asf", kSmallAsf);
  std::string amc = dir.Write("small.amc", SmallAmc(3));
  std::string bvh = dir.File("small.bvh");
};

}  // namespace pellwick::test
