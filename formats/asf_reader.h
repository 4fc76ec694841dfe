// ReadAsf: the skeleton file into a model.
//
// Fills an empty model from the ASF file at path: the units, the root, the
// bones of ":bonedata" and the hierarchy tree, then checks the bones the BVH
// file will hold (finite numbers, at most MocapModel::kMaxHierarchyDepth
// levels, no bone reached more often than the hierarchy lists it). Shows
// "Parsing <path>" as its status text. Returns true, or false after the
// failure has been reported (a file that cannot be read reports error 7,
// then that the skeleton file cannot be read).
//
// Messages name the file, the line of it (from 1; a LF or a CR LF ends a
// line) and the bone where one applies, with names and values as the file
// writes them; the diagnostics of a conversion carry the same places. When
// the tolerant reading would read a file that the fixed rules refuse, the
// message says so (Diagnostic::tolerantReads, where each front end words
// its hint; kTolerantHint on the command line). With options.tolerant, such
// a file is read the tolerant way (docs/tolerant-reading.md); a file
// that the fixed rules accept reads to the same model either way.
// Suspicious input (asf_findings.h) goes to the read findings.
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
