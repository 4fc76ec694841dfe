#include "bench/synthetic_take.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace pellwick::synthetic {
namespace {

struct BoneSpec {
  const char* name;
  const char* parent;
  float direction[3];
  double length;
  float axis[3];
  const char* dofs;  // e.g. "rx ry rz", empty for none
};

// A humanoid laid out like the usual 31-joint optical-capture skeletons.
const std::vector<BoneSpec>& Bones() {
  static const std::vector<BoneSpec> bones = {
      {"lhipjoint", "root", {0.57f, -0.75f, 0.35f}, 2.4, {0, 0, 0}, ""},
      {"lfemur", "lhipjoint", {0.34f, -0.94f, 0}, 7.16, {0, 0, 20}, "rx ry rz"},
      {"ltibia", "lfemur", {0.34f, -0.94f, 0}, 7.49, {0, 0, 20}, "rx"},
      {"lfoot", "ltibia", {0.07f, -0.18f, 0.98f}, 2.37, {-90, 0, 20}, "rx rz"},
      {"ltoes", "lfoot", {0, 0, 1}, 1.19, {-90, 0, 20}, "rx"},
      {"rhipjoint", "root", {-0.51f, -0.80f, 0.32f}, 2.37, {0, 0, 0}, ""},
      {"rfemur", "rhipjoint", {-0.34f, -0.94f, 0}, 7.43, {0, 0, -20}, "rx ry rz"},
      {"rtibia", "rfemur", {-0.34f, -0.94f, 0}, 7.5, {0, 0, -20}, "rx"},
      {"rfoot", "rtibia", {-0.07f, -0.18f, 0.98f}, 2.41, {-90, 0, -20}, "rx rz"},
      {"rtoes", "rfoot", {0, 0, 1}, 1.21, {-90, 0, -20}, "rx"},
      {"lowerback", "root", {0.01f, 1, -0.01f}, 2.04, {0, 0, 0}, "rx ry rz"},
      {"upperback", "lowerback", {0.01f, 1, 0.01f}, 2.07, {0, 0, 0}, "rx ry rz"},
      {"thorax", "upperback", {0.01f, 1, 0.01f}, 2.07, {0, 0, 0}, "rx ry rz"},
      {"lowerneck", "thorax", {-0.05f, 1, 0.03f}, 1.76, {0, 0, 0}, "rx ry rz"},
      {"upperneck", "lowerneck", {0.01f, 1, -0.02f}, 1.77, {0, 0, 0}, "rx ry rz"},
      {"head", "upperneck", {0.01f, 1, -0.03f}, 1.78, {0, 0, 0}, "rx ry rz"},
      {"lclavicle", "thorax", {0.99f, 0.05f, -0.1f}, 3.59, {0, 0, 0}, "ry rz"},
      {"lhumerus", "lclavicle", {1, 0, 0}, 5.19, {0, 0, 90}, "rx ry rz"},
      {"lradius", "lhumerus", {1, 0, 0}, 3.44, {0, 0, 90}, "rx"},
      {"lwrist", "lradius", {1, 0, 0}, 1.72, {0, 0, 90}, "ry"},
      {"lhand", "lwrist", {1, 0, 0}, 0.72, {0, 0, 90}, "rx rz"},
      {"lfingers", "lhand", {1, 0, 0}, 0.58, {0, 0, 90}, "rx"},
      {"lthumb", "lwrist", {0.71f, 0, 0.71f}, 0.83, {-90, 45, 0}, "rx rz"},
      {"rclavicle", "thorax", {-0.99f, 0.05f, -0.1f}, 3.6, {0, 0, 0}, "ry rz"},
      {"rhumerus", "rclavicle", {-1, 0, 0}, 5.28, {0, 0, -90}, "rx ry rz"},
      {"rradius", "rhumerus", {-1, 0, 0}, 3.41, {0, 0, -90}, "rx"},
      {"rwrist", "rradius", {-1, 0, 0}, 1.7, {0, 0, -90}, "ry"},
      {"rhand", "rwrist", {-1, 0, 0}, 0.71, {0, 0, -90}, "rx rz"},
      {"rfingers", "rhand", {-1, 0, 0}, 0.57, {0, 0, -90}, "rx"},
      {"rthumb", "rwrist", {-0.71f, 0, 0.71f}, 0.82, {-90, -45, 0}, "rx rz"},
  };
  return bones;
}

void AppendNumber(std::string& out, double value) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  out.append(buffer, result.ptr);
}

int DofCount(const char* dofs) {
  if (*dofs == '\0') return 0;
  int count = 1;
  for (const char* p = dofs; *p != '\0'; ++p) count += *p == ' ';
  return count;
}

}  // namespace

std::string SkeletonText() {
  std::string text =
      "# generated humanoid skeleton\n:version 1.10\n:name synthetic\n:units\n  mass 1.0\n"
      "  length 0.45\n  angle deg\n:documentation\n  generated for benchmarks and tests\n"
      ":root\n   order TX TY TZ RX RY RZ\n   axis XYZ\n   position 0 0 0\n"
      "   orientation 0 0 0\n:bonedata\n";
  int id = 1;
  for (const BoneSpec& bone : Bones()) {
    text += "  begin\n     id " + std::to_string(id++) + "\n     name " + bone.name +
            "\n     direction ";
    for (int i = 0; i < 3; ++i) {
      AppendNumber(text, bone.direction[i]);
      text += i < 2 ? " " : "\n";
    }
    text += "     length ";
    AppendNumber(text, bone.length);
    text += "\n     axis ";
    for (int i = 0; i < 3; ++i) {
      AppendNumber(text, bone.axis[i]);
      text += " ";
    }
    text += " XYZ\n";
    if (DofCount(bone.dofs) > 0) {
      text += std::string("    dof ") + bone.dofs + "\n    limits (-160.0 160.0)\n";
      for (int i = 1; i < DofCount(bone.dofs); ++i) text += "           (-160.0 160.0)\n";
    }
    text += "  end\n";
  }
  text += ":hierarchy\n  begin\n";
  // Parents in the order their first child appears, which lists every
  // parent before its children.
  std::vector<std::string> parents;
  for (const BoneSpec& bone : Bones()) {
    bool known = false;
    for (const std::string& p : parents) known = known || p == bone.parent;
    if (!known) parents.emplace_back(bone.parent);
  }
  for (const std::string& parent : parents) {
    text += "    " + parent;
    for (const BoneSpec& bone : Bones()) {
      if (parent == bone.parent) text += std::string(" ") + bone.name;
    }
    text += "\n";
  }
  text += "  end\n";
  return text;
}

std::string MotionText(int frames, unsigned seed) {
  std::string text = "#!OML:ASF synthetic.asf\n:FULLY-SPECIFIED\n:DEGREES\n";
  text.reserve(static_cast<std::size_t>(frames) * 900 + text.size());
  const double phase = 0.37 * seed;
  for (int f = 1; f <= frames; ++f) {
    const double t = f / 120.0;
    text += std::to_string(f);
    text += "\nroot ";
    const double rootValues[6] = {10 * std::sin(t + phase), 17.5 + 0.5 * std::sin(4 * t),
                                  -17 + 30 * t, 5 * std::sin(2 * t), 200 * std::sin(0.3 * t),
                                  3 * std::cos(3 * t + phase)};
    for (int i = 0; i < 6; ++i) {
      AppendNumber(text, rootValues[i]);
      text += i < 5 ? " " : "\n";
    }
    int b = 0;
    for (const BoneSpec& bone : Bones()) {
      ++b;
      const int n = DofCount(bone.dofs);
      if (n == 0) continue;
      text += bone.name;
      for (int i = 0; i < n; ++i) {
        text += ' ';
        AppendNumber(text, 40 * std::sin(t * (1 + 0.1 * b) + i + phase) + 3e-15 * i);
      }
      text += '\n';
    }
  }
  return text;
}

}  // namespace pellwick::synthetic
