// The local axis frame of a bone, from its "axis" line.
#include "math/euler.h"
#include "model/bone.h"
#include "model/dof.h"

namespace pellwick {

void Bone::BuildAxisFrame() {
  Matrix rx, ry, rz;
  AxisRotation(rx, static_cast<double>(axisAngles[0]), 0);
  AxisRotation(ry, static_cast<double>(axisAngles[1]), 1);
  AxisRotation(rz, static_cast<double>(axisAngles[2]), 2);
  // The rotation named first acts first (stands rightmost); the two right
  // factors are multiplied first, which fixes the last bits.
  switch (axisOrder) {
    case kOrderXyz: axisFrame = rz * (ry * rx); break;
    case kOrderXzy: axisFrame = ry * (rz * rx); break;
    case kOrderYxz: axisFrame = rz * (rx * ry); break;
    case kOrderYzx: axisFrame = rx * (rz * ry); break;
    case kOrderZxy: axisFrame = ry * (rx * rz); break;
    case kOrderZyx: axisFrame = rx * (ry * rz); break;
    default: break;  // unknown order: the frame keeps its value
  }
  axisFrameInverse = axisFrame.Transposed();
}

}  // namespace pellwick
