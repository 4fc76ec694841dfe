// PlainJointAngles: the joint rule of motion/motion_line.h written plainly
// with the general 4x4 product, for tests that tie JointAngles to it.
//
// L = F, then L = L * AxisRotation for the channels from last to first,
// then L = L * F^-1 (F the bone's axis frame, or the identity); the angles
// are those of EulerFromMatrix of L, in the order z, y, x.
#pragma once

#include <cstddef>
#include <span>

#include "math/euler.h"
#include "math/matrix.h"
#include "model/bone.h"

namespace pellwick::test {

inline void PlainJointAngles(const Bone& bone, std::span<const double> record, double angles[3]) {
  Matrix l = bone.hasAxisFrame ? bone.axisFrame : Matrix::Identity();
  for (int i = bone.dofCount - 1; i >= 0; --i) {
    Matrix factor;
    AxisRotation(factor, record[static_cast<std::size_t>(i)],
                 bone.dofs[static_cast<std::size_t>(i)] - 3);
    l = l * factor;
  }
  if (bone.hasAxisFrame) l = l * bone.axisFrameInverse;
  double x, y, z;
  EulerFromMatrix(l, x, y, z);
  angles[0] = z;
  angles[1] = y;
  angles[2] = x;
}

}  // namespace pellwick::test
