// Motion file: frame blocks, one value record per bone line.
//
// The file is read in chunks (LineReader) and each line is taken as it
// comes: a frame-number line closes the block before it, any other content
// line after the first frame-number line is the next line of the open
// block and goes straight into its bone's frame table. That is the order in
// which whole blocks would be parsed one after the other, so messages and
// status texts come in the same order as they would for a file read whole.
//
// Most lines of a motion are plain: a lower-case bone name, one blank
// before each number, numbers of the form "-12.345", and a line end right
// after the last one. ReadPlainBoneLine reads exactly those directly from
// the window, where normalisation would change nothing; every other line,
// and any plain line that turns out wrong (unknown bone, wrong number of
// values), goes the general way, which reports what is wrong with it.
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
#include "formats/amc_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/line_normalise.h"
#include "formats/read_options.h"
#include "model/bone_walk.h"
#include "model/mocap_model.h"
#include "support/detail/number_words.h"
#include "support/diagnostics.h"
#include "support/error_codes.h"
#include "support/error_report.h"
#include "support/line_reader.h"
#include "support/memory_advice.h"
#include "support/number_read.h"
#include "support/number_write.h"
#include "support/progress.h"
#include "support/status.h"
#include "support/text_file.h"
#include "support/tokens.h"

namespace pellwick {
namespace {

// The longest entry a piece holds when its line end follows: 4095
// characters with the line end counted as one.
constexpr std::size_t kLongestPlainLine = kPieceLookahead - 2;

// The characters of a plain bone name: normalisation leaves them as they
// are and they end no token (everything above the blank but A to Z).
constexpr std::array<bool, 256> kPlainNameChars = [] {
  std::array<bool, 256> table{};
  for (int c = '!'; c < 256; ++c) table[static_cast<std::size_t>(c)] = c < 'A' || c > 'Z';
  return table;
}();

bool IsPlainNameChar(char c) { return kPlainNameChars[static_cast<unsigned char>(c)]; }

using detail::IsDigit;
using detail::LoadWord;

// The characters a piece takes when text[length] starts its line end (LF
// or CR LF); 0 when it does not, or when the entry would be cut.
std::size_t PlainLineEnd(const char* text, std::size_t length) {
  if (length > kLongestPlainLine) return 0;
  if (text[length] == '\n') return length + 1;
  if (text[length] == '\r' && text[length + 1] == '\n') return length + 2;
  return 0;
}

// A plain frame-number line: digits alone, not all zeros (a positive
// number). Returns the characters its piece takes, or 0.
std::size_t PlainFrameLine(const char* text) {
  const char* p = text;
  bool positive = false;
  for (; IsDigit(*p); ++p) positive |= *p != '0';
  if (!positive) return 0;
  return PlainLineEnd(text, static_cast<std::size_t>(p - text));
}

// A line that closes the block before it: a positive frame number. Only a
// line that starts with a digit or sign can be one.
bool IsFrameLine(std::string_view line) {
  const char first = line.front();
  return (IsDigit(first) || first == '+' || first == '-') && ParseInt(line) > 0;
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

std::string_view ChannelName(DofKind kind) {
  static constexpr std::string_view kNames[] = {"tx", "ty", "tz", "rx", "ry", "rz", "l", "?"};
  return kNames[static_cast<std::size_t>(kind)];
}

bool IsRotation(DofKind kind) { return kind == kDofRx || kind == kDofRy || kind == kDofRz; }

std::string Values(std::size_t count) {
  std::string text;
  AppendInt(text, static_cast<int>(count));
  return text + (count == 1 ? " value" : " values");
}

// "bone lfemur", or "the root".
std::string Named(const Bone& bone) { return bone.isRoot ? "the root" : "bone " + bone.name; }
std::string_view PlaceName(const Bone& bone) {
  return bone.isRoot ? std::string_view("root") : std::string_view(bone.name);
}

// What the findings say, one text per kind.
enum Finding : unsigned {
  kRootNotFirst,
  kZeroValuesDropped,
  kDecimalComma,
  kNoNumber,
  kRadians,
  kBigRotation,
};
constexpr std::string_view kFindingTexts[] = {
    "frame blocks whose root line is not their first line, read by the bone names",
    "values for bones without degrees of freedom, all zero, dropped",
    "values with a decimal comma (such as 1,5), read up to the comma",
    "number text that is no decimal number (such as nan, inf, 0x10, abc or 12.5.3), read as 0 "
    "or as the number it starts with",
    "a :RADIANS header; the values are read as degrees all the same",
    "rotation values beyond 360 degrees either way",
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
  void HandOver(std::function<bool(int)> framesRead, int framesPerCall) {
    framesRead_ = std::move(framesRead);
    framesPerCall_ = framesPerCall > 0 ? framesPerCall : 1;
  }
  bool Read(bool plainLines);
  // Reads what reader gives; source_.path names the file in messages.
  bool ReadFrom(LineReader& reader, bool plainLines);

 private:
  static constexpr std::uint64_t kNoLine = ~std::uint64_t{0};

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
  // moves the reader on once a window).
  bool CloseBlock(LineReader& reader, std::uint64_t offset, std::size_t& blockLine);

  // Checks that the root and every reached bone with degrees of freedom
  // hold one record per frame; reports which frame lacks a bone or has it
  // twice.
  bool CheckFrameCounts();
  // Reserves the frame tables for the frames a motion text of motionBytes
  // holds when its first block takes firstBlockBytes.
  void ReserveFrames(std::size_t firstBlockBytes, std::size_t motionBytes);
  // The bone that line `line` (from 0) of a frame block names; null when
  // there is none.
  Bone* BlockBone(std::size_t line, std::string_view name);
  // Appends the values of one normalised block line, at offset, to its
  // bone's table; false after reporting what is wrong with it. Out of line,
  // as are the other parts of the general way, so that they do not change
  // how the compiler lays out the fast path around them.
  [[gnu::noinline]] bool ParseBlockLine(std::size_t line, std::string_view text,
                                        std::uint64_t offset);
  // Reads a plain block line straight from the file text at text, which
  // LineReader::Ahead gave (a NUL follows it, and its padding may be read);
  // returns the characters its piece takes, or 0 (and changes no table)
  // when the line is not plain or not right.
  std::size_t ReadPlainBoneLine(const char* text, std::size_t line);
  // Reads the values after the bone name (rest) of line `line` of a block
  // into bone's table: exactly dofCount numbers, none beyond the range.
  bool ReadValues(Bone& bone, std::string_view name, std::string_view rest, std::size_t line,
                  std::uint64_t offset);
  // The tolerant reading of the block held in blockLines_.
  [[gnu::noinline]] bool ReadHeldBlock();
  // Ends the open block of `lines` lines, before the frame-number line at
  // offset or (kNoLine) at the end of the file: an empty block is refused
  // (it would leave the root without a record in its frame), a held one is
  // read. Out of line: the fast path calls it only for an empty block.
  [[gnu::noinline]] bool EndBlock(std::size_t lines, std::uint64_t offset);

  // Reports a motion failure at the line at offset (kNoLine for none), in
  // frame `frame` (by default the one being read, or none before the first
  // frame line), at bone. A tolerable failure is marked as one the
  // tolerant reading reads (Diagnostic::tolerantReads) when it reads the
  // file.
  [[gnu::noinline]] bool Fail(MessageSite where, std::uint64_t offset, std::string_view what,
                              std::string_view bone = {}, bool tolerable = false, int frame = -1);
  bool WrongCount(const Bone& bone, std::string_view name, std::span<const double> values,
                  std::size_t line, std::uint64_t offset);
  bool OutOfRange(const Bone& bone, std::string_view rest, std::uint64_t offset);
  bool RootAgain(std::uint64_t offset);
  bool UnknownBone(std::string_view name, std::uint64_t offset);
  // Counts a finding of kind at the line at offset; only the first of each
  // kind looks for its line.
  [[gnu::noinline]] void Note(Finding kind, std::uint64_t offset);
  // Notes the number text in rest that is no well-formed decimal number.
  void CheckNumberText(std::string_view rest, std::uint64_t offset);
  // Notes the rotation values beyond a full turn either way.
  void CheckRotations();
  // Whether the tolerant reading reads this file; reads it, silently.
  bool TolerantReads();
  bool OpenAgain(LineReader& reader) const;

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
  // Reads the file again and calls visit(const ScanBlock&) for each block
  // until it returns false.
  template <typename Visit>
  void Rescan(Visit visit);

  MocapModel& model_;
  ReadOptions options_;
  std::function<bool(int)> framesRead_;  // set by HandOver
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
  bool status_ = false;           // status texts are shown
  bool progress_ = false;         // progress events are reported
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

bool AmcReader::Read(bool plainLines) {
  LineReader reader;
  if (!reader.Open(source_.path, source_.chunkBytes)) return false;
  return ReadFrom(reader, plainLines);
}

bool AmcReader::ReadFrom(LineReader& reader, bool plainLines) {
  findings_.emplace(source_.path, options_);
  reader_ = &reader;
  // The tolerant reading reads whole blocks, the general way.
  const bool read = ReadBlocks(reader, plainLines && !options_.tolerant);
  if (read && findingsOn_) CheckRotations();
  findings_->Finish();
  return read;
}

bool AmcReader::ReadBlocks(LineReader& reader, bool plainLines) {
  status_ = StatusSinkInstalled();
  progress_ = ProgressSinkInstalled();
  model_.frameCount = 0;
  blockBones_.clear();
  std::size_t blockLine = 0;  // the lines of the open block so far
  // Plain lines are read directly once the first frame-number line is
  // read (a local, which only the general way changes).
  bool plainNow = false;
  for (std::span<char> ahead; reader.Ahead(ahead) && !ahead.empty();) {
    if (plainNow) {
      // Plain lines are taken one after the other from the text Ahead gave
      // for as long as at least kPieceLookahead characters of it are left
      // (the first line always), where asking again would give the same
      // text: the reader is asked once a window, not once a line.
      const char* const start = ahead.data();
      const char* const last = start + (ahead.size() - std::min(ahead.size(), kPieceLookahead));
      const char* text = start;
      std::size_t taken = 0;
      do {
        const char first = text[0];
        taken = 0;
        if (IsDigit(first)) {
          taken = PlainFrameLine(text);
          const std::uint64_t offset = reader.Offset() + static_cast<std::uint64_t>(text - start);
          if (taken != 0 && !CloseBlock(reader, offset, blockLine)) return false;
        } else if (first != '#' && first != '+') {
          // A line that starts with "-" is never a frame-number line.
          taken = ReadPlainBoneLine(text, blockLine);
          if (taken != 0) ++blockLine;
        }
        text += taken;
      } while (taken != 0 && text <= last);
      reader.Skip(static_cast<std::size_t>(text - start));
      if (taken != 0) continue;
    }
    blockLine = ReadGeneralLine(reader, reader.Offset(), blockLine);
    if (blockLine == kFailed) return false;
    plainNow = plainLines && frameLineSeen_;
  }
  if (reader.Failed()) return false;
  if (!frameLineSeen_) {
    return Fail(site::kAmcFormat, kNoLine,
                seenData_ ? "the file has no frame-number line (the number of a frame, 1 or more, "
                            "on a line of its own before the bone lines of that frame)"
                          : "the file is empty, so it has no frame-number line");
  }
  // The end of the file closes the last block.
  if (!EndBlock(blockLine, kNoLine)) return false;
  ++model_.frameCount;
  return CheckFrameCounts();
}

std::size_t AmcReader::ReadGeneralLine(LineReader& reader, std::uint64_t offset,
                                       std::size_t blockLine) {
  std::span<char> raw;
  reader.Next(raw);  // there is text ahead, so there is an entry
  const std::string_view line = NormaliseLine(raw);
  if (!IsDataLine(line)) return blockLine;
  if (IsFrameLine(line)) {
    // The tolerant reading reads its held block first (an empty one is
    // refused by CloseBlock).
    if (frameLineSeen_ && options_.tolerant && blockLine != 0 && !ReadHeldBlock()) return kFailed;
    if (frameLineSeen_ && !CloseBlock(reader, offset, blockLine)) return kFailed;
    // A frame-number line that holds a CR (not at its end) may be a whole
    // file with lone CRs for line ends.
    frameLineHasCr_ = line.find('\r') != std::string_view::npos;
    if (!frameLineSeen_) firstFrameOffset_ = blockOffset_ = offset;
    frameLineSeen_ = true;
  } else if (frameLineSeen_) {
    if (options_.tolerant) {
      blockLines_.push_back({offset, blockText_.size(), line.size()});
      blockText_ += line;
    } else if (!ParseBlockLine(blockLine, line, offset)) {
      return kFailed;
    }
    ++blockLine;
  } else {
    // Content lines before the first frame-number line are the header.
    seenData_ = true;
    if (findingsOn_ && line == ":radians") Note(kRadians, offset);
  }
  return blockLine;
}

// A frame-number line closes the block before it; the numbers themselves
// are not used, frames count in file order.
inline bool AmcReader::CloseBlock(LineReader& reader, std::uint64_t frameLineOffset,
                                  std::size_t& blockLine) {
  if (blockLine == 0 && !EndBlock(blockLine, frameLineOffset)) [[unlikely]]
    return false;
  ++model_.frameCount;
  blockLine = 0;
  blockOffset_ = frameLineOffset;
  frameLineHasCr_ = false;  // a plain frame-number line holds none
  if (model_.frameCount == 1) {
    const std::uint64_t size = reader.FileSize();
    ReserveFrames(
        static_cast<std::size_t>(frameLineOffset - firstFrameOffset_),
        static_cast<std::size_t>(size > firstFrameOffset_ ? size - firstFrameOffset_ : 0));
  }
  if (framesRead_ && model_.frameCount % framesPerCall_ == 0 && !framesRead_(model_.frameCount))
      [[unlikely]] {
    return false;
  }
  if (status_) {
    std::string text = "Parsing " + source_.path + ", frame ";
    AppendInt(text, model_.frameCount);
    ShowStatus(text);
  }
  if (progress_ && !ReportProgress(ProgressStage::kMotion, model_.frameCount, 0)) return false;
  return true;
}

bool AmcReader::EndBlock(std::size_t lines, std::uint64_t offset) {
  if (lines == 0 && model_.root != nullptr) {
    std::string what = offset == kNoLine
                           ? "the frame block is empty: the file ends after its frame-number line"
                           : "the frame block is empty: the next frame-number line follows it";
    if (frameLineHasCr_) what += " (a lone CR is no line end)";
    return Fail(site::kAmcFrameCount, blockOffset_, what);
  }
  return !options_.tolerant || ReadHeldBlock();
}

void AmcReader::ReserveFrames(std::size_t firstBlockBytes, std::size_t motionBytes) {
  // Estimate the frames from the size of the first block, with a margin so
  // that the tables need not grow (growing copies them) when later blocks
  // are a little shorter. The pages of a large allocation are only taken
  // when touched, so the margin costs little memory.
  if (firstBlockBytes == 0) return;
  // Frames handed on as they are read need room for one call's frames.
  const std::size_t frames =
      framesRead_ ? static_cast<std::size_t>(framesPerCall_) : motionBytes / firstBlockBytes + 1;
  const std::size_t records = frames + frames / 8 + 16;
  std::vector<FrameTable*> tables;
  if (model_.root != nullptr) tables.push_back(&model_.root->frames);
  for (auto& [name, bone] : model_.bones) tables.push_back(&bone->frames);
  std::size_t frameValues = 0;
  for (const FrameTable* table : tables) frameValues += static_cast<std::size_t>(table->Width());
  const std::size_t values = records * frameValues;
  // All tables in one block laid out frame by frame, which takes large
  // pages (one allocation per table would fault page by page) and is
  // filled front to back, so that the margin at its end is never touched,
  // when the motion can fill it: a value
  // takes at least two characters of text ("0 ") and eight bytes in a
  // table, so real tables need at most four times the motion's bytes, and a
  // little more with the margin. A first block of a few characters can
  // promise far more frames than that; those tables are reserved one by one.
  if (values == 0) return;
  const std::size_t bound = 4 * motionBytes + motionBytes / 2 + (std::size_t{1} << 20);
  if (values > bound / sizeof(double)) {
    for (FrameTable* table : tables) table->Reserve(records);
    return;
  }
  const std::shared_ptr<double[]> block(new double[values]);
  AdviseLargePages(block.get(), values * sizeof(double));
  double* slice = block.get();
  for (FrameTable* table : tables) {
    table->MoveInto(block, slice, records, frameValues);
    slice += table->Width();
  }
}

Bone* AmcReader::BlockBone(std::size_t line, std::string_view name) {
  // The first line of a block is the root's, whatever name it carries.
  if (line == 0) return model_.root.get();
  // Blocks list their bones in the same order, so the entry that this line
  // of the last block found is tried before the lookup; its key is the name
  // compared, so the bone found is always FindBone's.
  if (blockBones_.size() <= line) blockBones_.resize(line + 1);
  BlockBoneGuess& guess = blockBones_[line];
  if (guess.key == nullptr || *guess.key != name) {
    const auto it = model_.bones.find(name);
    if (it == model_.bones.end()) return nullptr;
    guess = BlockBoneGuess{&it->first, it->second.get()};
    const std::string& key = it->first;
    // Only a bone whose table holds one value per channel is read the
    // plain way, so a guess matches no text for any other.
    const Bone& found = *it->second;
    const bool plain = !key.empty() && key.size() <= 16 &&
                       std::all_of(key.begin(), key.end(), IsPlainNameChar) &&
                       found.frames.Width() == found.dofCount;
    if (plain) {
      guess.plainLength = key.size();
      char padded[16] = {};
      std::memcpy(padded, key.data(), key.size());
      guess.words[0] = LoadWord(padded);
      guess.words[1] = LoadWord(padded + 8);
      std::memset(padded, 0, sizeof padded);
      std::memset(padded, 0xff, key.size());
      guess.masks[0] = LoadWord(padded);
      guess.masks[1] = LoadWord(padded + 8);
    }
  }
  return guess.bone;
}

bool AmcReader::ParseBlockLine(std::size_t line, std::string_view text, std::uint64_t offset) {
  std::string_view rest = text;
  const std::string_view boneName = NextToken(rest, ' ');
  Bone* const bone = BlockBone(line, boneName);
  if (bone == nullptr) {
    if (boneName == "root") return RootAgain(offset);
    return UnknownBone(boneName, offset);
  }
  return ReadValues(*bone, boneName, rest, line, offset);
}

bool AmcReader::ReadValues(Bone& bone, std::string_view name, std::string_view rest,
                           std::size_t line, std::uint64_t offset) {
  std::vector<double>& values = lineValues_;
  ParseNumbers(rest, values, ' ');
  if (findingsOn_) CheckNumberText(rest, offset);
  const auto allZero = [&] {
    return std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; });
  };
  // A line with the wrong number of values is that error, whatever the
  // values are; only a line that is otherwise right is checked for them.
  if (static_cast<int>(values.size()) != bone.dofCount) {
    if (options_.tolerant && bone.dofCount == 0 && allZero()) {
      Note(kZeroValuesDropped, offset);
      return true;
    }
    return WrongCount(bone, name, values, line, offset);
  }
  for (const double value : values) {
    // Beyond the double range: the BVH file would read "inf".
    if (!std::isfinite(value)) return OutOfRange(bone, rest, offset);
  }
  bone.frames.Append(values);
  return true;
}

bool AmcReader::ReadHeldBlock() {
  std::vector<std::string_view> names;
  names.reserve(blockLines_.size());
  for (const HeldLine& held : blockLines_) {
    names.push_back(FirstToken(std::string_view(blockText_).substr(held.start, held.size)));
  }
  const std::size_t rootLine = RootLine(names, true);
  if (rootLine != 0) Note(kRootNotFirst, blockLines_[rootLine].offset);
  bool read = true;
  for (std::size_t i = 0; i < blockLines_.size() && read; ++i) {
    std::string_view rest =
        std::string_view(blockText_).substr(blockLines_[i].start, blockLines_[i].size);
    const std::string_view name = NextToken(rest, ' ');
    const std::uint64_t offset = blockLines_[i].offset;
    Bone* bone = i == rootLine ? model_.root.get() : nullptr;
    if (i != rootLine) {
      const auto it = model_.bones.find(name);
      if (it != model_.bones.end()) bone = it->second.get();
    }
    if (bone == nullptr && name == "root") {
      const int first = reader_->LineOf(blockLines_[rootLine].offset);
      std::string what = "the root is given twice in the frame block (first at line ";
      AppendInt(what, first);
      read = Fail(site::kAmcFormat, offset, what + ")", "root");
    } else if (bone == nullptr) {
      read = UnknownBone(name, offset);
    } else {
      read = ReadValues(*bone, name, rest, i, offset);
    }
  }
  blockLines_.clear();
  blockText_.clear();
  return read;
}

// Inlined into ReadAmc, its only caller, which saves a call and the
// set-up of its registers and constants for every line.
[[gnu::always_inline]] inline std::size_t AmcReader::ReadPlainBoneLine(const char* text,
                                                                       std::size_t line) {
  const char* p = text;
  Bone* bone = nullptr;
  // The name the same line of the last block had, if the text starts with
  // it, else the name as far as it goes. (Text that goes on with more name
  // characters is no plain line: a blank or the line end must follow.)
  const BlockBoneGuess* const guess = line < blockBones_.size() ? &blockBones_[line] : nullptr;
  if (guess != nullptr && (LoadWord(text) & guess->masks[0]) == guess->words[0] &&
      (LoadWord(text + 8) & guess->masks[1]) == guess->words[1]) {
    bone = guess->bone;  // whose table holds its channels
    p += guess->plainLength;
  } else {
    while (IsPlainNameChar(*p)) ++p;
    if (p == text) return 0;
    bone = BlockBone(line, {text, static_cast<std::size_t>(p - text)});
    if (bone == nullptr || bone->frames.Width() != bone->dofCount) return 0;
  }
  // The values go straight into the table; a line that turns out not to be
  // plain, or to hold too few or too many of them, takes its record back.
  FrameTable& table = bone->frames;
  double* value = table.AddRecord();
  for (int n = bone->dofCount; n > 0 && p != nullptr; --n) {
    p = *p == ' ' ? ReadPlainNumber(p + 1, *value++) : nullptr;
  }
  const std::size_t taken =
      p == nullptr ? 0 : PlainLineEnd(text, static_cast<std::size_t>(p - text));
  if (taken == 0) table.RemoveLastRecord();
  return taken;
}

bool AmcReader::Fail(MessageSite where, std::uint64_t offset, std::string_view what,
                     std::string_view bone, bool tolerable, int frame) {
  if (frame < 0) frame = frameLineSeen_ ? model_.frameCount + 1 : 0;
  const int line = offset == kNoLine ? 0 : reader_->LineOf(offset);
  std::string detail = "Invalid AMC format: ";
  detail += source_.path.empty() ? std::string("the motion file") : source_.path;
  if (line > 0) {
    detail += ", line ";
    AppendInt(detail, line);
  }
  if (frame > 0) {
    detail += ", frame ";
    AppendInt(detail, frame);
  }
  detail += ": ";
  detail += what;
  const bool tolerantReads = tolerable && TolerantReads();
  return ReportError(kFormatError, std::move(detail), where,
                     {.file = source_.path,
                      .line = line,
                      .frame = frame,
                      .bone = bone,
                      .tolerantReads = tolerantReads});
}

bool AmcReader::WrongCount(const Bone& bone, std::string_view name, std::span<const double> values,
                           std::size_t line, std::uint64_t offset) {
  const std::string given = Values(values.size());
  // The first line of a block is the root's; one that names another bone of
  // the skeleton is that bone's, out of place.
  if (bone.isRoot && line == 0 && name != "root" && model_.bones.count(name) != 0) {
    if (options_.tolerant) {
      std::string what =
          "the frame block has no line for the root, and its first line gives bone " +
          std::string(name) + " " + given + " where the root has ";
      AppendInt(what, bone.dofCount);
      return Fail(site::kAmcValueCount, offset, what, name);
    }
    return Fail(
        site::kAmcValueCount, offset,
        "the frame block starts with bone " + std::string(name) + ", but the root must come first",
        name, true);
  }
  if (bone.dofCount == 0) {
    const bool allZero =
        std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; });
    return Fail(site::kAmcValueCount, offset,
                Named(bone) + " has no degrees of freedom, but the line gives it " + given +
                    (options_.tolerant ? ", not all zero" : ""),
                PlaceName(bone), allZero);
  }
  std::string what = Named(bone) + " has ";
  AppendInt(what, bone.dofCount);
  what += bone.dofCount == 1 ? " channel (" : " channels (";
  for (std::size_t i = 0; i < bone.dofs.size(); ++i) {
    if (i > 0) what += ' ';
    what += ChannelName(bone.dofs[i]);
  }
  what += "), but the line gives it " + given;
  return Fail(site::kAmcValueCount, offset, what, PlaceName(bone));
}

bool AmcReader::OutOfRange(const Bone& bone, std::string_view rest, std::uint64_t offset) {
  std::string_view token;
  for (std::string_view r = rest; !(token = NextToken(r, ' ')).empty();) {
    if (!ParseLeadingDouble(token.data(), token.data() + token.size()).finite) break;
  }
  return Fail(site::kAmcOutOfRange, offset,
              Named(bone) + " has a value beyond the double range: " + std::string(token),
              PlaceName(bone));
}

bool AmcReader::UnknownBone(std::string_view name, std::uint64_t offset) {
  // A number that is no frame number (0, -4) reads as a bone name.
  const char first = name.front();
  if (IsDigit(first) || first == '+' || first == '-' || first == '.') {
    return Fail(site::kAmcFormat, offset,
                "the line starts with " + std::string(name) +
                    ", which is no bone of the skeleton and no frame number (1 or more)",
                name);
  }
  return Fail(site::kAmcFormat, offset,
              "the line names bone " + std::string(name) + ", which the skeleton does not have",
              name);
}

bool AmcReader::RootAgain(std::uint64_t offset) {
  // By the fixed rules the first line of the block is the root's: find out
  // what it was.
  const int frame = model_.frameCount + 1;
  std::optional<ScanLine> first;
  Rescan([&](const ScanBlock& block) {
    if (block.frame < frame) return true;
    if (block.frame == frame && !block.lines.empty()) first = block.lines.front();
    return false;
  });
  if (first && model_.bones.count(first->name) != 0) {
    return Fail(
        site::kAmcFormat, first->offset,
        "the frame block starts with bone " + first->name + ", but the root must come first",
        first->name, true);
  }
  std::string what;
  if (first && first->name == "root") {
    what = "the root is given twice in the frame block (first at line ";
    AppendInt(what, reader_->LineOf(first->offset));
    what += ")";
  } else {
    what = "the line gives the root again, but the first line of a frame block";
    if (first) {
      what += " (line ";
      AppendInt(what, reader_->LineOf(first->offset));
      what += ", " + first->name + ")";
    }
    what += " is the root's";
  }
  return Fail(site::kAmcFormat, offset, what, "root", true);
}

void AmcReader::Note(Finding kind, std::uint64_t offset) {
  const unsigned bit = 1u << kind;
  const int line = (noted_ & bit) != 0 ? 0 : reader_->LineOf(offset);
  noted_ |= bit;
  const std::string_view text = kFindingTexts[kind];
  if (kind == kRootNotFirst || kind == kZeroValuesDropped) {
    findings_->Leniency(text, line);
  } else {
    findings_->Suspicious(text, line);
  }
}

void AmcReader::CheckNumberText(std::string_view rest, std::uint64_t offset) {
  for (std::string_view token; !(token = NextToken(rest, ' ')).empty();) {
    const char* const end = token.data() + token.size();
    const NumberParse number = ParseLeadingDouble(token.data(), end);
    if (number.found && number.end == end) continue;
    Note(number.found && *number.end == ',' ? kDecimalComma : kNoNumber, offset);
  }
}

void AmcReader::CheckRotations() {
  // One pass over the tables; the first frame with such a value is read
  // again to find its line.
  int count = 0;
  int firstFrame = model_.frameCount;
  const auto beyond = [](double v) { return v > 360.0 || v < -360.0; };
  const auto scan = [&](const Bone& bone) {
    for (std::size_t d = 0; d < bone.dofs.size(); ++d) {
      if (!IsRotation(bone.dofs[d]) || static_cast<int>(d) >= bone.frames.Width()) continue;
      for (int f = bone.frames.FirstHeld(); f < bone.frames.Count(); ++f) {
        if (!beyond(bone.frames.Record(f)[d])) continue;
        ++count;
        firstFrame = std::min(firstFrame, f);
      }
    }
  };
  if (model_.root != nullptr) scan(*model_.root);
  for (const auto& [name, bone] : model_.bones) scan(*bone);
  if (count == 0) return;
  std::uint64_t offset = kNoLine;
  Rescan([&](const ScanBlock& block) {
    if (block.frame <= firstFrame) return true;
    for (const ScanLine& line : block.lines) {
      if (line.bone == nullptr || line.bone->frames.Count() <= firstFrame) continue;
      const auto record = line.bone->frames.Record(firstFrame);
      for (std::size_t d = 0; d < record.size() && d < line.bone->dofs.size(); ++d) {
        if (IsRotation(line.bone->dofs[d]) && beyond(record[d])) {
          offset = line.offset;
          return false;
        }
      }
    }
    return false;
  });
  findings_->Suspicious(kFindingTexts[kBigRotation],
                        offset == kNoLine ? 0 : reader_->LineOf(offset));
  for (int i = 1; i < count; ++i) findings_->Suspicious(kFindingTexts[kBigRotation], 0);
}

bool AmcReader::OpenAgain(LineReader& reader) const {
  if (source_.fromText) {
    reader.OpenText(source_.text, source_.chunkBytes);
    return true;
  }
  std::vector<Diagnostic> quiet;
  const ScopedDiagnostics collect(quiet);
  return reader.Open(source_.path, source_.chunkBytes);
}

template <typename Visit>
void AmcReader::Rescan(Visit visit) {
  LineReader reader;
  if (!OpenAgain(reader)) return;
  ScanBlock block;
  const auto visitBlock = [&] {
    std::vector<std::string_view> names;
    for (const ScanLine& line : block.lines) names.push_back(line.name);
    const std::size_t rootLine = RootLine(names, options_.tolerant);
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
      ScanLine& line = block.lines[i];
      const auto it = model_.bones.find(line.name);
      line.bone = i == rootLine ? model_.root.get()
                                : (it == model_.bones.end() ? nullptr : it->second.get());
    }
    return visit(static_cast<const ScanBlock&>(block));
  };
  for (std::span<char> raw;;) {
    const std::uint64_t offset = reader.Offset();
    if (!reader.Next(raw)) break;
    const std::string_view line = NormaliseLine(raw);
    if (!IsDataLine(line)) continue;
    if (IsFrameLine(line)) {
      if (block.frame > 0 && !visitBlock()) return;
      block.frame += 1;
      block.offset = offset;
      block.lines.clear();
    } else if (block.frame > 0) {
      block.lines.push_back({offset, std::string(FirstToken(line)), nullptr});
    }
  }
  if (block.frame > 0) visitBlock();
}

bool AmcReader::TolerantReads() {
  if (options_.tolerant) return false;
  std::vector<Diagnostic> quiet;
  const ScopedDiagnostics collect(quiet);
  const ScopedStatusSink silent{StatusSink{}};
  LineReader reader;
  if (!OpenAgain(reader)) return false;
  if (model_.root != nullptr) model_.root->frames.Clear();
  for (const auto& [name, bone] : model_.bones) bone->frames.Clear();
  AmcReader tolerant(model_, ReadOptions{.tolerant = true, .warn = false}, source_);
  return tolerant.ReadFrom(reader, false);
}

bool AmcReader::CheckFrameCounts() {
  if (model_.root == nullptr) return true;
  // The BVH file needs a record in every frame for every bone it writes.
  const Bone* failing = nullptr;
  WalkBones(*model_.root, [&](const Bone& bone, int) {
    if ((bone.dofCount == 0 && !bone.isRoot) || bone.frames.Count() == model_.frameCount)
      return true;
    failing = &bone;
    return false;
  });
  if (failing == nullptr) return true;
  const std::string_view name = PlaceName(*failing);
  bool reported = false;
  Rescan([&](const ScanBlock& block) {
    const ScanLine* first = nullptr;
    for (const ScanLine& line : block.lines) {
      if (line.bone != failing) continue;
      if (first != nullptr) {
        std::string what = Named(*failing) + " is given twice in the frame block (first at line ";
        AppendInt(what, reader_->LineOf(first->offset));
        Fail(site::kAmcFrameCount, line.offset, what + ")", name, false, block.frame);
        reported = true;
        return false;
      }
      first = &line;
    }
    if (first == nullptr) {
      Fail(
          site::kAmcFrameCount, block.offset,
          "the frame block has no line for " + Named(*failing) + ", which needs one in every frame",
          name, false, block.frame);
      reported = true;
      return false;
    }
    return true;
  });
  if (reported) return false;
  std::string what = Named(*failing) + " has values in ";
  AppendInt(what, failing->frames.Count());
  what += " of ";
  AppendInt(what, model_.frameCount);
  return Fail(site::kAmcFrameCount, kNoLine, what + " frames", name, false, 0);
}

}  // namespace

std::optional<int> LastFrameNumber(const std::string& path, std::size_t tailBytes) {
  std::string tail;
  std::uint64_t start = 0;
  if (!ReadFileTail(path, tailBytes, tail, start)) return {};
  // Lines from the last one back; the first line of a tail that starts
  // inside the file may be the end of a longer one, so it is never taken.
  std::size_t end = tail.size();
  while (end > 0) {
    const std::size_t feed = tail.rfind('\n', end - 1);
    const std::size_t begin = feed == std::string::npos ? 0 : feed + 1;
    if (begin == 0 && start != 0) break;
    std::span<char> raw(tail.data() + begin, end - begin);
    const std::string_view line = NormaliseLine(raw);
    if (IsDataLine(line) && IsFrameLine(line)) return ParseInt(line);
    if (begin == 0) break;
    end = begin - 1;
  }
  return {};
}

bool ReadAmc(const std::string& path, MocapModel& model, const AmcReadOptions& options) {
  AmcReader amc(model, options.read,
                {.path = path, .text = {}, .fromText = false, .chunkBytes = options.chunkBytes});
  if (options.framesRead) amc.HandOver(options.framesRead, options.framesPerCall);
  return amc.Read(options.plainLines);
}

bool ReadAmcText(std::string_view text, const std::string& name, MocapModel& model,
                 const AmcReadOptions& options) {
  LineReader reader;
  reader.OpenText(text, options.chunkBytes);
  AmcReader amc(model, options.read,
                {.path = name, .text = text, .fromText = true, .chunkBytes = options.chunkBytes});
  if (options.framesRead) amc.HandOver(options.framesRead, options.framesPerCall);
  return amc.ReadFrom(reader, options.plainLines);
}

}  // namespace pellwick
