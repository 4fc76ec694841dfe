// Skeleton file: the keyword blocks, ":units", ":root" and ":hierarchy".
//
// A file is read by the fixed rules first. Only when they refuse it does the
// tolerant reading (ReadOptions::tolerant) read it again, from the start,
// into an empty model: so a file that the fixed rules accept reads to the
// same model with or without tolerant. Without tolerant, a refused file is
// read once more the tolerant way into a model of its own, silently, to
// learn whether the message should say that --tolerant reads it.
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

namespace pellwick {
namespace {

// Keywords of the blocks the fixed rules read, recognised only in this
// order, each anywhere in a line.
constexpr std::array<std::string_view, 5> kSectionKeywords = {":units", ":documentation", ":root",
                                                              ":bonedata", ":hierarchy"};
constexpr std::string_view kKeywordOrder =
    "the keywords come in the order :units, :documentation, :root, :bonedata, :hierarchy";

// The fixed texts that start the first line of each kind of message.
constexpr std::string_view kHierarchyText = "Invalid ASF Hierarchy format";
constexpr std::string_view kUnitsText = "Invalid ASF Units format";
constexpr std::string_view kRootText = "Invalid ASF Root format";
constexpr std::string_view kNumberText = "Invalid ASF format";

bool Contains(std::string_view text, std::string_view key) {
  return text.find(key) != std::string_view::npos;
}

std::string Quoted(std::string_view text) { return JoinText("\"", text, "\""); }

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

// A failure found by a reading, reported once the reader knows whether the
// tolerant reading would read the file.
struct Failure {
  ErrorCode code = kSucceed;
  std::string detail;
  MessageSite site{};
  int line = 0;
  std::string bone;
  bool tolerantReads = false;  // the tolerant reading would read the file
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

// Fills one model from one skeleton file, block by block.
class AsfReader {
 public:
  AsfReader(MocapModel& model, const ReadOptions& options) : model_(model), options_(options) {}
  bool Read(const std::string& path);
  // Reads the skeleton text in buffer (normalised in place); name stands
  // for the file in messages and status texts.
  bool Parse(FileBuffer& buffer, const std::string& name);

 private:
  enum class Listing { kRead, kWaits, kFailed };

  // One reading of the whole buffer; false with failure_ set.
  bool ReadFixed(FileBuffer& buffer);
  bool ReadTolerant(FileBuffer& buffer);
  // Prepares a reading: an empty model, fresh findings, no failure.
  void StartReading();
  // Whether the tolerant reading reads buffer, tried silently into a model
  // of its own.
  bool TolerantWouldRead(FileBuffer& buffer) const;

  bool ReadUnits(const LineList& lines);
  bool ReadRoot(const LineList& lines, std::string_view keyword);
  bool ReadBones(const LineList& lines);
  bool ReadHierarchy(const LineList& lines, std::string_view keyword);
  Listing ReadListing(std::string_view line, NodeIndex& index, WaitingLines* waiting);
  // Checks the bones the BVH file will hold: finite numbers, a bounded
  // depth, and no bone reached more often than the hierarchy lists it.
  bool CheckSkeleton();

  // The failures of the fixed block walk and of the hierarchy's frame.
  bool KeywordFailure(const FileBuffer& buffer, std::size_t section,
                      const std::array<std::string_view, 5>& keywords);
  bool FrameFailure(const LineList& lines, std::string_view keyword);
  bool RangeFailure(const Bone& bone, bool length, bool direction, bool vector);

  // Records a failure: "<kind>: FILE, line N: <what>".
  bool Fail(std::string_view kind, std::string_view what, MessageSite where, int line,
            std::string_view bone = {});
  bool Fail(std::string_view kind, std::string_view what, MessageSite where, std::string_view at,
            std::string_view bone = {}) {
    return Fail(kind, what, where, text_.LineOf(at), bone);
  }
  bool OutOfMemory(MessageSite where);
  void Leniency(std::string_view what, std::string_view at) {
    findings_->Leniency(what, text_.LineOf(at));
  }
  std::string Written(std::string_view piece) const { return text_.WrittenText(piece); }
  // The bone's name as the file writes it.
  std::string WrittenName(const Bone& bone) const;
  // The hierarchy line that made node; empty when there is none.
  std::string_view LineOfNode(const HierarchyNode* node) const;

  MocapModel& model_;
  ReadOptions options_;
  bool tolerant_ = false;  // the reading under way is the tolerant one
  std::string path_;
  AsfText text_;
  // What the read found besides errors; made for each reading.
  std::optional<ReadFindings> findings_;
  std::optional<SkeletonFindings> suspicious_;
  std::optional<Failure> failure_;
  // Kept from the reading for the messages that point back into them.
  LineList bonedata_;
  BlockLines rootLines_;
  std::vector<std::pair<const HierarchyNode*, std::string_view>> nodeLines_;
};

bool AsfReader::Read(const std::string& path) {
  path_ = path;
  FileBuffer buffer;
  const bool loaded = LoadTextFile(path, buffer);
  if (!loaded) {
    if (StatusSinkInstalled()) ShowStatus("Parsing " + path);
    const std::string what =
        path.empty() ? JoinText(kHierarchyText, ": no skeleton file is named")
                     : JoinText(kHierarchyText, ": ", path, ": the file cannot be read");
    return ReportError(kFormatError, what, site::kAsfHierarchy, {.file = path_});
  }
  return Parse(buffer, path);
}

bool AsfReader::Parse(FileBuffer& buffer, const std::string& name) {
  path_ = name;
  if (StatusSinkInstalled()) ShowStatus("Parsing " + path_);
  if (ProgressSinkInstalled() && !ReportProgress(ProgressStage::kSkeleton, 0, 0)) return false;
  text_.Reset(buffer.data.get(), buffer.size, true);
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
  nodeLines_.clear();
}

bool AsfReader::TolerantWouldRead(FileBuffer& buffer) const {
  MocapModel scratch;
  const ReadOptions quiet{.tolerant = true, .notes = nullptr, .warn = false};
  AsfReader trial(scratch, quiet);
  trial.path_ = path_;
  trial.text_.Reset(buffer.data.get(), buffer.size, false);
  trial.StartReading();
  trial.tolerant_ = true;
  return trial.ReadTolerant(buffer);
}

bool AsfReader::Fail(std::string_view kind, std::string_view what, MessageSite where, int line,
                     std::string_view bone) {
  Failure f;
  f.code = kFormatError;
  f.detail = JoinText(kind, ": ", path_);
  if (line > 0) f.detail += JoinText(", line ", std::to_string(line));
  f.detail += ": ";
  f.detail += what;
  f.site = where;
  f.line = line;
  f.bone = std::string(bone);
  failure_ = std::move(f);
  return false;
}

bool AsfReader::OutOfMemory(MessageSite where) {
  failure_ = Failure{kCannotCreateObject, "", where, 0, ""};
  return false;
}

std::string AsfReader::WrittenName(const Bone& bone) const {
  if (bone.isRoot) return "root";
  BlockLines where;
  if (FindBoneBlock(bonedata_, bone.name, where)) return Written(where.name);
  return bone.name;
}

std::string_view AsfReader::LineOfNode(const HierarchyNode* node) const {
  for (const auto& [made, line] : nodeLines_) {
    if (made == node) return line;
  }
  return {};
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

bool AsfReader::KeywordFailure(const FileBuffer& buffer, std::size_t section,
                               const std::array<std::string_view, 5>& keywords) {
  if (buffer.size == 0) return Fail(kHierarchyText, "the file is empty", site::kAsfHierarchy, 0);
  const std::string_view missing = kSectionKeywords[section];
  const std::string_view previous = section > 0 ? keywords[section - 1] : std::string_view{};
  // Where the missing keyword stands, if anywhere (then before the keyword
  // found last), and the first later keyword after the one found last.
  std::string_view earlier, later, laterKeyword;
  LineCutter cutter(buffer.data.get(), buffer.size);
  for (std::span<char> raw; cutter.Next(raw);) {
    const std::string_view line = NormaliseLine(raw);
    if (!IsDataLine(line)) continue;
    if (earlier.empty() && Contains(line, missing)) earlier = line;
    if (later.empty() && (previous.empty() || line.data() > previous.data())) {
      for (std::size_t k = section + 1; k < kSectionKeywords.size(); ++k) {
        if (Contains(line, kSectionKeywords[k])) {
          later = line;
          laterKeyword = kSectionKeywords[k];
          break;
        }
      }
    }
  }
  // Lines that end in CR alone are one long line here.
  const char* const data = buffer.data.get();
  const bool crOnly = std::memchr(data, '\n', buffer.size) == nullptr &&
                      std::memchr(data, '\r', buffer.size) != nullptr;
  const std::string crNote =
      crOnly ? "; the lines of the file end in CR alone, which is no line end here" : "";
  if (!earlier.empty() && !previous.empty()) {
    return Fail(kHierarchyText,
                JoinText("the keyword ", Quoted(kSectionKeywords[section - 1]), " comes after ",
                         Quoted(missing), " (line ", std::to_string(text_.LineOf(earlier)),
                         "), but ", kKeywordOrder, crNote),
                site::kAsfHierarchy, previous);
  }
  if (!later.empty()) {
    return Fail(kHierarchyText,
                JoinText("the keyword ", Quoted(missing), " is missing before ",
                         Quoted(laterKeyword), "; ", kKeywordOrder, crNote),
                site::kAsfHierarchy, later);
  }
  return Fail(kHierarchyText,
              JoinText("the keyword ", Quoted(missing), " is missing; ", kKeywordOrder, crNote),
              site::kAsfHierarchy, text_.LastLine());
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

bool AsfReader::RangeFailure(const Bone& bone, bool length, bool direction, bool vector) {
  const std::string name = WrittenName(bone);
  const std::string beyond = ", beyond the number range";
  if (bone.isRoot) {
    return Fail(kNumberText,
                JoinText("the root has ", Quoted(Written(rootLines_.direction)), beyond),
                site::kAsfOutOfRange, rootLines_.direction, name);
  }
  BlockLines where;
  FindBoneBlock(bonedata_, bone.name, where);
  std::string_view line = where.axis;
  std::string what = Quoted(Written(where.axis));
  if (!length) {
    line = where.length;
    what = Quoted(Written(where.length));
  } else if (!direction) {
    line = where.direction;
    what = Quoted(Written(where.direction));
  } else if (!vector) {
    line = where.length;
    return Fail(
        kNumberText,
        JoinText("bone ", name, " has ", Quoted(Written(where.direction)), " and ",
                 Quoted(Written(where.length)), ", whose product is beyond the number range"),
        site::kAsfOutOfRange, line, name);
  }
  return Fail(kNumberText, JoinText("bone ", name, " has ", what, beyond), site::kAsfOutOfRange,
              line, name);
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
  if (!sixChannels) {
    constexpr std::string_view kNeeds = "it needs six, each one of tx, ty, tz, rx, ry, rz";
    if (where.dofLines.empty()) {
      return Fail(kRootText, JoinText("the root has no order line; ", kNeeds),
                  site::kAsfRootChannels, keyword, "root");
    }
    std::string names;
    for (const std::string_view line : where.dofLines) {
      std::string_view rest = line;
      NextToken(rest, ' ');
      while (!rest.empty()) {
        if (!names.empty()) names += ' ';
        names += Written(NextToken(rest, ' '));
      }
    }
    return Fail(kRootText,
                JoinText("the root order has ", std::to_string(root->dofs.size()), " channels (",
                         names, "), but ", kNeeds),
                site::kAsfRootChannels, where.dofLines.back(), "root");
  }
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

bool AsfReader::FrameFailure(const LineList& lines, std::string_view keyword) {
  if (lines.empty()) {
    return Fail(kHierarchyText, "the hierarchy is empty; it needs \"begin\", its lines and \"end\"",
                site::kAsfHierarchy, keyword.empty() ? text_.LastLine() : text_.LineOf(keyword));
  }
  if (lines.front() != "begin") {
    return Fail(kHierarchyText,
                JoinText("the hierarchy starts with ", Quoted(Written(lines.front())),
                         " instead of \"begin\""),
                site::kAsfHierarchy, lines.front());
  }
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (lines[i] == "end") {
      return Fail(
          kHierarchyText,
          JoinText("text follows the hierarchy's \"end\" (line ",
                   std::to_string(text_.LineOf(lines[i])), "): ", Quoted(Written(lines[i + 1]))),
          site::kAsfHierarchy, lines[i + 1]);
    }
  }
  return Fail(
      kHierarchyText,
      JoinText("the hierarchy ends with ", Quoted(Written(lines.back())), " instead of \"end\""),
      site::kAsfHierarchy, lines.back());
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
    std::string_view rest = lines[first];
    const std::string parent = Written(NextToken(rest, ' '));
    const std::string child = Written(FirstToken(rest));
    return Fail(kHierarchyText,
                JoinText("the hierarchy attaches ", child, " to ", parent, ", but ", parent,
                         " is never attached"),
                site::kAsfHierarchy, lines[first], child);
  }
  return true;
}

AsfReader::Listing AsfReader::ReadListing(std::string_view line, NodeIndex& index,
                                          WaitingLines* waiting) {
  std::unique_ptr<HierarchyNode>& hierarchyRoot = model_.hierarchyRoot;
  std::string_view rest = line;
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
        Fail(kHierarchyText,
             JoinText("the hierarchy attaches ", Written(name), " to ", parentWritten,
                      ", but \":bonedata\" has no bone ", Written(name)),
             site::kAsfHierarchy, line, Written(name));
        return Listing::kFailed;
      }
    }
    return Listing::kWaits;
  }
  while (!rest.empty()) {
    const std::string_view childName = NextToken(rest, ' ');
    Bone* bone = model_.FindBone(childName);
    if (bone == nullptr) {
      const std::string child = Written(childName);
      Fail(kHierarchyText,
           JoinText("the hierarchy attaches ", child, " to ", Written(parentName),
                    ", but \":bonedata\" has no bone ", child),
           site::kAsfHierarchy, line, child);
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
