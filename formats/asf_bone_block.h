// The grammar of one bone block of a skeleton file, used by the skeleton
// reader for ":bonedata" and, in its root form, for ":root".
//
// The reading never depends on who asks: BlockLines only tells the caller
// which lines the values came from (so that messages and findings can name
// them), and the tolerant root form only skips the lines that the fixed one
// refuses.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "model/bone.h"
#include "model/line_list.h"
#include "model/mocap_model.h"

namespace pellwick {

// Where the values of one block came from: views into its lines, empty
// where the block has no line of that kind (the last one where it has
// several).
struct BlockLines {
  std::string_view name;                   // bones: the name as the name line gives it
  std::string_view direction;              // bones: the direction line; the root: its position line
  std::string_view length;                 // bones: the length line
  std::string_view axis;                   // bones: the axis line
  std::vector<std::string_view> dofLines;  // the dof lines (bones) or order lines (root)
  // The root's lines of no kind: the first one by the fixed rules (which
  // stop there), every one when they are skipped.
  std::vector<std::string_view> unknownRootLines;
};

// Reads one block of normalised lines into bone, with the root grammar when
// bone.isRoot, else the bone grammar. False (with nothing shown) only for a
// root line that the root grammar does not know, unless skipUnknownRootLines
// is set, in which case such lines are skipped. where, when given, learns
// which lines the values came from.
bool ParseBoneBlock(Bone& bone, const LineList& lines, BlockLines* where = nullptr,
                    bool skipUnknownRootLines = false);

// Called for each bone block that ReadBoneData reads, before the bone goes
// into the model; kept is false for a bone whose name is already taken.
using BoneBlockVisitor = std::function<void(const Bone& bone, const BlockLines& where, bool kept)>;

// Reads the lines of ":bonedata" (begin ... end blocks) into the model's
// bones; a later bone of a name already taken is dropped. False (with
// nothing shown) when a bone cannot be made for want of memory.
bool ReadBoneData(const LineList& lines, MocapModel& model, const BoneBlockVisitor& visit = {});

// The lines of the block that ReadBoneData keeps for the bone of this name
// (the first block of that name); false when there is none.
bool FindBoneBlock(const LineList& lines, std::string_view name, BlockLines& where);

// The texts the numbers of a value line are read from, as the grammar cuts
// them: three for a direction, position or axis line, one for a length
// line (the key word dropped; a text is empty where the line has no more).
std::vector<std::string_view> NumberTexts(std::string_view line, int count);

}  // namespace pellwick
