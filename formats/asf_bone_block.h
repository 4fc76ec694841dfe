// The grammar of one bone block of a skeleton file, used by the skeleton
// reader for ":bonedata" and, in its root form, for ":root".
#pragma once

#include "model/bone.h"
#include "model/line_list.h"
#include "model/mocap_model.h"

namespace pellwick {

// Reads one block of normalised lines into bone, with the root grammar when
// bone.isRoot, else the bone grammar. False (with nothing shown) only for a
// root line that the root grammar does not know.
bool ParseBoneBlock(Bone& bone, const LineList& lines);

// Reads the lines of ":bonedata" (begin ... end blocks) into the model's
// bones; a later bone of a name already taken is dropped.
bool ReadBoneData(const LineList& lines, MocapModel& model);

}  // namespace pellwick
