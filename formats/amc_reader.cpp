// The motion reader's hot unit: the block loop, the plain-line fast path
// and the dispatch of every other line (amc_reader_state.h describes the
// reader as a whole), and the entry points of amc_reader.h.
//
// Most lines of a motion are plain: a lower-case bone name, one blank
// before each number, numbers of the form "-12.345", and a line end right
// after the last one. ReadPlainBoneLine reads exactly those directly from
// the window, where normalisation would change nothing; every other line,
// and any plain line that turns out wrong (unknown bone, wrong number of
// values), goes the general way, which reports what is wrong with it.
//
// The fast path is compiled here with everything it inlines: keep what it
// calls for every line in this unit.
#include "formats/amc_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/amc_reader_state.h"
#include "formats/line_normalise.h"
#include "formats/read_options.h"
#include "model/mocap_model.h"
#include "support/detail/number_words.h"
#include "support/line_reader.h"
#include "support/message_sites.h"
#include "support/number_read.h"
#include "support/number_write.h"
#include "support/progress.h"
#include "support/status.h"
#include "support/text_file.h"

namespace pellwick::amc_detail {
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

}  // namespace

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

// Inlined into ReadFrom, its only caller, and CloseBlock into both its
// callers here: the compiler did so by itself while the reader was local to
// one unit, and the loop's code stays as it was.
[[gnu::always_inline]] inline bool AmcReader::ReadBlocks(LineReader& reader, bool plainLines) {
  status_ = StatusSinkInstalled();
  // A reader that hands the frames over reports the progress itself.
  progress_ = ProgressSinkInstalled() && !framesRead_;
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
          if (taken != 0 && !CloseBlock(reader, offset, blockLine, {text, taken})) return false;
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
  if (!frameLineSeen_) return NoFrameLineFailure();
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
    if (frameLineSeen_ && !CloseBlock(reader, offset, blockLine, line)) return kFailed;
    // A frame-number line that holds a CR (not at its end) may be a whole
    // file with lone CRs for line ends.
    frameLineHasCr_ = line.find('\r') != std::string_view::npos;
    if (!frameLineSeen_ && headerBoneOffset_ != kNoLine) {
      HeaderBoneFailure();
      return kFailed;
    }
    if (!frameLineSeen_) firstFrameOffset_ = blockOffset_ = offset;
    frameLineSeen_ = true;
  } else {
    if (!frameLineSeen_) {
      // Content lines before the first frame-number line are the header;
      // one may open the tolerant reading's frame numbered 0 and be its
      // first line.
      seenData_ = true;
      if (findingsOn_ && line == ":radians") Note(kRadians, offset);
      const HeaderLine header = ReadHeaderLine(line, offset);
      if (header == HeaderLine::kRefused) return kFailed;
      if (header == HeaderLine::kHeader) return blockLine;
    }
    if (options_.tolerant) {
      blockLines_.push_back({offset, blockText_.size(), line.size()});
      blockText_ += line;
    } else if (!ParseBlockLine(blockLine, line, offset)) {
      return kFailed;
    }
    ++blockLine;
  }
  return blockLine;
}

// A frame-number line closes the block before it; the numbers themselves
// are not used, frames count in file order.
[[gnu::always_inline]] inline bool AmcReader::CloseBlock(LineReader& reader,
                                                         std::uint64_t frameLineOffset,
                                                         std::size_t& blockLine,
                                                         std::string_view frameLine) {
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
  if (framesRead_ && model_.frameCount % framesPerCall_ == 0) [[unlikely]] {
    const std::uint64_t size = reader.FileSize();
    const MotionTextRead text{frameLineOffset - firstFrameOffset_,
                              size > frameLineOffset ? size - frameLineOffset : 0,
                              ParseInt(frameLine)};
    if (!framesRead_(model_.frameCount, text)) return false;
  }
  if (status_) {
    std::string text = "Parsing " + source_.path + ", frame ";
    AppendInt(text, model_.frameCount);
    ShowStatus(text);
  }
  if (progress_ && !ReportProgress(ProgressStage::kMotion, model_.frameCount, 0)) return false;
  return true;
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

}  // namespace pellwick::amc_detail

namespace pellwick {

using amc_detail::AmcReader;
using amc_detail::IsFrameLine;

namespace {

// The number on the last frame-number line of tail, which starts at
// offset `start` of its text.
std::optional<int> LastFrameNumberIn(std::string& tail, std::uint64_t start) {
  // Lines from the last one back; the first line of a tail that starts
  // inside the text may be the end of a longer one, so it is never taken.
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

}  // namespace

std::optional<int> LastFrameNumber(const std::string& path, std::size_t tailBytes) {
  std::string tail;
  std::uint64_t start = 0;
  if (!ReadFileTail(path, tailBytes, tail, start)) return {};
  return LastFrameNumberIn(tail, start);
}

std::optional<int> LastFrameNumberOfText(std::string_view text, std::size_t tailBytes) {
  const std::size_t start = text.size() - std::min(text.size(), tailBytes);
  std::string tail(text.substr(start));
  return LastFrameNumberIn(tail, start);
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
