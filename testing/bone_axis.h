// WithAxis: a bone given an axis line by hand, for tests of axis frames and
// of what the frames do to motion.
//
// Sets the bone's axis angles (degrees) and rotation order (the index of
// model/dof.h's RotationOrder; 6 or more is an unknown order), marks it as
// having an axis frame and builds the frame as the ASF reader does.
#pragma once

#include "model/bone.h"

namespace pellwick::test {

inline Bone& WithAxis(Bone& bone, float x, float y, float z, int order) {
  bone.axisAngles = {x, y, z};
  bone.axisOrder = static_cast<RotationOrder>(order);
  bone.hasAxisFrame = true;
  bone.BuildAxisFrame();
  return bone;
}

}  // namespace pellwick::test
