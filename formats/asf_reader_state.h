// The skeleton reader's state, private to the skeleton reader's own units:
// no code outside formats/asf_reader.cpp and formats/asf_messages.cpp
// includes this header (the interface is formats/asf_reader.h).
//
// A file is read by the fixed rules first. Only when they refuse it does the
// tolerant reading (ReadOptions::tolerant) read it again, from the start,
// into an empty model: so a file that the fixed rules accept reads to the
// same model with or without tolerant. Without tolerant, a refused file is
// read once more the tolerant way into a model of its own, silently, to
// learn whether the message should say that --tolerant reads it.
//
// One class, AsfReader: asf_reader.cpp reads the blocks, asf_messages.cpp
// builds the failure messages, which point back into the lines the reading
// kept.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/asf_bone_block.h"
#include "formats/asf_findings.h"
#include "formats/asf_text.h"
#include "formats/read_options.h"
#include "model/mocap_model.h"
#include "support/diagnostics.h"
#include "support/text_file.h"

namespace pellwick::asf_detail {

// Keywords of the blocks the fixed rules read, recognised only in this
// order, each anywhere in a line.
constexpr std::array<std::string_view, 5> kSectionKeywords = {":units", ":documentation", ":root",
                                                              ":bonedata", ":hierarchy"};

// The fixed texts that start the first line of each kind of message.
constexpr std::string_view kHierarchyText = "Invalid ASF Hierarchy format";
constexpr std::string_view kUnitsText = "Invalid ASF Units format";
constexpr std::string_view kRootText = "Invalid ASF Root format";
constexpr std::string_view kNumberText = "Invalid ASF format";

inline bool Contains(std::string_view text, std::string_view key) {
  return text.find(key) != std::string_view::npos;
}

inline std::string Quoted(std::string_view text) { return JoinText("\"", text, "\""); }

// The first node of each name in pre-order (asf_reader.cpp).
class NodeIndex;
// The hierarchy lines that wait for their parent (asf_reader.cpp).
struct WaitingLines;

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

// Fills one model from one skeleton file, block by block.
class AsfReader {
 public:
  AsfReader(MocapModel& model, const ReadOptions& options) : model_(model), options_(options) {}
  bool Read(const std::string& path);
  // Reads the skeleton text in buffer (normalised in place); name stands
  // for the file in messages and status texts, and written gives the text
  // as written again for them.
  bool Parse(FileBuffer& buffer, const std::string& name, WrittenSource written);
  // The refusal of a skeleton of `size` bytes, more than `most`
  // (ReadOptions::maxSkeletonBytes).
  static std::string TooLargeText(const std::string& name, std::uint64_t size, std::uint64_t most);

 private:
  enum class Listing { kRead, kWaits, kFailed };

  // --- asf_reader.cpp: the readings.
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
  void Leniency(std::string_view what, std::string_view at) {
    findings_->Leniency(what, text_.LineOf(at));
  }

  // --- asf_messages.cpp: the failures, each recorded in failure_.
  // The failures of the fixed block walk and of the hierarchy's frame.
  bool KeywordFailure(const FileBuffer& buffer, std::size_t section,
                      const std::array<std::string_view, 5>& keywords);
  bool FrameFailure(const LineList& lines, std::string_view keyword);
  // A file without its keywords that holds NUL bytes is no text file.
  static bool HoldsNul(const FileBuffer& buffer);
  bool NulFailure();
  // A bone the BVH file would hold with a number beyond the range: the
  // length, the direction or their product.
  bool RangeFailure(const Bone& bone, bool length, bool direction, bool vector);
  // A root whose order lines (in where) give other than its six channels;
  // keyword is the ":root" line.
  bool ChannelsFailure(const Bone& root, const BlockLines& where, std::string_view keyword);
  // The first hierarchy line that still waits for its parent at the end:
  // the parent is never attached.
  bool UnattachedFailure(std::string_view line);
  // The hierarchy line attaches child, which is no bone, to parent.
  bool NoSuchChild(std::string_view line, std::string_view child, std::string_view parent);

  // Records a failure: "<kind>: FILE, line N: <what>".
  bool Fail(std::string_view kind, std::string_view what, MessageSite where, int line,
            std::string_view bone = {});
  bool Fail(std::string_view kind, std::string_view what, MessageSite where, std::string_view at,
            std::string_view bone = {}) {
    return Fail(kind, what, where, text_.LineOf(at), bone);
  }
  bool OutOfMemory(MessageSite where);
  std::string Written(std::string_view piece) const { return text_.Written(piece); }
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
  std::string_view rootListing_;  // the hierarchy line that lists the root's children first
  std::vector<std::pair<const HierarchyNode*, std::string_view>> nodeLines_;
};

}  // namespace pellwick::asf_detail
