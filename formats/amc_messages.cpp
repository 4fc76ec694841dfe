// The motion reader's failure messages: the file, the line, the frame and
// the bone, with what is wrong; those that need more than the line at hand
// read the file again (amc_rescan.cpp). Also the check at the end of a read
// that every bone has a record in every frame (amc_reader_state.h).
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/amc_reader_state.h"
#include "formats/line_normalise.h"
#include "model/bone_walk.h"
#include "support/detail/number_words.h"
#include "support/diagnostics.h"
#include "support/error_codes.h"
#include "support/number_read.h"
#include "support/number_write.h"
#include "support/tokens.h"

namespace pellwick::amc_detail {
namespace {

using detail::IsDigit;

// kind is the index into kNames, so the names must follow the order of DofKind, whose values must
// stay within 0 to 7.
std::string_view ChannelName(DofKind kind) {
  static constexpr std::string_view kNames[] = {"tx", "ty", "tz", "rx", "ry", "rz", "l", "?"};
  return kNames[static_cast<std::size_t>(kind)];
}

std::string Values(std::size_t count) {
  std::string text;
  AppendInt(text, static_cast<int>(count));
  return text + (count == 1 ? " value" : " values");
}

// "bone lfemur", or "the root".
std::string Named(const Bone& bone) { return bone.isRoot ? "the root" : "bone " + bone.name; }
// The bare name for the report's bone field. It is a view into the bone, which must outlive it.
std::string_view PlaceName(const Bone& bone) {
  return bone.isRoot ? std::string_view("root") : std::string_view(bone.name);
}

}  // namespace

// Puts the message together from what is known: a line or frame of 0 is left out of the text.
// Callers pass the result on as their own.
bool AmcReader::Fail(MessageSite where, std::uint64_t offset, std::string_view what,
                     std::string_view bone, bool tolerable, int frame, bool notInSkeleton) {
  // A negative frame stands for the open block. frameCount counts the closed ones, so with 4
  // closed the message says frame 5; before the first frame-number line it is 0.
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
                      .tolerantReads = tolerantReads,
                      .boneNotInSkeleton = notInSkeleton});
}

// Tries the more telling causes first: a first line that belongs to another bone, then a bone that
// takes no values, and last the plain mismatch.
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
    // With the tolerant reading on, ReadValues has already dropped all-zero lines for such a bone,
    // so a line that arrives here holds some other value. Without it, allZero marks the failure as
    // tolerable.
    return Fail(site::kAmcValueCount, offset,
                Named(bone) + " has no degrees of freedom, but the line gives it " + given +
                    (options_.tolerant ? ", not all zero" : ""),
                PlaceName(bone), allZero);
  }
  std::string what = Named(bone) + " has ";
  AppendInt(what, bone.dofCount);
  what += bone.dofCount == 1 ? " channel (" : " channels (";
  // Lists the channels in the bone's own order, as in "bone lfemur has 3 channels (rx ry rz), but
  // the line gives it 2 values".
  for (std::size_t i = 0; i < bone.dofs.size(); ++i) {
    if (i > 0) what += ' ';
    what += ChannelName(bone.dofs[i]);
  }
  what += "), but the line gives it " + given;
  return Fail(site::kAmcValueCount, offset, what, PlaceName(bone));
}

// ReadValues knows only that some value is not finite, so the tokens are parsed again up to the
// first such one. rest must be the text those values came from; if no token matched, the message
// would name none.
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
              name, false, -1, true);
}

// A name with nothing after it gives no values, so it stays an ordinary header line.
bool AmcReader::IsHeaderBoneLine(std::string_view line) const {
  std::string_view rest = line;
  const std::string_view name = NextToken(rest, ' ');
  return !rest.empty() && (name == "root" || model_.bones.find(name) != model_.bones.end());
}

// Runs for each content line before the first frame-number line. headerNumber_ carries a lone
// number from one call to the next, and the next bone line decides what that number was.
AmcReader::HeaderLine AmcReader::ReadHeaderLine(std::string_view line, std::uint64_t offset) {
  if (!IsHeaderBoneLine(line)) {
    // A number alone (0, -1) may be the number of the frame whose lines
    // follow.
    const char first = line.front();
    const bool number = (IsDigit(first) || first == '+' || first == '-') &&
                        line.find(' ') == std::string_view::npos;
    headerNumber_ = number ? std::string(line) : std::string();
    headerNumberOffset_ = offset;
    return HeaderLine::kHeader;
  }
  if (options_.tolerant && IsZeroFrameLine(headerNumber_)) {
    // A bone line stored earlier stands before the 0 and so outside the frame it opens; it is
    // refused all the same.
    if (headerBoneOffset_ != kNoLine) {
      HeaderBoneFailure();
      return HeaderLine::kRefused;
    }
    // The 0 was the first frame's number.
    frameLineSeen_ = true;
    // The block starts at the number's line, not at the bone line at hand. CloseBlock measures the
    // first block from this offset to estimate the frames.
    firstFrameOffset_ = blockOffset_ = headerNumberOffset_;
    Note(kZeroFrame, headerNumberOffset_);
    return HeaderLine::kOpensFrame;
  }
  // Values for a bone before the first frame-number line would be dropped
  // unseen, a whole frame of them when its number is no frame number. The
  // first such line is refused at the first frame-number line: a file
  // without one is refused for that.
  if (headerBoneOffset_ != kNoLine) return HeaderLine::kHeader;
  // Kept until HeaderBoneFailure reports it. The text is built now because a later header line may
  // replace headerNumber_.
  headerBoneOffset_ = offset;
  const std::string_view name = FirstToken(line);
  const bool root = name == "root";
  std::string what = "the line gives values for ";
  what += root ? std::string("the root") : "bone " + std::string(name);
  what += " in the header, before the first frame-number line";
  if (!headerNumber_.empty()) {
    what += "; line ";
    AppendInt(what, reader_->LineOf(headerNumberOffset_));
    what += " gives " + headerNumber_ + ", which is no frame number (1 or more)";
  }
  headerBone_ = root ? std::string("root") : std::string(name);
  headerRefusal_ = std::move(what);
  return HeaderLine::kHeader;
}

bool AmcReader::HeaderBoneFailure() {
  return Fail(site::kAmcFormat, headerBoneOffset_, headerRefusal_, headerBone_, true, 0);
}

bool AmcReader::NoFrameLineFailure() {
  // The file is searched for NUL bytes only if no bone line was seen in the header.
  if (headerBoneOffset_ == kNoLine && HoldsNul()) {
    return Fail(site::kAmcFormat, kNoLine, "the file holds NUL bytes, so it is no text file");
  }
  return Fail(site::kAmcFormat, kNoLine,
              seenData_ ? "the file has no frame-number line (the number of a frame, 1 or more, "
                          "on a line of its own before the bone lines of that frame)"
                        : "the file is empty, so it has no frame-number line");
}

bool AmcReader::RootAgain(std::uint64_t offset) {
  // By the fixed rules the first line of the block is the root's: find out
  // what it was.
  const int frame = model_.frameCount + 1;
  // A copy, since it is used after the block passed to the callback is gone.
  std::optional<ScanLine> first;
  Rescan([&](const ScanBlock& block) {
    if (block.frame < frame) return true;
    if (block.frame == frame && !block.lines.empty()) first = block.lines.front();
    return false;
  });
  if (first && model_.bones.count(first->name) != 0) {
    // Reported at the block's first line, the one out of place, and not at the root line at hand.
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

bool AmcReader::CheckFrameCounts() {
  if (model_.root == nullptr) return true;
  // The BVH file needs a record in every frame for every bone it writes.
  const Bone* failing = nullptr;
  // Stops at the first bone in walk order whose record count differs from the frame count. Bones
  // without channels need no lines, but the root is checked even then.
  WalkBones(*model_.root, [&](const Bone& bone, int) {
    if ((bone.dofCount == 0 && !bone.isRoot) || bone.frames.Count() == model_.frameCount)
      return true;
    failing = &bone;
    return false;
  });
  if (failing == nullptr) return true;
  const std::string_view name = PlaceName(*failing);
  bool reported = false;
  // Looks for the first block, in file order, where the bone has no line or a second one. With 99
  // records for 100 frames and the line missing in block 41, frame 41 is reported.
  Rescan([&](const ScanBlock& block) {
    const ScanLine* first = nullptr;
    for (const ScanLine& line : block.lines) {
      if (line.bone != failing) continue;
      if (first != nullptr) {
        std::string what = Named(*failing) + " is given twice in the frame block (first at line ";
        AppendInt(what, reader_->LineOf(first->offset));
        // frameCount is already the total here, so the block's own number is passed; the default
        // would give one past the last frame.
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
  // Reached when the second reading reports no block; the message then gives only the totals,
  // without line or frame.
  std::string what = Named(*failing) + " has values in ";
  AppendInt(what, failing->frames.Count());
  what += " of ";
  AppendInt(what, model_.frameCount);
  return Fail(site::kAmcFrameCount, kNoLine, what + " frames", name, false, 0);
}

}  // namespace pellwick::amc_detail
