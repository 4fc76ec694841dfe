#include "testing/fixture_texts.h"

namespace pellwick::fixture {

std::string SkeletonText::Text() const {
  std::string text = ":version 1.10\n:name " + name + "\n:units\n  mass 1.0\n  length " + length +
                     "\n  angle deg\n:documentation\n  " + documentation + "\n:root\n  order " +
                     order + "\n  axis XYZ\n  position " + position +
                     "\n  orientation 0 0 0\n:bonedata\n";
  int id = 1;
  for (const BoneBlock& bone : bones) {
    text += "  begin\n    id " + std::to_string(id++) + "\n    name " + bone.name +
            "\n    direction " + bone.direction + "\n    length " + bone.length + "\n";
    if (!bone.axis.empty()) text += "    axis " + bone.axis + "\n";
    if (!bone.dof.empty()) text += "    dof " + bone.dof + "\n";
    for (std::size_t i = 0; i < bone.limits.size(); ++i) {
      text += (i == 0 ? "    limits " : "           ") + bone.limits[i] + "\n";
    }
    text += "  end\n";
  }
  text += ":hierarchy\n  begin\n";
  std::vector<std::string> parents;
  for (const BoneBlock& bone : bones) {
    bool known = false;
    for (const std::string& parent : parents) known = known || parent == bone.parent;
    if (!known) parents.push_back(bone.parent);
  }
  for (const std::string& parent : parents) {
    text += "    " + parent;
    for (const BoneBlock& bone : bones) {
      if (bone.parent == parent) text += " " + bone.name;
    }
    text += "\n";
  }
  text += "  end\n";
  return text;
}

std::string FrameText(int number, const std::vector<std::string>& boneLines) {
  std::string text = std::to_string(number) + "\n";
  for (const std::string& line : boneLines) text += line + "\n";
  return text;
}

std::string MotionText(int frames, const std::vector<std::string>& boneLines,
                       std::string_view header) {
  std::string text(header);
  for (int i = 1; i <= frames; ++i) text += FrameText(i, boneLines);
  return text;
}

}  // namespace pellwick::fixture
