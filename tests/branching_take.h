// A branching skeleton with turned axis frames and a short motion, for the
// tests of the reference poses, the conversion check and the options.
#pragma once

#include <string>

#include "testing/fixture_texts.h"

namespace pellwick::test {

// root (position 1.5 2 -3) with lhip and spine; lhip has the only child
// lknee; spine has two children, neck and arm.
inline const std::string kBranchingAsf =
    fixture::SkeletonText{
        .name = "branching",
        .length = "0.45",
        .documentation = "test skeleton",
        .position = "1.5 2 -3",
        .bones = {{"lhip", "root", "0.6 0 0.8", "5", "10 -20 30 XYZ", "rx ry rz"},
                  {"lknee", "lhip", "0 -1 0", "4", "0 0 20 ZYX", "rx"},
                  {"spine", "root", "0 1 0", "2", "5 0 -15 YZX", "rz ry rx"},
                  {"neck", "spine", "0 1 0", "1.25", "0 0 0 XYZ", "rx ry rz"},
                  {"arm", "spine", "0.8 0.6 0", "3", "0 90 0 XYZ", "ry rx"}},
    }
        .Text();

inline constexpr const char* kBranchingAmc = R"(:FULLY-SPECIFIED
:DEGREES
1
root 0 0 0 0 0 0
lhip 0 0 0
lknee 0
spine 0 0 0
neck 0 0 0
arm 0 0
2
root 10.25 -3.5 7.125 15 -30 45
lhip -10 5 3
lknee 45
spine 30 -20 10
neck 170 -85 60
arm 12.5 -33
3
root -4 17.75 0.5 -120 60 -175
lhip 80 -60 120
lknee -150
spine -90 45 179
neck 5 89.9 5
arm -170 90
)";

// The note --check gives first for this skeleton, whose root position is
// not zero.
inline std::string RootPositionNote(const std::string& asf) {
  return "note: " + asf +
         ": the root position is not zero: it is the root OFFSET, which Blender, Babylon.js "
         "and Assimp ignore on a root with position channels while three.js adds it, so "
         "readers place the figure apart; --portable-root carries it in the translation "
         "channels\n";
}

}  // namespace pellwick::test
