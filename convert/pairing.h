// The pairing rule: which skeleton goes with each motion of a list of files,
// for every front end (the folder mode of the command line, Python's
// pair_takes and convert_folder, the page's many-file drop).
//
// The paths are taken as given (relative or absolute): a skeleton is a path
// ending in ".asf", a motion one ending in ".amc", in any case of letters;
// other paths are passed over. The folder of a path is the text before its
// last "/" or "\" (empty for a bare name), so paths compare as texts: list
// them the same way (the folder mode lists them from one root). Names are
// bytes: blanks and any letters are part of them. The subject prefix of a
// motion is its base name up to its first "_" ("07" for 07_12.amc), or the
// whole base name without one ("walk" for walk.amc).
//
// For each motion, in the order given, the first of these that holds:
//   1. kSubjectName: the one skeleton of its folder whose base name is the
//      subject prefix (07.asf or 07.ASF beside 07_12.amc);
//   2. kOnlyInFolder: the only skeleton of its folder;
//   3. kOnlyGiven: its folder holds none, and one skeleton is given at all.
// Otherwise the motion has no skeleton, and `problem` says why, naming the
// motion and the skeletons it could not choose between (`candidates`):
// never a guess. A skeleton given twice (the same text) counts once.
//
// A motion whose bone names are not its skeleton's fails its conversion
// with the reader's message (the line names bone B, which the skeleton
// does not have); AddPairingHint adds to it that the skeleton was paired
// by the rule, the usual cause. The check costs nothing when the bones
// match: it looks at the messages of a failed conversion only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/diagnostics.h"

namespace pellwick {

enum class PairingRule {
  kNone,          // no skeleton: see problem
  kSubjectName,   // named by the subject prefix, in the motion's folder
  kOnlyInFolder,  // the only skeleton of the motion's folder
  kOnlyGiven,     // the only skeleton given
};

struct MotionPairing {
  std::string motion;    // as given
  std::string skeleton;  // as given; empty when none
  PairingRule rule = PairingRule::kNone;
  // When there is no skeleton: one sentence without a final stop, e.g.
  // "No skeleton for 07/07_12.amc: its folder holds 2 skeletons, and none
  // is named 07.asf: 07/a.asf, 07/b.asf"; empty otherwise.
  std::string problem;
  std::vector<std::string> candidates;  // the skeletons it could not choose between
};

// One entry per motion of paths, in their order.
std::vector<MotionPairing> PairTakes(const std::vector<std::string>& paths);

// Whether a path names a skeleton, a motion (by its extension, in any case).
bool IsSkeletonPath(std::string_view path);
bool IsMotionPath(std::string_view path);

// "rule" words for the front ends: "subject name", "only in folder",
// "only given", "none".
std::string_view PairingRuleName(PairingRule rule);

// In the failure messages of a conversion whose skeleton the rule chose,
// the one of a motion line that names a bone the skeleton lacks gets the
// note that `skeleton` was paired by the rule; true when it was there.
bool AddPairingHint(std::vector<Diagnostic>& diagnostics, std::string_view skeleton);

}  // namespace pellwick
