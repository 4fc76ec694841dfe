// Skeleton file: the ":bonedata" section and the grammar of one bone block
// (shared, in its root form, by the ":root" section).
#include "formats/asf_bone_block.h"

#include <array>
#include <cmath>
#include <limits>
#include <new>

#include "formats/line_normalise.h"
#include "model/dof.h"
#include "model/mocap_model.h"
#include "support/error_report.h"
#include "support/number_read.h"
#include "support/tokens.h"

namespace pellwick {
namespace {

enum class BoneKey { kId, kName, kDirection, kLength, kAxis, kDof, kLimits, kNone };
enum class RootKey { kAxis, kOrder, kPosition, kOrientation, kNone };

constexpr std::array<std::string_view, 7> kBoneKeys = {"id",   "name", "direction", "length",
                                                       "axis", "dof",  "("};
constexpr std::array<std::string_view, 4> kRootKeys = {"axis", "order", "position", "orientation"};

// A line whose first token is one of the keys is that key's line; any other
// line is the first key of the table found anywhere in it.
template <typename Key, std::size_t N>
Key Classify(std::string_view line, const std::array<std::string_view, N>& keys) {
  const std::string_view first = FirstToken(line);
  for (std::size_t i = 0; i < N; ++i) {
    if (first == keys[i]) return static_cast<Key>(i);
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (line.find(keys[i]) != std::string_view::npos) return static_cast<Key>(i);
  }
  return static_cast<Key>(N);
}

// Single precision as the skeleton stores it; a value beyond the float range
// becomes an infinity of its sign (the skeleton check rejects it later).
float ToFloat(std::string_view text) {
  // Halfway between the largest float and 2^128: from here on the value
  // rounds to infinity.
  constexpr double kFloatOverflow = 0x1.ffffffp127;
  const double value = ParseDouble(text);
  if (std::fabs(value) >= kFloatOverflow) {
    return value > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

// "x y z": the next token, the token after it, and the number at the start
// of the rest.
void ReadTriple(std::string_view rest, std::array<float, 3>& out) {
  out[0] = ToFloat(NextToken(rest, ' '));
  out[1] = ToFloat(NextToken(rest, ' '));
  out[2] = ToFloat(rest);
}

void ReadDofs(std::string_view rest, std::vector<DofKind>& dofs) {
  while (!rest.empty()) dofs.push_back(DofIndex(NextToken(rest, ' ')));
}

// Both note in where, when given, which lines the values came from.
void ParseBoneLine(Bone& bone, std::string_view line, BlockLines* where);
bool ParseRootLine(Bone& bone, std::string_view line, BlockLines* where);

void Note(BlockLines* where, std::string_view BlockLines::*field, std::string_view text) {
  if (where != nullptr) where->*field = text;
}

// Calls blockDone(block) for each block of ":bonedata" lines: the lines
// since the last "begin" (or since the previous block), at each "end".
template <typename BlockDone>
bool ForEachBlock(const LineList& lines, BlockDone&& blockDone) {
  LineList block;
  for (std::string_view line : lines) {
    const std::string_view first = FirstToken(line);
    if (first == "begin") {
      block.clear();
    } else if (first == "end") {
      if (!blockDone(block)) return false;
    } else {
      block.push_back(line);
    }
  }
  return true;
}

}  // namespace

bool ReadBoneData(const LineList& lines, MocapModel& model, const BoneBlockVisitor& visit) {
  return ForEachBlock(lines, [&](const LineList& block) {
    std::unique_ptr<Bone> bone(new (std::nothrow) Bone(""));
    if (bone == nullptr) return false;
    BlockLines where;
    ParseBoneBlock(*bone, block, visit ? &where : nullptr);
    if (visit) visit(*bone, where, model.FindBone(bone->name) == nullptr);
    model.AddBone(std::move(bone));
    return true;
  });
}

bool FindBoneBlock(const LineList& lines, std::string_view name, BlockLines& where) {
  bool found = false;
  ForEachBlock(lines, [&](const LineList& block) {
    Bone bone("");
    BlockLines blockLines;
    ParseBoneBlock(bone, block, &blockLines);
    if (bone.name != name) return true;
    where = std::move(blockLines);
    found = true;
    return false;
  });
  return found;
}

bool ParseBoneBlock(Bone& bone, const LineList& lines, BlockLines* where,
                    bool skipUnknownRootLines) {
  bone.dofs.clear();
  bool ok = true;
  for (std::string_view line : lines) {
    if (bone.isRoot) {
      if (!ParseRootLine(bone, line, where)) {
        if (where != nullptr) where->unknownRootLines.push_back(line);
        if (skipUnknownRootLines) continue;
        ok = false;
        break;
      }
    } else {
      ParseBoneLine(bone, line, where);
    }
  }
  bone.dofCount = static_cast<int>(bone.dofs.size());
  bone.frames.SetWidth(bone.dofCount);
  return ok;
}

std::vector<std::string_view> NumberTexts(std::string_view line, int count) {
  std::string_view rest = line;
  NextToken(rest, ' ');
  std::vector<std::string_view> texts;
  for (int i = 0; i < count; ++i) {
    texts.push_back(i + 1 < count ? NextToken(rest, ' ') : FirstToken(rest));
  }
  return texts;
}

namespace {

void ParseBoneLine(Bone& bone, std::string_view line, BlockLines* where) {
  const BoneKey key = Classify<BoneKey>(line, kBoneKeys);
  std::string_view rest = line;
  if (key != BoneKey::kLimits) NextToken(rest, ' ');
  switch (key) {
    case BoneKey::kId: bone.id = ParseInt(rest); break;
    case BoneKey::kName:
      bone.name = std::string(rest);
      Note(where, &BlockLines::name, rest);
      break;
    case BoneKey::kDirection:
      ReadTriple(rest, bone.direction);
      Note(where, &BlockLines::direction, line);
      break;
    case BoneKey::kLength:
      bone.length = ParseDouble(rest);
      Note(where, &BlockLines::length, line);
      break;
    case BoneKey::kAxis: {
      Note(where, &BlockLines::axis, line);
      bone.axisAngles[0] = ToFloat(NextToken(rest, ' '));
      bone.axisAngles[1] = ToFloat(NextToken(rest, ' '));
      bone.axisAngles[2] = ToFloat(NextToken(rest, ' '));
      bone.axisOrder = RotationOrderIndex(rest);
      const bool nearZero = std::fabs(static_cast<double>(bone.axisAngles[0])) < 1e-7 &&
                            std::fabs(static_cast<double>(bone.axisAngles[1])) < 1e-7 &&
                            std::fabs(static_cast<double>(bone.axisAngles[2])) < 1e-7;
      bone.hasAxisFrame = !nearZero;
      if (!nearZero) bone.BuildAxisFrame();
      break;
    }
    case BoneKey::kDof:
      ReadDofs(rest, bone.dofs);
      if (where != nullptr) where->dofLines.push_back(line);
      break;
    case BoneKey::kLimits: {
      // Up to and including the first run of "(", then without any ")".
      NextToken(rest, '(');
      std::string pair;
      for (const char c : rest) {
        if (c != ')') pair += c;
      }
      std::string_view values = pair;
      const float minimum = ToFloat(NextToken(values, ' '));
      const float maximum = ToFloat(values);
      bone.limits.emplace_back(minimum, maximum);
      break;
    }
    case BoneKey::kNone:
      // Lines of keys this reader does not know carry nothing it uses.
      break;
  }
}

bool ParseRootLine(Bone& bone, std::string_view line, BlockLines* where) {
  const RootKey key = Classify<RootKey>(line, kRootKeys);
  std::string_view rest = line;
  NextToken(rest, ' ');
  switch (key) {
    case RootKey::kAxis: bone.axisOrder = RotationOrderIndex(rest); return true;
    case RootKey::kOrder:
      ReadDofs(rest, bone.dofs);
      if (where != nullptr) where->dofLines.push_back(line);
      return true;
    case RootKey::kPosition:
      ReadTriple(rest, bone.direction);
      Note(where, &BlockLines::direction, line);
      return true;
    case RootKey::kOrientation: ReadTriple(rest, bone.axisAngles); return true;
    case RootKey::kNone: break;
  }
  return false;
}

}  // namespace
}  // namespace pellwick
