// The motion reader's state, private to the motion reader's own units: no
// code outside formats/amc_*.cpp includes this header (the interface is
// formats/amc_reader.h).
//
// The file is read in chunks (LineReader) and each line is taken as it
// comes: a frame-number line closes the block before it, any other content
// line after the first frame-number line is the next line of the open
// block and goes straight into its bone's frame table. That is the order in
// which whole blocks would be parsed one after the other, so messages and
// status texts come in the same order as they would for a file read whole.
//
// Messages name the file, the line, the frame and the bone. The reader
// counts no lines: a message asks LineReader::LineOf for the line of its
// offset, and a message that needs more than the line at hand (which frame
// lacks a bone, what the first line of a block was) reads the file again
// (Rescan). When the fixed rules refuse a file for something the tolerant
// reading accepts, the message says so only after a tolerant reading of the
// same file (into the same tables, which the failed read leaves unused) has
// succeeded.
//
// The tolerant reading takes every line the general way and reads a frame
// block once it is whole: the root's line is the one named "root" wherever
// it stands (the first line when no line has that name, as by the fixed
// rules), and all-zero values for a bone without degrees of freedom are
// dropped. Suspicious number text is looked for in the general path only
// (a plain line holds well-formed numbers alone), and rotation values
// beyond a full turn by one pass over the tables at the end; both only when
// the findings are reported.
//
// One class, AmcReader, whose parts lie in units by how often they run:
//   amc_reader.cpp          the block loop, the plain-line fast path and the
//                           dispatch of each other line (hot: every line)
//   amc_general_lines.cpp   a block line read the general way
//   amc_tolerant_blocks.cpp the end of a block, the tolerant reading's held
//                           block
//   amc_frame_layout.cpp    the room the frame tables are given (once a read)
//   amc_findings.cpp        the suspicious-input findings
//   amc_messages.cpp        the failure messages and the frame-count check
//   amc_rescan.cpp          reading the file again, for messages
// The plain-line fast path is compiled in one unit with everything it
// inlines; the other parts are out of line there already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/amc_reader.h"
#include "formats/read_options.h"
#include "model/mocap_model.h"
#include "support/detail/number_words.h"
#include "support/line_reader.h"
#include "support/message_sites.h"
#include "support/number_read.h"

namespace pellwick::amc_detail {

// A line that closes the block before it: a positive frame number. Only a
// line that starts with a digit or sign can be one.
inline bool IsFrameLine(std::string_view line) {
  const char first = line.front();
  return (detail::IsDigit(first) || first == '+' || first == '-') && ParseInt(line) > 0;
}

// A line of zeros alone ("0", "00"): the tolerant reading takes one right
// before the first bone line of the header as the number of a first frame
// numbered 0 (a take numbered from 0).
inline bool IsZeroFrameLine(std::string_view line) {
  return !line.empty() && line.find_first_not_of('0') == std::string_view::npos;
}

// The line of a frame block that holds the root's values: by the fixed
// rules the first; tolerant, the one named "root", or the first when no
// line has that name.
template <typename Names>
std::size_t RootLine(const Names& names, bool tolerant) {
  if (!tolerant) return 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "root") return i;
  }
  return 0;
}

// What the findings say, one text per kind (amc_findings.cpp).
enum Finding : unsigned {
  kRootNotFirst,
  kZeroValuesDropped,
  kDecimalComma,
  kNoNumber,
  kRadians,
  kBigRotation,
  kZeroFrame,
};

// Where the text of a motion comes from, so that it can be read again.
struct MotionSource {
  std::string path;
  std::string_view text;
  bool fromText = false;
  std::size_t chunkBytes = LineReader::kDefaultChunkBytes;
};

// Reads one motion file into one model: a frame-number line closes the
// block before it, every other content line is the next line of the open
// block. Holds what the fast path remembers from block to block.
class AmcReader {
 public:
  AmcReader(MocapModel& model, const ReadOptions& options, MotionSource source)
      : model_(model), options_(options), source_(std::move(source)) {
    findingsOn_ = options_.tolerant || options_.notes != nullptr;
  }
  // Hands the frames on as they are read (AmcReadOptions::framesRead).
  void HandOver(std::function<bool(int, const MotionTextRead&)> framesRead, int framesPerCall) {
    framesRead_ = std::move(framesRead);
    framesPerCall_ = framesPerCall > 0 ? framesPerCall : 1;
  }
  bool Read(bool plainLines);
  // Reads what reader gives; source_.path names the file in messages.
  bool ReadFrom(LineReader& reader, bool plainLines);

 private:
  static constexpr std::uint64_t kNoLine = ~std::uint64_t{0};

  // --- amc_reader.cpp: the block loop and the plain-line fast path.
  bool ReadBlocks(LineReader& reader, bool plainLines);
  // Reads the next line the general way; blockLine counts the lines of the
  // open block. Returns the count after the line, or kFailed after a
  // failure. Out of line, and without taking the count's address, so that
  // it does not change how the compiler lays out the fast path around it.
  static constexpr std::size_t kFailed = ~std::size_t{0};
  [[gnu::noinline]] std::size_t ReadGeneralLine(LineReader& reader, std::uint64_t offset,
                                                std::size_t blockLine);
  // Closes the open block of blockLine lines at the frame-number line at
  // offset, which may lie ahead of the reader's position (the fast path
  // moves the reader on once a window); frameLine is that line's text (its
  // number is read only for a hand-over).
  bool CloseBlock(LineReader& reader, std::uint64_t offset, std::size_t& blockLine,
                  std::string_view frameLine);
  // The bone that line `line` (from 0) of a frame block names; null when
  // there is none.
  Bone* BlockBone(std::size_t line, std::string_view name);
  // Reads a plain block line straight from the file text at text, which
  // LineReader::Ahead gave (a NUL follows it, and its padding may be read);
  // returns the characters its piece takes, or 0 (and changes no table)
  // when the line is not plain or not right.
  std::size_t ReadPlainBoneLine(const char* text, std::size_t line);

  // --- amc_general_lines.cpp: a block line read the general way.
  // Appends the values of one normalised block line, at offset, to its
  // bone's table; false after reporting what is wrong with it. Out of line,
  // as are the other parts of the general way, so that they do not change
  // how the compiler lays out the fast path around them.
  [[gnu::noinline]] bool ParseBlockLine(std::size_t line, std::string_view text,
                                        std::uint64_t offset);
  // Reads the values after the bone name (rest) of line `line` of a block
  // into bone's table: exactly dofCount numbers, none beyond the range.
  bool ReadValues(Bone& bone, std::string_view name, std::string_view rest, std::size_t line,
                  std::uint64_t offset);

  // --- amc_tolerant_blocks.cpp: the end of a block.
  // The tolerant reading of the block held in blockLines_.
  [[gnu::noinline]] bool ReadHeldBlock();
  // Ends the open block of `lines` lines, before the frame-number line at
  // offset or (kNoLine) at the end of the file: an empty block is refused
  // (it would leave the root without a record in its frame), a held one is
  // read. Out of line: the fast path calls it only for an empty block.
  [[gnu::noinline]] bool EndBlock(std::size_t lines, std::uint64_t offset);

  // --- amc_frame_layout.cpp.
  // Reserves the frame tables for the frames a motion text of motionBytes
  // holds when its first block takes firstBlockBytes.
  void ReserveFrames(std::size_t firstBlockBytes, std::size_t motionBytes);

  // --- amc_messages.cpp.
  // Checks that the root and every reached bone with degrees of freedom
  // hold one record per frame; reports which frame lacks a bone or has it
  // twice.
  bool CheckFrameCounts();
  // Reports a motion failure at the line at offset (kNoLine for none), in
  // frame `frame` (by default the one being read, or none before the first
  // frame line), at bone. A tolerable failure is marked as one the
  // tolerant reading reads (Diagnostic::tolerantReads) when it reads the
  // file.
  // notInSkeleton marks a bone the skeleton lacks (Diagnostic::boneNotInSkeleton).
  [[gnu::noinline]] bool Fail(MessageSite where, std::uint64_t offset, std::string_view what,
                              std::string_view bone = {}, bool tolerable = false, int frame = -1,
                              bool notInSkeleton = false);
  bool WrongCount(const Bone& bone, std::string_view name, std::span<const double> values,
                  std::size_t line, std::uint64_t offset);
  bool OutOfRange(const Bone& bone, std::string_view rest, std::uint64_t offset);
  // The file has no frame-number line: it is empty, holds NUL bytes (no
  // text file), or holds other lines.
  [[gnu::noinline]] bool NoFrameLineFailure();
  bool RootAgain(std::uint64_t offset);
  bool UnknownBone(std::string_view name, std::uint64_t offset);
  // A header line (before the first frame-number line) that names the
  // root or a bone of the skeleton and gives values is most likely a line
  // of a frame whose number is no frame number: the fixed rules refuse the
  // first one at the first frame-number line (HeaderBoneFailure; a file
  // without one is refused for that); the tolerant reading takes a 0 alone
  // on the header line before it as the number of a first frame
  // (kOpensFrame: the line is its first line) and refuses it otherwise.
  // Remembers a number alone for the next line.
  enum class HeaderLine { kHeader, kOpensFrame, kRefused };
  [[gnu::noinline]] HeaderLine ReadHeaderLine(std::string_view line, std::uint64_t offset);
  [[gnu::noinline]] bool HeaderBoneFailure();
  // Whether the header line names the root or a bone and gives values.
  bool IsHeaderBoneLine(std::string_view line) const;

  // --- amc_findings.cpp.
  // Counts a finding of kind at the line at offset; only the first of each
  // kind looks for its line.
  [[gnu::noinline]] void Note(Finding kind, std::uint64_t offset);
  // Notes the number text in rest that is no well-formed decimal number.
  void CheckNumberText(std::string_view rest, std::uint64_t offset);
  // Notes the rotation values beyond a full turn either way.
  void CheckRotations();

  // --- amc_rescan.cpp: the file read again.
  // Whether the tolerant reading reads this file; reads it, silently.
  bool TolerantReads();
  bool OpenAgain(LineReader& reader) const;
  // Whether the file read again holds a NUL byte.
  bool HoldsNul() const;
  // One frame block of the file read again: its frame (from 1), the offset
  // of its frame-number line, and the offset, name and bone of each line
  // (the bones found as this reading finds them; null for no bone).
  struct ScanLine {
    std::uint64_t offset;
    std::string name;
    Bone* bone;
  };
  struct ScanBlock {
    int frame = 0;
    std::uint64_t offset = 0;
    std::vector<ScanLine> lines;
  };
  // Reads the file again and calls visit for each block until it returns
  // false.
  void Rescan(const std::function<bool(const ScanBlock&)>& visit);

  MocapModel& model_;
  ReadOptions options_;
  std::function<bool(int, const MotionTextRead&)> framesRead_;  // set by HandOver
  int framesPerCall_ = 1;
  MotionSource source_;
  bool findingsOn_ = false;  // suspicious input is looked for
  // What the read found besides errors; made for each file read.
  std::optional<ReadFindings> findings_;
  unsigned noted_ = 0;            // the finding kinds already counted once
  LineReader* reader_ = nullptr;  // the reader of this read, for LineOf
  bool frameLineSeen_ = false;    // a frame-number line has been read
  bool frameLineHasCr_ = false;   // the last one read the general way holds a CR
  bool seenData_ = false;         // a content line before the first frame-number line
  // The last header line when it is a number alone (such as 0), and its
  // offset; empty when the last header line was none.
  std::string headerNumber_;
  std::uint64_t headerNumberOffset_ = 0;
  // The first header line with a bone's values, its bone and its refusal.
  std::uint64_t headerBoneOffset_ = kNoLine;
  std::string headerBone_;
  std::string headerRefusal_;
  bool status_ = false;    // status texts are shown
  bool progress_ = false;  // progress events are reported (not with a hand-over)
  std::uint64_t firstFrameOffset_ = 0;
  std::uint64_t blockOffset_ = 0;  // the offset of the open block's frame-number line
  // The entry of `bones` (key and bone) that a line of the last frame block
  // named: the first guess for the same line of the next block.
  // A whole cache line each, so that finding the entry of a line is a shift.
  struct alignas(64) BlockBoneGuess {
    const std::string* key = nullptr;
    Bone* bone = nullptr;
    // For a key of 1 to 16 plain name characters whose bone's table holds
    // one value per channel, its length and its characters as two
    // zero-padded words with their masks, so that a plain line is matched
    // with a few word compares. Otherwise (and for the first line of a
    // block, the root's whatever its name) no text matches: the first word
    // is 1 where its mask is 0.
    std::size_t plainLength = 0;
    std::uint64_t words[2] = {1, 0};
    std::uint64_t masks[2] = {0, 0};
  };
  std::vector<BlockBoneGuess> blockBones_;
  std::vector<double> lineValues_;  // the numbers of one general motion line
  // The tolerant reading's open block: the offset of each line and where
  // its normalised text lies in blockText_.
  struct HeldLine {
    std::uint64_t offset;
    std::size_t start;
    std::size_t size;
  };
  std::vector<HeldLine> blockLines_;
  std::string blockText_;
};

}  // namespace pellwick::amc_detail
