// Skeleton file: the section walk, ":units", ":root" and ":hierarchy".
#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <unordered_map>

#include "core/bone_walk.h"
#include "core/dof.h"
#include "core/line_normalise.h"
#include "core/mocap_model.h"
#include "support/error_report.h"
#include "support/number_read.h"
#include "support/status.h"
#include "support/text_file.h"
#include "support/tokens.h"

namespace pellwick {
namespace {

constexpr const char* kSource = "ASFAMC";

// Section keywords, recognised only in this order, each anywhere in a line.
constexpr std::array<std::string_view, 5> kSectionKeywords = {":units", ":documentation", ":root",
                                                              ":bonedata", ":hierarchy"};

bool Contains(std::string_view text, std::string_view key) {
  return text.find(key) != std::string_view::npos;
}

bool HierarchyError() {
  return ReportError(kFormatError, "Invalid ASF Hierarchy format", kSource, __LINE__);
}

// Whether a comes before b in a pre-order walk of their common tree.
bool PreOrderBefore(const HierarchyNode* a, const HierarchyNode* b) {
  std::vector<const HierarchyNode*> pathA, pathB;
  for (const HierarchyNode* n = a; n != nullptr; n = n->parent) pathA.push_back(n);
  for (const HierarchyNode* n = b; n != nullptr; n = n->parent) pathB.push_back(n);
  // Walk down from the top while the paths agree.
  auto ia = pathA.rbegin();
  auto ib = pathB.rbegin();
  while (ia + 1 != pathA.rend() && ib + 1 != pathB.rend() && ia[1] == ib[1]) {
    ++ia;
    ++ib;
  }
  if (ia + 1 == pathA.rend()) return true;   // a is b or an ancestor of b
  if (ib + 1 == pathB.rend()) return false;  // b is an ancestor of a
  const HierarchyNode* common = *ia;
  for (const auto& child : common->children) {
    if (child.get() == ia[1]) return true;
    if (child.get() == ib[1]) return false;
  }
  return false;
}

// The first node of each name in pre-order, kept up to date as children are
// added, so that each hierarchy line finds its parent without walking the
// whole tree (HierarchyNode::FindNode gives the same answer).
class NodeIndex {
 public:
  void Reset(HierarchyNode* top) {
    first_.clear();
    Added(top);
  }
  void Added(HierarchyNode* node) {
    auto [it, inserted] = first_.try_emplace(node->name, node);
    if (!inserted && PreOrderBefore(node, it->second)) it->second = node;
  }
  HierarchyNode* Find(std::string_view name) const {
    if (name.empty()) return nullptr;
    const auto it = first_.find(name);
    return it == first_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string_view, HierarchyNode*> first_;
};

}  // namespace

bool MocapModel::ReadAsf(const std::string& path) {
  FileBuffer buffer;
  const bool loaded = LoadTextFile(path, buffer);
  if (StatusSinkInstalled()) ShowStatus("Parsing " + path);
  if (!loaded) return ReadHierarchy({});

  std::size_t section = 0;  // index of the next keyword looked for
  LineList body;
  LineCutter cutter(buffer.data.get(), buffer.size);
  for (std::span<char> raw; cutter.Next(raw);) {
    const std::string_view line = NormaliseLine(raw);
    if (!IsDataLine(line)) continue;
    if (section < kSectionKeywords.size() && Contains(line, kSectionKeywords[section])) {
      bool ok = true;
      if (section == 1) ok = ReadUnits(body);
      if (section == 3) ok = ReadRoot(body);
      if (section == 4) ok = ReadBoneData(body);
      if (!ok) return false;
      body.clear();
      ++section;
    } else if (section > 0) {
      body.push_back(line);
    }
  }
  return ReadHierarchy(body) && CheckSkeleton(path);
}

bool MocapModel::CheckSkeleton(const std::string& path) const {
  if (root == nullptr) {
    return ReportError(kFormatError, "Invalid ASF Root format", kSource, __LINE__);
  }
  // The bones the BVH file will hold.
  std::size_t visits = 0;
  return WalkBones(*root, [&](const Bone& bone, int level) {
    // A value beyond the double range would print as "inf" in the file:
    // the bone vector (the root's position), and the axis angles where they
    // build a frame (the root's orientation is never used).
    const auto& d = bone.direction;
    const auto& a = bone.axisAngles;
    bool finite = std::isfinite(bone.length);
    for (int i = 0; i < 3; ++i) {
      finite =
          finite && std::isfinite(d[i]) && std::isfinite(static_cast<double>(d[i]) * bone.length);
    }
    const bool framed = !bone.isRoot && !bone.identityAxis && bone.axisOrder >= kOrderXyz &&
                        bone.axisOrder <= kOrderZyx;
    if (framed) {
      finite = finite && std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]);
    }
    if (!finite) {
      return ReportError(kFormatError,
                         "Invalid ASF format: number out of range in " + path + " (bone " +
                             (bone.isRoot ? std::string("root") : bone.name) + ")",
                         kSource, __LINE__);
    }
    // Each line of the BVH file is indented by its joint's depth, so the file
    // grows with the square of the depth: a chain of a thousand bones is far
    // beyond any real skeleton and still gives a file of a few megabytes.
    const int depth = bone.node != nullptr ? bone.node->depth : 0;
    if (level > kMaxHierarchyDepth || depth > kMaxHierarchyDepth) {
      return ReportError(kFormatError,
                         "Invalid ASF Hierarchy format: bone " + bone.name +
                             " is nested deeper than " + std::to_string(kMaxHierarchyDepth) +
                             " levels",
                         kSource, __LINE__);
    }
    // A bone listed under several parents is written under each of them,
    // and the children of its own node with every copy. Listings that feed
    // into one another multiply the copies, so that a short file would
    // describe an endless one; a few repeated branches stay well within
    // four times the number of listings.
    if (++visits > 4 * (nodeCount_ + 1)) {
      return ReportError(kFormatError,
                         "Invalid ASF Hierarchy format: bone " + bone.name +
                             " is repeated more often than the hierarchy lists it",
                         kSource, __LINE__);
    }
    return true;
  });
}

bool MocapModel::ReadUnits(const LineList& lines) {
  for (std::string_view line : lines) {
    if (Contains(line, "mass")) {
      std::string_view rest = line;
      NextToken(rest, ' ');
      mass = ParseDouble(rest);
    } else if (Contains(line, "length")) {
      std::string_view rest = line;
      NextToken(rest, ' ');
      lengthUnit = ParseDouble(rest);
    } else if (Contains(line, "angle")) {
      anglesInDegrees = Contains(line, "deg") ? 1 : 0;
    } else {
      return ReportError(kFormatError, "Invalid ASF Units format", kSource, __LINE__);
    }
  }
  return true;
}

bool MocapModel::ReadRoot(const LineList& lines) {
  root.reset(new (std::nothrow) Bone("root"));
  if (root == nullptr) return ReportError(kCannotCreateObject, "", kSource, __LINE__);
  if (!root->ParseBoneBlock(lines)) {
    return ReportError(kFormatError, "Invalid ASF Root format", kSource, __LINE__);
  }
  // Every frame line starts with the root's six channel values, and the
  // channel line names them: exactly six translation or rotation channels.
  const bool sixChannels =
      root->dofs.size() == 6 && std::all_of(root->dofs.begin(), root->dofs.end(),
                                            [](int dof) { return dof >= kDofTx && dof <= kDofRz; });
  if (!sixChannels) {
    return ReportError(kFormatError, "Invalid ASF Root format", kSource, __LINE__);
  }
  return true;
}

bool MocapModel::ReadHierarchy(const LineList& lines) {
  if (lines.size() < 2 || lines.front() != "begin" || lines.back() != "end") {
    return HierarchyError();
  }
  NodeIndex index;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    std::string_view rest = lines[i];
    const std::string_view parentName = NextToken(rest, ' ');
    HierarchyNode* parent = nullptr;
    if (parentName == "root") {
      if (root != nullptr) {
        if (hierarchyRoot != nullptr) orphanedTrees_.push_back(std::move(hierarchyRoot));
        hierarchyRoot = std::make_unique<HierarchyNode>("root", root.get());
        ++nodeCount_;
        root->SetNode(hierarchyRoot.get());
        index.Reset(hierarchyRoot.get());
        parent = hierarchyRoot.get();
      }
    } else if (hierarchyRoot != nullptr) {
      parent = index.Find(parentName);
    }
    while (!rest.empty()) {
      const std::string_view childName = NextToken(rest, ' ');
      Bone* bone = FindBone(childName);
      if (bone == nullptr || parent == nullptr) return HierarchyError();
      HierarchyNode* node = parent->AddChild(std::string(childName), bone);
      ++nodeCount_;
      bone->SetNode(node);
      index.Added(node);
    }
  }
  return true;
}

}  // namespace pellwick
