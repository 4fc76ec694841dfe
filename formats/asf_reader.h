// ReadAsf: the skeleton file into a model.
//
// Fills an empty model from the ASF file at path: the units, the root, the
// bones of ":bonedata" and the hierarchy tree, then checks the bones the BVH
// file will hold (finite numbers, at most MocapModel::kMaxHierarchyDepth
// levels, no bone reached more often than the hierarchy lists it). Shows
// "Parsing <path>" as its status text. Returns true, or false after the
// failure has been reported (a file that cannot be read also reports the
// empty hierarchy).
#pragma once

#include <string>
#include <string_view>

#include "formats/read_options.h"
#include "model/mocap_model.h"

namespace pellwick {

bool ReadAsf(const std::string& path, MocapModel& model, const ReadOptions& options = {});

// The same for skeleton text held in memory; name stands for the file in
// messages and status texts.
bool ReadAsfText(std::string_view text, const std::string& name, MocapModel& model,
                 const ReadOptions& options = {});

}  // namespace pellwick
