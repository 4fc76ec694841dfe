// The conversion check: reads a written BVH file back, computes the world
// pose of every joint in every frame, and compares it with the reference
// poses computed from the skeleton and motion (core/reference_poses.h).
//
// What the comparison allows: the BVH file holds rounded numbers (four
// decimals on motion lines, five on OFFSET lines), so its poses differ from
// the reference by up to what that rounding explains, and no more. For each
// joint the allowance is worked out from the file itself:
//   - rotation: half a unit of the fourth decimal (0.00005 degrees) for every
//     rotation channel of the joint and of each joint above it, plus
//     0.00001 degrees per joint for the single-precision angle constants of
//     the conversion;
//   - position: half a unit of the fourth decimal per root translation
//     channel, half a unit of the fifth decimal per OFFSET component, and
//     for every bone above the joint, the rotation allowance of its parent
//     (in radians) times its offset length.
// The check passes when every difference lies within its allowance.
#pragma once

#include <string>
#include <vector>

#include "formats/conversion_options.h"
#include "model/mocap_model.h"
#include "support/diagnostics.h"

namespace pellwick {

struct CheckReport {
  bool compared = false;  // false: the comparison could not be made (see problem)
  bool passed = false;    // compared, and every difference within its allowance
  std::string problem;    // why the comparison could not be made

  int joints = 0;    // joints compared, the root included, end sites not
  int endSites = 0;  // end sites compared (positions only)
  int frames = 0;

  double largestRotation = 0.0;  // degrees, over all joints and frames
  double largestPosition = 0.0;  // in the units of the BVH file
  double allowedRotation = 0.0;  // the largest allowance of any joint
  double allowedPosition = 0.0;

  // The joint and frame (counted from 1) whose difference exceeds its
  // allowance by the largest factor; empty when passed.
  std::string worstJoint;
  int worstFrame = 0;
  double worstDifference = 0.0;
  double worstAllowance = 0.0;
  bool worstIsRotation = false;

  // Input that is legal but suspicious, found while the skeleton and
  // motion were read again ("note: FILE: ..." texts, each with its line end).
  std::vector<Diagnostic> notes;
};

// Compares the BVH file at bvhPath with model converted with options.
CheckReport CheckBvhFile(const MocapModel& model, const std::string& bvhPath,
                         const ConversionOptions& options);

// Reads the skeleton and motion again (no status texts) and compares them
// with the BVH file. A file that cannot be read gives a report with the
// problem; reading errors are also reported as any reading is.
CheckReport CheckConversion(const std::string& asfPath, const std::string& amcPath,
                            const std::string& bvhPath, const ConversionOptions& options);

// One line without line end, for example
//   "Check walk.bvh: 28 joints, 240 frames: largest rotation difference
//    0.000071 degrees (allowed 0.000690), largest position difference
//    0.000034 (allowed 0.000418): passed"
// and on failure the worst joint and frame as well. Locale-independent.
// The path, the problem and the joint's name appear quoted as messages
// quote the input (support/message_quoting.h), ready to print.
std::string FormatCheckReport(const CheckReport& report, const std::string& bvhPath);

}  // namespace pellwick
