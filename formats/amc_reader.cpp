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
#include "formats/amc_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "formats/line_normalise.h"
#include "formats/read_options.h"
#include "model/bone_walk.h"
#include "model/mocap_model.h"
#include "support/detail/number_words.h"
#include "support/diagnostics.h"
#include "support/error_report.h"
#include "support/line_reader.h"
#include "support/memory_advice.h"
#include "support/number_read.h"
#include "support/number_write.h"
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

// Reads one motion file into one model: a frame-number line closes the
// block before it, every other content line is the next line of the open
// block. Holds what the fast path remembers from block to block.
class AmcReader {
 public:
  AmcReader(MocapModel& model, const ReadOptions& options) : model_(model), options_(options) {}
  bool Read(const std::string& path, std::size_t chunkBytes, bool plainLines);
  // Reads what reader gives; path names the file in messages and statuses.
  bool ReadFrom(LineReader& reader, const std::string& path, bool plainLines);

 private:
  bool ReadBlocks(LineReader& reader, const std::string& path, bool plainLines);

  // Checks that the root and every reached bone with degrees of freedom
  // hold one record per frame.
  bool CheckFrameCounts() const;
  // Reports a motion value beyond the double range.
  bool OutOfRange(const Bone& bone) const;
  // Reserves the frame tables for the frames a motion text of motionBytes
  // holds when its first block takes firstBlockBytes.
  void ReserveFrames(std::size_t firstBlockBytes, std::size_t motionBytes);
  // The bone that line `line` (from 0) of a frame block names; null when
  // there is none.
  Bone* BlockBone(std::size_t line, std::string_view name);
  // Appends the values of one normalised block line to its bone's table;
  // false after reporting what is wrong with it.
  bool ParseBlockLine(std::size_t line, std::string_view text);
  // Reads a plain block line straight from the file text at text, which
  // LineReader::Ahead gave (a NUL follows it, and its padding may be read);
  // returns the characters its piece takes, or 0 (and changes no table)
  // when the line is not plain or not right.
  std::size_t ReadPlainBoneLine(const char* text, std::size_t line);
  // Appends one frame record when values holds exactly the bone's dofCount
  // numbers; otherwise reports "Invalid AMC format" and returns false.
  bool AppendValues(Bone& bone, std::span<const double> values) const;
  // Reports a motion failure that points into this file, in the frame
  // being read (or none before the first frame line), at a bone.
  bool Fail(std::string detail, MessageSite where, std::string_view bone = {}) const {
    return ReportError(
        kFormatError, std::move(detail), where,
        {.file = amcPath_, .frame = frameLineSeen_ ? model_.frameCount + 1 : 0, .bone = bone});
  }
  bool AmcError(std::string_view bone = {}) const {
    return Fail("Invalid AMC format", site::kAmcFormat, bone);
  }

  MocapModel& model_;
  ReadOptions options_;
  // What the read found besides errors; made for each file read.
  std::optional<ReadFindings> findings_;
  std::string amcPath_;         // the motion file being read
  bool frameLineSeen_ = false;  // a frame-number line has been read
  // The entry of `bones` (key and bone) that a line of the last frame block
  // named: the first guess for the same line of the next block.
  struct BlockBoneGuess {
    const std::string* key = nullptr;
    Bone* bone = nullptr;
    // For a key of 1 to 16 plain name characters, its length and its
    // characters as two zero-padded words with their masks, so that a plain
    // line is matched with a few word compares; 0 otherwise.
    std::size_t plainLength = 0;
    std::uint64_t words[2] = {0, 0};
    std::uint64_t masks[2] = {0, 0};
  };
  std::vector<BlockBoneGuess> blockBones_;
  std::vector<double> lineValues_;  // the numbers of one general motion line
};

bool AmcReader::Read(const std::string& path, std::size_t chunkBytes, bool plainLines) {
  LineReader reader;
  if (!reader.Open(path, chunkBytes)) return false;
  return ReadFrom(reader, path, plainLines);
}

bool AmcReader::ReadFrom(LineReader& reader, const std::string& path, bool plainLines) {
  findings_.emplace(path, options_);
  const bool read = ReadBlocks(reader, path, plainLines);
  findings_->Finish();
  return read;
}

bool AmcReader::ReadBlocks(LineReader& reader, const std::string& path, bool plainLines) {
  const bool status = StatusSinkInstalled();
  amcPath_ = path;
  model_.frameCount = 0;
  blockBones_.clear();
  bool seenFrameLine = false;
  std::uint64_t firstFrameOffset = 0;
  std::size_t blockLine = 0;  // the lines of the open block so far
  // A frame-number line closes the block before it; the numbers themselves
  // are not used, frames count in file order.
  const auto closeBlock = [&](std::uint64_t frameLineOffset) {
    ++model_.frameCount;
    blockLine = 0;
    if (model_.frameCount == 1) {
      const std::uint64_t size = reader.FileSize();
      ReserveFrames(
          static_cast<std::size_t>(frameLineOffset - firstFrameOffset),
          static_cast<std::size_t>(size > firstFrameOffset ? size - firstFrameOffset : 0));
    }
    if (status) {
      std::string text = "Parsing " + path + ", frame ";
      AppendInt(text, model_.frameCount);
      ShowStatus(text);
    }
  };
  for (std::span<char> ahead; reader.Ahead(ahead) && !ahead.empty();) {
    const std::uint64_t offset = reader.Offset();
    if (seenFrameLine && plainLines) {
      const char* const text = ahead.data();
      const char first = text[0];
      std::size_t taken = 0;
      if (IsDigit(first)) {
        taken = PlainFrameLine(text);
        if (taken != 0) closeBlock(offset);
      } else if (first != '#' && first != '+') {
        // A line that starts with "-" is never a frame-number line.
        taken = ReadPlainBoneLine(text, blockLine);
        if (taken != 0) ++blockLine;
      }
      if (taken != 0) {
        reader.Skip(taken);
        continue;
      }
    }
    std::span<char> raw;
    reader.Next(raw);  // there is text ahead, so there is an entry
    const std::string_view line = NormaliseLine(raw);
    if (!IsDataLine(line)) continue;
    // Only a line that starts with a digit or sign can be a frame number.
    const char first = line.front();
    const bool mayBeNumber = IsDigit(first) || first == '+' || first == '-';
    if (mayBeNumber && ParseInt(line) > 0) {
      if (seenFrameLine) closeBlock(offset);
      if (!seenFrameLine) firstFrameOffset = offset;
      seenFrameLine = true;
      frameLineSeen_ = true;
    } else if (seenFrameLine) {
      if (!ParseBlockLine(blockLine, line)) return false;
      ++blockLine;
    }
    // Content lines before the first frame-number line are the header.
  }
  if (reader.Failed()) return false;
  if (!seenFrameLine) return AmcError();
  // The end of the file closes the last block.
  ++model_.frameCount;
  return CheckFrameCounts();
}

void AmcReader::ReserveFrames(std::size_t firstBlockBytes, std::size_t motionBytes) {
  // Estimate the frames from the size of the first block, with a margin so
  // that the tables need not grow (growing copies them) when later blocks
  // are a little shorter. The pages of a large allocation are only taken
  // when touched, so the margin costs little memory.
  if (firstBlockBytes == 0) return;
  const std::size_t frames = motionBytes / firstBlockBytes + 1;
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
    const bool plain =
        !key.empty() && key.size() <= 16 && std::all_of(key.begin(), key.end(), IsPlainNameChar);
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

bool AmcReader::ParseBlockLine(std::size_t line, std::string_view text) {
  std::vector<double>& values = lineValues_;
  std::string_view rest = text;
  const std::string_view boneName = NextToken(rest, ' ');
  Bone* const bone = BlockBone(line, boneName);
  if (bone == nullptr) return AmcError(boneName);
  ParseNumbers(rest, values, ' ');
  // A line with the wrong number of values is that error, whatever the
  // values are; only a line that is otherwise right is checked for them.
  if (static_cast<int>(values.size()) != bone->dofCount) return AppendValues(*bone, values);
  for (const double value : values) {
    // Beyond the double range: the BVH file would read "inf".
    if (!std::isfinite(value)) return OutOfRange(*bone);
  }
  return AppendValues(*bone, values);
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
  if (line != 0 && guess != nullptr && guess->plainLength != 0 &&
      (LoadWord(text) & guess->masks[0]) == guess->words[0] &&
      (LoadWord(text + 8) & guess->masks[1]) == guess->words[1]) {
    bone = guess->bone;
    p += guess->plainLength;
  } else {
    while (IsPlainNameChar(*p)) ++p;
    if (p == text) return 0;
    bone = BlockBone(line, {text, static_cast<std::size_t>(p - text)});
  }
  if (bone == nullptr || bone->frames.Width() != bone->dofCount) return 0;
  // The values go straight into the table; a line that turns out not to be
  // plain, or to hold too few or too many of them, takes its record back.
  FrameTable& table = bone->frames;
  double* const values = table.AddRecord();
  for (int i = 0; i < bone->dofCount && p != nullptr; ++i) {
    p = *p == ' ' ? ReadPlainNumber(p + 1, values[i]) : nullptr;
  }
  const std::size_t taken =
      p == nullptr ? 0 : PlainLineEnd(text, static_cast<std::size_t>(p - text));
  if (taken == 0) table.RemoveLastRecord();
  return taken;
}

bool AmcReader::OutOfRange(const Bone& bone) const {
  std::string detail = "Invalid AMC format: number out of range in ";
  detail += amcPath_.empty() ? std::string("the motion file") : amcPath_;
  detail += " (frame ";
  AppendInt(detail, model_.frameCount + 1);
  detail += ", bone " + (bone.isRoot ? std::string("root") : bone.name) + ")";
  return Fail(detail, site::kAmcOutOfRange, bone.isRoot ? std::string_view("root") : bone.name);
}

bool AmcReader::CheckFrameCounts() const {
  if (model_.root == nullptr) return true;
  // The BVH file needs a record in every frame for every bone it writes.
  return WalkBones(*model_.root, [&](const Bone& bone, int) {
    if ((bone.dofCount == 0 && !bone.isRoot) || bone.frames.Count() == model_.frameCount)
      return true;
    std::string detail = "Invalid AMC format: bone " + bone.name + " has values in ";
    AppendInt(detail, bone.frames.Count());
    detail += " of ";
    AppendInt(detail, model_.frameCount);
    detail += " frames";
    return ReportError(kFormatError, detail, site::kAmcFrameCount,
                       {.file = amcPath_, .bone = bone.name});
  });
}

bool AmcReader::AppendValues(Bone& bone, std::span<const double> values) const {
  if (static_cast<int>(values.size()) != bone.dofCount) {
    return Fail("Invalid AMC format", site::kAmcValueCount,
                bone.isRoot ? std::string_view("root") : bone.name);
  }
  bone.frames.Append(values);
  return true;
}

}  // namespace

bool ReadAmc(const std::string& path, MocapModel& model, const AmcReadOptions& options) {
  return AmcReader(model, options.read).Read(path, options.chunkBytes, options.plainLines);
}

bool ReadAmcText(std::string_view text, const std::string& name, MocapModel& model,
                 const AmcReadOptions& options) {
  LineReader reader;
  reader.OpenText(text, options.chunkBytes);
  return AmcReader(model, options.read).ReadFrom(reader, name, options.plainLines);
}

}  // namespace pellwick
