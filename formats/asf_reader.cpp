// Skeleton file: the section walk, ":units", ":root" and ":hierarchy".
#include "formats/asf_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>

#include "formats/asf_bone_block.h"
#include "formats/line_normalise.h"
#include "formats/read_options.h"
#include "model/bone_walk.h"
#include "model/dof.h"
#include "model/mocap_model.h"
#include "support/diagnostics.h"
#include "support/error_report.h"
#include "support/number_read.h"
#include "support/status.h"
#include "support/text_file.h"
#include "support/tokens.h"

namespace pellwick {
namespace {

// Section keywords, recognised only in this order, each anywhere in a line.
constexpr std::array<std::string_view, 5> kSectionKeywords = {":units", ":documentation", ":root",
                                                              ":bonedata", ":hierarchy"};

bool Contains(std::string_view text, std::string_view key) {
  return text.find(key) != std::string_view::npos;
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

// Fills one model from one skeleton file, section by section.
class AsfReader {
 public:
  AsfReader(MocapModel& model, const ReadOptions& options) : model_(model), options_(options) {}
  bool Read(const std::string& path);
  // Reads the skeleton text in buffer (normalised in place); name stands
  // for the file in messages and status texts.
  bool Parse(FileBuffer& buffer, const std::string& name);

 private:
  bool ParseSections(FileBuffer& buffer);

  bool ReadUnits(const LineList& lines);
  bool ReadRoot(const LineList& lines);
  bool ReadHierarchy(const LineList& lines);
  // Checks the bones the BVH file will hold: finite numbers, a bounded
  // depth, and no bone reached more often than the hierarchy lists it.
  bool CheckSkeleton(const std::string& path) const;

  // Reports a skeleton failure that points into this file (and to a bone).
  bool Fail(ErrorCode code, std::string detail, MessageSite where,
            std::string_view bone = {}) const {
    return ReportError(code, std::move(detail), where, {.file = path_, .bone = bone});
  }
  bool HierarchyError() const {
    return Fail(kFormatError, "Invalid ASF Hierarchy format", site::kAsfHierarchy);
  }

  MocapModel& model_;
  ReadOptions options_;
  std::string path_;
  // What the read found besides errors; made for each file read.
  std::optional<ReadFindings> findings_;
};

bool AsfReader::Read(const std::string& path) {
  path_ = path;
  FileBuffer buffer;
  const bool loaded = LoadTextFile(path, buffer);
  if (!loaded) {
    if (StatusSinkInstalled()) ShowStatus("Parsing " + path);
    return ReadHierarchy({});
  }
  return Parse(buffer, path);
}

bool AsfReader::Parse(FileBuffer& buffer, const std::string& name) {
  path_ = name;
  findings_.emplace(name, options_);
  const bool read = ParseSections(buffer);
  findings_->Finish();
  return read;
}

bool AsfReader::ParseSections(FileBuffer& buffer) {
  const std::string& name = path_;
  const std::string& path = name;
  if (StatusSinkInstalled()) ShowStatus("Parsing " + path);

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
      if (section == 4) ok = ReadBoneData(body, model_);
      if (!ok) return false;
      body.clear();
      ++section;
    } else if (section > 0) {
      body.push_back(line);
    }
  }
  return ReadHierarchy(body) && CheckSkeleton(path);
}

bool AsfReader::CheckSkeleton(const std::string& path) const {
  if (model_.root == nullptr) {
    return Fail(kFormatError, "Invalid ASF Root format", site::kAsfNoRoot);
  }
  // The bones the BVH file will hold.
  std::size_t visits = 0;
  return WalkBones(*model_.root, [&](const Bone& bone, int level) {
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
    const bool framed = !bone.isRoot && bone.hasAxisFrame && bone.axisOrder >= kOrderXyz &&
                        bone.axisOrder <= kOrderZyx;
    if (framed) {
      finite = finite && std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]);
    }
    if (!finite) {
      const std::string name = bone.isRoot ? std::string("root") : bone.name;
      return Fail(kFormatError,
                  "Invalid ASF format: number out of range in " + path + " (bone " + name + ")",
                  site::kAsfOutOfRange, name);
    }
    // Each line of the BVH file is indented by its joint's depth, so the file
    // grows with the square of the depth: a chain of a thousand bones is far
    // beyond any real skeleton and still gives a file of a few megabytes.
    const int depth = bone.node != nullptr ? bone.node->depth : 0;
    if (level > MocapModel::kMaxHierarchyDepth || depth > MocapModel::kMaxHierarchyDepth) {
      return Fail(kFormatError,
                  "Invalid ASF Hierarchy format: bone " + bone.name + " is nested deeper than " +
                      std::to_string(MocapModel::kMaxHierarchyDepth) + " levels",
                  site::kAsfTooDeep, bone.name);
    }
    // A bone listed under several parents is written under each of them,
    // and the children of its own node with every copy. Listings that feed
    // into one another multiply the copies, so that a short file would
    // describe an endless one; a few repeated branches stay well within
    // four times the number of listings.
    if (++visits > 4 * (model_.nodeCount + 1)) {
      return Fail(kFormatError,
                  "Invalid ASF Hierarchy format: bone " + bone.name +
                      " is repeated more often than the hierarchy lists it",
                  site::kAsfRepeated, bone.name);
    }
    return true;
  });
}

bool AsfReader::ReadUnits(const LineList& lines) {
  for (std::string_view line : lines) {
    if (Contains(line, "mass")) {
      std::string_view rest = line;
      NextToken(rest, ' ');
      model_.mass = ParseDouble(rest);
    } else if (Contains(line, "length")) {
      std::string_view rest = line;
      NextToken(rest, ' ');
      model_.lengthUnit = ParseDouble(rest);
    } else if (Contains(line, "angle")) {
      model_.anglesInDegrees = Contains(line, "deg");
    } else {
      return Fail(kFormatError, "Invalid ASF Units format", site::kAsfUnits);
    }
  }
  return true;
}

bool AsfReader::ReadRoot(const LineList& lines) {
  std::unique_ptr<Bone>& root = model_.root;
  root.reset(new (std::nothrow) Bone("root"));
  if (root == nullptr) return Fail(kCannotCreateObject, "", site::kAsfRootMemory);
  if (!ParseBoneBlock(*root, lines)) {
    return Fail(kFormatError, "Invalid ASF Root format", site::kAsfRootLine, "root");
  }
  // Every frame line starts with the root's six channel values, and the
  // channel line names them: exactly six translation or rotation channels.
  const bool sixChannels =
      root->dofs.size() == 6 && std::all_of(root->dofs.begin(), root->dofs.end(),
                                            [](int dof) { return dof >= kDofTx && dof <= kDofRz; });
  if (!sixChannels) {
    return Fail(kFormatError, "Invalid ASF Root format", site::kAsfRootChannels, "root");
  }
  return true;
}

bool AsfReader::ReadHierarchy(const LineList& lines) {
  std::unique_ptr<HierarchyNode>& hierarchyRoot = model_.hierarchyRoot;
  if (lines.size() < 2 || lines.front() != "begin" || lines.back() != "end") {
    return HierarchyError();
  }
  NodeIndex index;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    std::string_view rest = lines[i];
    const std::string_view parentName = NextToken(rest, ' ');
    HierarchyNode* parent = nullptr;
    if (parentName == "root") {
      if (model_.root != nullptr) {
        if (hierarchyRoot != nullptr) model_.orphanedTrees.push_back(std::move(hierarchyRoot));
        hierarchyRoot = std::make_unique<HierarchyNode>("root", model_.root.get());
        ++model_.nodeCount;
        model_.root->SetNode(hierarchyRoot.get());
        index.Reset(hierarchyRoot.get());
        parent = hierarchyRoot.get();
      }
    } else if (hierarchyRoot != nullptr) {
      parent = index.Find(parentName);
    }
    while (!rest.empty()) {
      const std::string_view childName = NextToken(rest, ' ');
      Bone* bone = model_.FindBone(childName);
      if (bone == nullptr || parent == nullptr) return HierarchyError();
      HierarchyNode* node = parent->AddChild(std::string(childName), bone);
      ++model_.nodeCount;
      bone->SetNode(node);
      index.Added(node);
    }
  }
  return true;
}

}  // namespace

bool ReadAsf(const std::string& path, MocapModel& model, const ReadOptions& options) {
  return AsfReader(model, options).Read(path);
}

bool ReadAsfText(std::string_view text, const std::string& name, MocapModel& model,
                 const ReadOptions& options) {
  const std::size_t mark = ByteOrderMarkLength(text.data(), text.size());
  text.remove_prefix(mark);
  FileBuffer buffer;
  buffer.data.reset(new char[text.size() + 1]);
  std::memcpy(buffer.data.get(), text.data(), text.size());
  buffer.size = text.size();
  return AsfReader(model, options).Parse(buffer, name);
}

}  // namespace pellwick
