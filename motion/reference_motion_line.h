// The reference twin of MotionLines (motion_line.h): the numbers of
// one BVH motion line, made the plain way, walking the hierarchy afresh for
// every frame and converting one joint at a time with JointAngles. The
// converter's batched fast path must give these numbers bit for bit
// (tests/motion/motion_lines_test.cpp and
// tests/formats/motion_lines_of_read_takes_test.cpp); the conversion
// itself never calls this.
#pragma once

#include <vector>

#include "model/bone.h"

namespace pellwick::reference {

// Appends the values of frame `frame` for top and every bone below it, in
// hierarchy order: the root's six channel values (permuted as its channel
// line), then the Z, Y and X angles of every other bone. False when a
// reached bone with channels has no record for the frame, or a reached root
// does not have exactly six channels.
bool AppendMotionLine(const Bone& top, int frame, std::vector<double>& values);

}  // namespace pellwick::reference
