#include "check/joint_positions.h"

#include "check/bvh_poses.h"
#include "support/number_write.h"

namespace pellwick {

bool BvhJointPositions::Read(const std::string& path, std::string& problem) {
  const BvhParseResult parsed = ReadBvhFile(path, document_);
  if (parsed) return true;
  problem = path + (parsed.line > 0 ? ", line " + std::to_string(parsed.line) : "") + ": " +
            parsed.description;
  return false;
}

std::string BvhJointPositions::FramesText() const {
  std::string text;
  AppendInt(text, document_.frameCount);
  text += " frames, frame time ";
  AppendFixed(text, document_.frameTime, 6);
  text += " s";
  return text;
}

std::vector<int> BvhJointPositions::Parents() const {
  std::vector<int> parents;
  parents.reserve(document_.joints.size());
  for (const BvhJoint& joint : document_.joints) parents.push_back(joint.parent);
  return parents;
}

std::vector<std::array<double, 3>> BvhJointPositions::Positions(int frame) const {
  std::vector<JointPose> poses;
  ComputeBvhPoses(document_, frame, poses);
  std::vector<std::array<double, 3>> points;
  points.reserve(poses.size());
  for (const JointPose& pose : poses) {
    points.push_back({pose.position.x, pose.position.y, pose.position.z});
  }
  return points;
}

}  // namespace pellwick
