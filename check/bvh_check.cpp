#include "check/bvh_check.h"

#include <cmath>
#include <new>
#include <numbers>

#include "check/bvh_poses.h"
#include "check/reference_poses.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_reader.h"
#include "support/message_quoting.h"
#include "support/number_write.h"
#include "support/status.h"

namespace pellwick {
namespace {

constexpr double kMotionRounding = 0.00005;      // half a unit of the fourth decimal
constexpr double kOffsetRounding = 0.000005;     // half a unit of the fifth decimal
constexpr double kAngleConstantSlack = 0.00001;  // degrees per joint
constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

// Fixed-point text of a difference; a non-finite one (from a damaged
// number) is named rather than printed.
void AppendAmount(std::string& text, double value) {
  if (std::isfinite(value)) {
    AppendFixed(text, value, 6);
  } else {
    text += "not finite";
  }
}

CheckReport Problem(std::string text) {
  CheckReport report;
  report.problem = std::move(text);
  return report;
}

std::string JointLabel(const BvhDocument& bvh, std::size_t j) {
  const BvhJoint& joint = bvh.joints[j];
  if (!joint.isEndSite) return joint.name;
  return "end site of " + bvh.joints[static_cast<std::size_t>(joint.parent)].name;
}

// Checks that the file holds the joints of the reference, in its order.
std::string CompareStructure(const BvhDocument& bvh, const ReferenceSkeleton& reference) {
  const std::vector<ReferenceJoint>& joints = reference.Joints();
  if (bvh.joints.size() != joints.size()) {
    return "the BVH file has " + std::to_string(bvh.joints.size()) +
           " joints and end sites; the skeleton gives " + std::to_string(joints.size());
  }
  for (std::size_t j = 0; j < joints.size(); ++j) {
    const BvhJoint& b = bvh.joints[j];
    const ReferenceJoint& r = joints[j];
    const bool sameName = j == 0 || r.isEndSite || b.name == r.bone->name;
    if (b.parent != r.parent || b.isEndSite != r.isEndSite || !sameName) {
      return "joint " + std::to_string(j + 1) + " of the BVH file (" + JointLabel(bvh, j) +
             ", line " + std::to_string(b.line) + ") does not match the skeleton (" +
             (r.isEndSite ? "end site of " + r.bone->name : r.bone->name) + ")";
    }
  }
  if (bvh.frameCount != reference.FrameCount()) {
    return "the BVH file has " + std::to_string(bvh.frameCount) + " frames; the motion has " +
           std::to_string(reference.FrameCount());
  }
  return {};
}

}  // namespace

CheckReport CheckBvhFile(const MocapModel& model, const std::string& bvhPath,
                         const ConversionOptions& options) {
  ReferenceSkeleton reference;
  std::string problem;
  if (!reference.Build(model, options, problem)) return Problem(problem);

  BvhDocument bvh;
  const BvhParseResult parsed = ReadBvhFile(bvhPath, bvh);
  if (!parsed) {
    std::string text = bvhPath;
    if (parsed.line > 0) text += ", line " + std::to_string(parsed.line);
    return Problem(text + ": " + parsed.description);
  }
  problem = CompareStructure(bvh, reference);
  if (!problem.empty()) return Problem(problem);

  // Allowances per joint, from the channels and offsets of the file.
  const std::size_t count = bvh.joints.size();
  std::vector<double> rotationAllowance(count);  // degrees
  std::vector<double> positionAllowance(count);
  for (std::size_t j = 0; j < count; ++j) {
    const BvhJoint& joint = bvh.joints[j];
    int rotations = 0;
    int translations = 0;
    for (const BvhChannel c : joint.channels) {
      (static_cast<int>(c) < 3 ? translations : rotations) += 1;
    }
    const double own = joint.isEndSite ? 0.0 : rotations * kMotionRounding + kAngleConstantSlack;
    const double offsetRounding = std::sqrt(3.0) * kOffsetRounding;
    const double translationRounding =
        std::sqrt(static_cast<double>(translations)) * kMotionRounding;
    if (joint.parent < 0) {
      rotationAllowance[j] = own;
      positionAllowance[j] = offsetRounding + translationRounding;
    } else {
      const std::size_t p = static_cast<std::size_t>(joint.parent);
      rotationAllowance[j] = rotationAllowance[p] + own;
      positionAllowance[j] =
          positionAllowance[p] + offsetRounding + translationRounding +
          rotationAllowance[p] * kDegreesToRadians * ToVec3(joint.offset).Length();
    }
  }

  CheckReport report;
  report.compared = true;
  report.frames = bvh.frameCount;
  for (std::size_t j = 0; j < count; ++j) {
    if (bvh.joints[j].isEndSite) {
      ++report.endSites;
    } else {
      ++report.joints;
      report.allowedRotation = std::max(report.allowedRotation, rotationAllowance[j]);
    }
    report.allowedPosition = std::max(report.allowedPosition, positionAllowance[j]);
  }

  std::vector<JointPose> fromFile;
  std::vector<JointPose> fromSource;
  double worstRatio = 1.0;
  for (int f = 0; f < bvh.frameCount; ++f) {
    ComputeBvhPoses(bvh, f, fromFile);
    reference.ComputePoses(f, fromSource);
    for (std::size_t j = 0; j < count; ++j) {
      const Vec3& expected = fromSource[j].position;
      const double position = (fromFile[j].position - expected).Length();
      // Double rounding of the pose arithmetic itself, far below the
      // printed decimals.
      const double slack = 1e-9 * (1.0 + expected.Length());
      report.largestPosition = std::max(report.largestPosition, position);
      double ratio = position / (positionAllowance[j] + slack);
      bool rotationWorse = false;
      double difference = position;
      double allowance = positionAllowance[j];
      if (!bvh.joints[j].isEndSite) {
        const double rotation = AngleBetween(fromFile[j].rotation, fromSource[j].rotation);
        report.largestRotation = std::max(report.largestRotation, rotation);
        const double rotationRatio = rotation / (rotationAllowance[j] + 1e-9);
        if (rotationRatio > ratio) {
          ratio = rotationRatio;
          rotationWorse = true;
          difference = rotation;
          allowance = rotationAllowance[j];
        }
      }
      // NaN never passes.
      if (!(ratio <= worstRatio)) {
        worstRatio = std::isnan(ratio) ? INFINITY : ratio;
        report.worstJoint = JointLabel(bvh, j);
        report.worstFrame = f + 1;
        report.worstDifference = difference;
        report.worstAllowance = allowance;
        report.worstIsRotation = rotationWorse;
      }
    }
  }
  report.passed = report.worstJoint.empty();
  return report;
}

CheckReport CheckConversion(const std::string& asfPath, const std::string& amcPath,
                            const std::string& bvhPath, const ConversionOptions& options) {
  try {
    // No status texts for the second reading: the conversion has shown them.
    ScopedStatusSink silent{StatusSink{}};
    MocapModel model;
    std::vector<Diagnostic> notes;
    const ReadOptions read{.tolerant = options.tolerant,
                           .maxSkeletonBytes = options.maxSkeletonBytes,
                           .notes = &notes,
                           .warn = false};
    const AmcReadOptions motion = WithReadOptions(read);
    if (!ReadAsf(asfPath, model, read)) return Problem("cannot read the skeleton " + asfPath);
    if (!ReadAmc(amcPath, model, motion)) return Problem("cannot read the motion " + amcPath);
    const EditOptions& edit = options.edit;
    const auto note = [&](const std::string& text) {
      Diagnostic found;
      found.warning = true;
      found.file = asfPath;
      found.text = "note: " + asfPath + ": " + text + "\n";
      notes.push_back(std::move(found));
    };
    const LengthUnits units = edit.EffectiveUnits();
    if (units != LengthUnits::kAsWritten) {
      note(UnitsNoteText(units, model.lengthUnit, options.scale));
    }
    const std::array<float, 3>& position = model.root->direction;
    if (!edit.portableRoot && (position[0] != 0.0f || position[1] != 0.0f || position[2] != 0.0f)) {
      note(
          "the root position is not zero: it is the root OFFSET, which Blender, Babylon.js and "
          "Assimp ignore on a root with position channels while three.js adds it, so readers "
          "place the figure apart; --portable-root carries it in the translation channels");
    }
    // Units and a portable root change no pose but its scale; the other
    // edits change the joints or frames that the file holds.
    const bool reshaped = edit.firstFrame || edit.lastFrame || edit.startTime || edit.endTime ||
                          edit.resampleRate || !edit.dropBones.empty() || edit.dropFingers ||
                          edit.dropToes || edit.dropFixed || !edit.nameMap.empty() ||
                          !edit.rootName.empty() || edit.restFrame;
    CheckReport report;
    if (reshaped) {
      report = Problem(
          "the take was edited (trimmed, resampled, pruned, renamed or given a "
          "rest frame), so the file no longer holds the skeleton's joints frame "
          "for frame");
    } else {
      ConversionOptions checked = options;
      checked.scale = LengthFactor(units, model.lengthUnit) * options.scale;
      report = CheckBvhFile(model, bvhPath, checked);
    }
    report.notes = std::move(notes);
    return report;
  } catch (const std::bad_alloc&) {
    return Problem("not enough memory to check " + bvhPath);
  }
}

std::string FormatCheckReport(const CheckReport& report, const std::string& bvhPath) {
  std::string text = "Check ";
  AppendQuotedInput(text, bvhPath);
  text += ": ";
  if (!report.compared) {
    text += "not possible: ";
    AppendQuotedInput(text, report.problem);
    return text;
  }
  AppendInt(text, report.joints);
  text += " joints, ";
  AppendInt(text, report.frames);
  text += " frames: largest rotation difference ";
  AppendAmount(text, report.largestRotation);
  text += " degrees (allowed ";
  AppendFixed(text, report.allowedRotation, 6);
  text += "), largest position difference ";
  AppendAmount(text, report.largestPosition);
  text += " (allowed ";
  AppendFixed(text, report.allowedPosition, 6);
  text += ")";
  if (report.passed) return text + ": passed";
  text += ": FAILED at ";
  AppendQuotedInput(text, report.worstJoint);
  text += ", frame ";
  AppendInt(text, report.worstFrame);
  text += report.worstIsRotation ? ", rotation " : ", position ";
  AppendAmount(text, report.worstDifference);
  text += report.worstIsRotation ? " degrees" : "";
  text += " where ";
  AppendFixed(text, report.worstAllowance, 6);
  text += " is allowed";
  return text;
}

}  // namespace pellwick
