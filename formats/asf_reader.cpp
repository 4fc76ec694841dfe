// The skeleton reader's readings: the keyword blocks, ":units", ":root",
// ":bonedata" and ":hierarchy", by the fixed rules and the tolerant way
// (asf_reader_state.h); the messages are built in asf_messages.cpp.
#include "formats/asf_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <queue>
#include <unordered_map>
#include <utility>

#include "formats/asf_bone_block.h"
#include "formats/asf_findings.h"
#include "formats/asf_reader_state.h"
#include "formats/asf_text.h"
#include "formats/line_normalise.h"
#include "formats/read_options.h"
#include "model/bone_walk.h"
#include "model/dof.h"
#include "model/mocap_model.h"
#include "support/diagnostics.h"
#include "support/error_report.h"
#include "support/number_read.h"
#include "support/progress.h"
#include "support/status.h"
#include "support/text_file.h"
#include "support/tokens.h"

namespace pellwick::asf_detail {
namespace {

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

}  // namespace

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

// The hierarchy lines that wait for their parent (tolerant reading): by
// the parent's name, and those whose parent has just been attached, to be
// read next, earliest first.
struct WaitingLines {
  std::unordered_map<std::string_view, std::vector<std::size_t>> byParent;
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
  void Attached(std::string_view name) {
    const auto it = byParent.find(name);
    if (it == byParent.end()) return;
    for (const std::size_t line : it->second) ready.push(line);
    byParent.erase(it);
  }
};

bool AsfReader::Read(const std::string& path) {
  path_ = path;
  FileBuffer buffer;
  std::uint64_t size = 0;
  const std::uint64_t most = options_.maxSkeletonBytes;
  const LoadOutcome loaded = LoadTextFileUpTo(path, most, buffer, size);
  if (loaded == LoadOutcome::kTooLarge) {
    if (StatusSinkInstalled()) ShowStatus("Parsing " + path);
    return ReportError(kFormatError, TooLargeText(path, size, most), site::kAsfHierarchy,
                       {.file = path_});
  }
  if (loaded == LoadOutcome::kFailed) {
    if (StatusSinkInstalled()) ShowStatus("Parsing " + path);
    const std::string what =
        path.empty() ? JoinText(kHierarchyText, ": no skeleton file is named")
                     : JoinText(kHierarchyText, ": ", path, ": the file cannot be read");
    return ReportError(kFormatError, what, site::kAsfHierarchy, {.file = path_});
  }
  return Parse(buffer, path, {.text = {}, .path = path, .start = buffer.start});
}

bool AsfReader::Parse(FileBuffer& buffer, const std::string& name, WrittenSource written) {
  path_ = name;
  if (StatusSinkInstalled()) ShowStatus("Parsing " + path_);
  if (ProgressSinkInstalled() && !ReportProgress(ProgressStage::kSkeleton, 0, 0)) return false;
  text_.Reset(buffer.data.get(), buffer.size, std::move(written));
  StartReading();
  bool read = ReadFixed(buffer);
  if (!read && failure_ && failure_->code == kFormatError) {
    if (options_.tolerant) {
      StartReading();
      tolerant_ = true;
      read = ReadTolerant(buffer);
    } else if (TolerantWouldRead(buffer)) {
      failure_->tolerantReads = true;
    }
  }
  if (!read && failure_) {
    const Failure& f = *failure_;
    ReportError(f.code, f.detail, f.site,
                {.file = path_, .line = f.line, .bone = f.bone, .tolerantReads = f.tolerantReads});
  }
  findings_->Finish();
  return read;
}

void AsfReader::StartReading() {
  model_.Clear();
  model_.mass = 0.0;
  model_.lengthUnit = 0.0;
  model_.anglesInDegrees = false;
  model_.nodeCount = 0;
  findings_.emplace(path_, options_);
  // Only findings that someone sees are worth looking for.
  suspicious_.emplace(*findings_, text_,
                      (options_.tolerant && options_.warn) || options_.notes != nullptr);
  failure_.reset();
  bonedata_.clear();
  rootLines_ = {};
  rootListing_ = {};
  nodeLines_.clear();
}

bool AsfReader::TolerantWouldRead(FileBuffer& buffer) const {
  MocapModel scratch;
  const ReadOptions quiet{.tolerant = true, .notes = nullptr, .warn = false};
  AsfReader trial(scratch, quiet);
  trial.path_ = path_;
  trial.text_.Reset(buffer.data.get(), buffer.size, std::nullopt);
  trial.StartReading();
  trial.tolerant_ = true;
  return trial.ReadTolerant(buffer);
}

// The fixed rules: each keyword in turn, anywhere in a line; the lines
// after the last keyword found are the hierarchy.
bool AsfReader::ReadFixed(FileBuffer& buffer) {
  std::size_t section = 0;  // index of the next keyword looked for
  std::array<std::string_view, 5> keywords{};
  LineList body;
  LineCutter cutter(buffer.data.get(), buffer.size);
  for (std::span<char> raw; cutter.Next(raw);) {
    const std::string_view line = NormaliseLine(raw);
    if (!IsDataLine(line)) continue;
    if (section < kSectionKeywords.size() && Contains(line, kSectionKeywords[section])) {
      keywords[section] = line;
      bool ok = true;
      if (section == 1) ok = ReadUnits(body);
      if (section == 3) ok = ReadRoot(body, keywords[2]);
      if (section == 4) ok = ReadBones(body);
      if (!ok) return false;
      body.clear();
      ++section;
    } else if (section > 0) {
      body.push_back(line);
    }
  }
  if (section < kSectionKeywords.size()) {
    // A keyword is missing; the rest is still read as the hierarchy, which
    // takes it only in odd cases.
    if (!ReadHierarchy(body, {})) return KeywordFailure(buffer, section, keywords);
    return CheckSkeleton();
  }
  return ReadHierarchy(body, keywords[4]) && CheckSkeleton();
}

// The tolerant reading: keyword lines are those whose first word is a
// keyword, in any order, each block once; ":units", ":documentation",
// ":version" and ":name" may be missing, and blocks of other keywords
// are skipped. The blocks are then read in the fixed order.
bool AsfReader::ReadTolerant(FileBuffer& buffer) {
  enum Block : std::size_t { kUnits, kDocumentation, kRoot, kBones, kHierarchy, kVersion, kName };
  constexpr std::array<std::string_view, 7> kKeywords = {
      ":units", ":documentation", ":root", ":bonedata", ":hierarchy", ":version", ":name"};
  constexpr std::size_t kOther = kKeywords.size();
  constexpr std::size_t kNone = kOther + 1;
  std::array<std::string_view, kKeywords.size()> keywords{};
  std::array<LineList, 5> bodies;
  std::size_t current = kNone;
  std::size_t latest = 0;  // the latest block of the fixed order seen so far
  std::string_view firstKeyword;
  LineCutter cutter(buffer.data.get(), buffer.size);
  for (std::span<char> raw; cutter.Next(raw);) {
    const std::string_view line = NormaliseLine(raw);
    if (!IsDataLine(line)) continue;
    const std::string_view first = FirstToken(line);
    if (first.size() < 2 || first.front() != ':') {
      if (current < bodies.size()) bodies[current].push_back(line);
      continue;
    }
    const std::size_t block = static_cast<std::size_t>(
        std::find(kKeywords.begin(), kKeywords.end(), first) - kKeywords.begin());
    if (block == kOther) {
      Leniency("blocks of keywords this reader does not know, skipped", line);
      current = kOther;
      continue;
    }
    if (!keywords[block].empty()) {
      return Fail(
          kHierarchyText,
          JoinText("the keyword ", Quoted(kKeywords[block]), " comes a second time (first at line ",
                   std::to_string(text_.LineOf(keywords[block])), ")"),
          site::kAsfHierarchy, line);
    }
    keywords[block] = line;
    if (firstKeyword.empty()) firstKeyword = line;
    if (block >= kVersion) {
      // The fixed rules take them only before ":units" or among the
      // documentation.
      if (current != kNone && current != kDocumentation && current < bodies.size()) {
        Leniency("\":version\" or \":name\" after \":units\", outside the documentation", line);
      }
    } else {
      if (block < latest) {
        Leniency(
            "keyword blocks out of the order :units, :documentation, :root, :bonedata, "
            ":hierarchy",
            line);
      }
      latest = std::max(latest, static_cast<std::size_t>(block));
    }
    current = block;
  }
  for (const std::size_t block : {kRoot, kBones, kHierarchy}) {
    if (keywords[block].empty()) {
      if (HoldsNul(buffer)) return NulFailure();
      return Fail(kHierarchyText,
                  JoinText("the keyword ", Quoted(kKeywords[block]),
                           " is missing; a skeleton has :root, :bonedata and :hierarchy blocks"),
                  site::kAsfHierarchy, text_.LastLine());
    }
  }
  if (keywords[kUnits].empty()) Leniency("no \":units\" block", firstKeyword);
  if (keywords[kDocumentation].empty()) Leniency("no \":documentation\" block", firstKeyword);
  return ReadUnits(bodies[kUnits]) && ReadRoot(bodies[kRoot], keywords[kRoot]) &&
         ReadBones(bodies[kBones]) && ReadHierarchy(bodies[kHierarchy], keywords[kHierarchy]) &&
         CheckSkeleton();
}

bool AsfReader::CheckSkeleton() {
  if (model_.root == nullptr) {
    return Fail(kRootText, "the skeleton has no \":root\" block", site::kAsfNoRoot, 0, "root");
  }
  // The bones the BVH file will hold.
  std::size_t visits = 0;
  return WalkBones(*model_.root, [&](const Bone& bone, int level) {
    // A value beyond the double range would print as "inf" in the file:
    // the bone vector (the root's position), and the axis angles where they
    // build a frame (the root's orientation is never used).
    const auto& d = bone.direction;
    const auto& a = bone.axisAngles;
    const bool length = std::isfinite(bone.length);
    bool direction = true;
    bool vector = true;
    for (int i = 0; i < 3; ++i) {
      direction = direction && std::isfinite(d[i]);
      vector = vector && std::isfinite(static_cast<double>(d[i]) * bone.length);
    }
    bool axis = true;
    const bool framed = !bone.isRoot && bone.hasAxisFrame && bone.axisOrder >= kOrderXyz &&
                        bone.axisOrder <= kOrderZyx;
    if (framed) axis = std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]);
    if (!(length && direction && vector && axis)) {
      return RangeFailure(bone, length, direction, vector);
    }
    // Each line of the BVH file is indented by its joint's depth, so the file
    // grows with the square of the depth: a chain of a thousand bones is far
    // beyond any real skeleton and still gives a file of a few megabytes.
    const int depth = bone.node != nullptr ? bone.node->depth : 0;
    if (level > MocapModel::kMaxHierarchyDepth || depth > MocapModel::kMaxHierarchyDepth) {
      const std::string name = WrittenName(bone);
      return Fail(kHierarchyText,
                  JoinText("bone ", name, " is nested deeper than ",
                           std::to_string(MocapModel::kMaxHierarchyDepth), " levels"),
                  site::kAsfTooDeep, LineOfNode(bone.node), name);
    }
    // A bone listed under several parents is written under each of them,
    // and the children of its own node with every copy. Listings that feed
    // into one another multiply the copies, so that a short file would
    // describe an endless one; a few repeated branches stay well within
    // four times the number of listings.
    if (++visits > 4 * (model_.nodeCount + 1)) {
      const std::string name = WrittenName(bone);
      return Fail(kHierarchyText,
                  JoinText("bone ", name, " is repeated more often than the hierarchy lists it"),
                  site::kAsfRepeated, LineOfNode(bone.node), name);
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
      suspicious_->AngleUnit(line);
    } else if (tolerant_) {
      Leniency("units lines of none of the kinds mass, length, angle, skipped", line);
    } else {
      return Fail(
          kUnitsText,
          JoinText(Quoted(Written(line)), " is no units line: they give mass, length or angle"),
          site::kAsfUnits, line);
    }
  }
  return true;
}

bool AsfReader::ReadRoot(const LineList& lines, std::string_view keyword) {
  std::unique_ptr<Bone>& root = model_.root;
  root.reset(new (std::nothrow) Bone("root"));
  if (root == nullptr) return OutOfMemory(site::kAsfRootMemory);
  BlockLines& where = rootLines_;
  if (!ParseBoneBlock(*root, lines, &where, tolerant_)) {
    const std::string_view line = where.unknownRootLines.front();
    return Fail(
        kRootText,
        JoinText(Quoted(Written(line)),
                 " is no root line: the root has order, axis, position and orientation lines"),
        site::kAsfRootLine, line, "root");
  }
  for (const std::string_view line : where.unknownRootLines) {
    Leniency("root lines of none of the kinds order, axis, position, orientation, skipped", line);
  }
  // Every frame line starts with the root's six channel values, and the
  // channel line names them: exactly six translation or rotation channels.
  const bool sixChannels =
      root->dofs.size() == 6 && std::all_of(root->dofs.begin(), root->dofs.end(),
                                            [](int dof) { return dof >= kDofTx && dof <= kDofRz; });
  if (!sixChannels) return ChannelsFailure(*root, where, keyword);
  suspicious_->RootBlock(where);
  return true;
}

bool AsfReader::ReadBones(const LineList& lines) {
  bonedata_ = lines;
  BoneBlockVisitor visit;
  if (suspicious_->Collecting()) {
    visit = [&](const Bone& bone, const BlockLines& where, bool) {
      suspicious_->BoneBlock(bone, where);
    };
  }
  if (!ReadBoneData(bonedata_, model_, visit)) return OutOfMemory(site::kAsfBoneMemory);
  return true;
}

bool AsfReader::ReadHierarchy(const LineList& lines, std::string_view keyword) {
  if (lines.size() < 2 || lines.front() != "begin" || lines.back() != "end") {
    return FrameFailure(lines, keyword);
  }
  NodeIndex index;
  WaitingLines waiting;
  WaitingLines* const wait = tolerant_ ? &waiting : nullptr;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const Listing listing = ReadListing(lines[i], index, wait);
    if (listing == Listing::kFailed) return false;
    if (listing == Listing::kWaits) {
      Leniency("hierarchy lines whose parent is attached only by a later line", lines[i]);
      waiting.byParent[FirstToken(lines[i])].push_back(i);
    }
    // The lines this one released, and those they release in turn.
    while (!waiting.ready.empty()) {
      const std::size_t next = waiting.ready.top();
      waiting.ready.pop();
      const Listing again = ReadListing(lines[next], index, wait);
      if (again == Listing::kFailed) return false;
      if (again == Listing::kWaits) waiting.byParent[FirstToken(lines[next])].push_back(next);
    }
  }
  if (!waiting.byParent.empty()) {
    std::size_t first = lines.size();
    for (const auto& [parent, waiters] : waiting.byParent) first = std::min(first, waiters.front());
    return UnattachedFailure(lines[first]);
  }
  return true;
}

AsfReader::Listing AsfReader::ReadListing(std::string_view line, NodeIndex& index,
                                          WaitingLines* waiting) {
  std::unique_ptr<HierarchyNode>& hierarchyRoot = model_.hierarchyRoot;
  std::string_view rest = line;
  const std::string_view parentName = NextToken(rest, ' ');
  HierarchyNode* parent = nullptr;
  if (parentName == "root" && hierarchyRoot != nullptr) {
    // A second list of the root's children: by the fixed rules it would
    // start the tree anew and drop what the first one attached, so it is
    // refused; the tolerant reading adds its children to the root.
    if (!tolerant_) {
      Fail(kHierarchyText,
           JoinText("the hierarchy lists the root's children a second time (first at line ",
                    std::to_string(text_.LineOf(rootListing_)), ")"),
           site::kAsfHierarchy, line, "root");
      return Listing::kFailed;
    }
    Leniency("the root's children listed on more than one hierarchy line, all read", line);
    parent = hierarchyRoot.get();
  } else if (parentName == "root") {
    if (model_.root != nullptr) {
      rootListing_ = line;
      hierarchyRoot = std::make_unique<HierarchyNode>("root", model_.root.get());
      ++model_.nodeCount;
      model_.root->SetNode(hierarchyRoot.get());
      index.Reset(hierarchyRoot.get());
      parent = hierarchyRoot.get();
    }
  } else if (hierarchyRoot != nullptr) {
    parent = index.Find(parentName);
  }
  if (parent == nullptr && !rest.empty()) {
    const std::string child = Written(FirstToken(rest));
    const std::string parentWritten = Written(parentName);
    const std::string attaches = JoinText("the hierarchy attaches ", child, " to ", parentWritten);
    if (parentName == "root") {
      Fail(kHierarchyText, JoinText(attaches, ", but the skeleton has no root"),
           site::kAsfHierarchy, line, child);
      return Listing::kFailed;
    }
    if (model_.FindBone(parentName) == nullptr) {
      Fail(kHierarchyText, JoinText(attaches, ", but \":bonedata\" has no bone ", parentWritten),
           site::kAsfHierarchy, line, child);
      return Listing::kFailed;
    }
    if (waiting == nullptr) {
      Fail(kHierarchyText, JoinText(attaches, " before ", parentWritten, " is attached"),
           site::kAsfHierarchy, line, child);
      return Listing::kFailed;
    }
    // The line waits for its parent; its children must be bones all the same.
    for (std::string_view names = rest; !names.empty();) {
      const std::string_view name = NextToken(names, ' ');
      if (model_.FindBone(name) == nullptr) {
        NoSuchChild(line, name, parentName);
        return Listing::kFailed;
      }
    }
    return Listing::kWaits;
  }
  while (!rest.empty()) {
    const std::string_view childName = NextToken(rest, ' ');
    Bone* bone = model_.FindBone(childName);
    if (bone == nullptr) {
      NoSuchChild(line, childName, parentName);
      return Listing::kFailed;
    }
    HierarchyNode* node = parent->AddChild(std::string(childName), bone);
    ++model_.nodeCount;
    bone->SetNode(node);
    index.Added(node);
    nodeLines_.emplace_back(node, line);
    if (waiting != nullptr) waiting->Attached(childName);
  }
  return Listing::kRead;
}

}  // namespace pellwick::asf_detail

namespace pellwick {

using asf_detail::AsfReader;

bool ReadAsf(const std::string& path, MocapModel& model, const ReadOptions& options) {
  return AsfReader(model, options).Read(path);
}

bool ReadAsfText(std::string_view text, const std::string& name, MocapModel& model,
                 const ReadOptions& options) {
  const std::size_t mark = ByteOrderMarkLength(text.data(), text.size());
  text.remove_prefix(mark);
  if (text.size() > options.maxSkeletonBytes) {
    return ReportError(kFormatError,
                       AsfReader::TooLargeText(name, text.size(), options.maxSkeletonBytes),
                       site::kAsfHierarchy, {.file = name});
  }
  // The reader normalises its own copy; messages take the text as written
  // from the caller's.
  FileBuffer buffer;
  buffer.data.reset(new char[text.size() + 1]);
  std::memcpy(buffer.data.get(), text.data(), text.size());
  buffer.size = text.size();
  return AsfReader(model, options).Parse(buffer, name, {.text = text, .path = {}, .start = 0});
}

}  // namespace pellwick
