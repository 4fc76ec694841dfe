// ReadAmc: the motion file into a model that holds its skeleton.
//
// Sets model.frameCount and appends one record per frame to the table of
// every bone the frame blocks name (the first line of a block is always the
// root's). Shows "Parsing <path>, frame <n>" per block as its status text.
// Returns true, or false after the failure has been reported: a file that
// cannot be read, no frame-number line, a line that names no bone or holds
// another number of values than the bone has channels, a value beyond the
// double range, a bone without a record in every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/read_options.h"
#include "model/mocap_model.h"
#include "support/line_reader.h"

namespace pellwick {

// How far a read has come through a motion text: the bytes from its first
// frame-number line to the end of the frames read, the bytes after them,
// and the number of the next frame-number line.
// (A writer that converts while the text is read sizes its file by them.)
struct MotionTextRead {
  std::uint64_t framesBytes = 0;
  std::uint64_t bytesLeft = 0;
  int nextNumber = 0;  // the number of the frame-number line after them
};

// How the file is read; the result depends on neither (tests compare them).
struct AmcReadOptions {
  // The most one read of the file asks for.
  std::size_t chunkBytes = LineReader::kDefaultChunkBytes;
  // Plain lines are read straight from the file text (the fast path); when
  // false, every line goes the general way (its reference twin).
  bool plainLines = true;
  ReadOptions read;  // tolerant reading, notes
  // For a reader that converts while it reads: when set, called each time
  // another framesPerCall frames have been read in full, with the count
  // read so far; text tells how far into the motion text those frames
  // reach and the number on the frame-number line that opens the next frame
  // (as the reader takes it: ParseInt). The tables then hold every record
  // of those frames, unless the file lacks one; the call may drop them
  // (FrameTable::DropRecords), and the tables keep room for about
  // framesPerCall frames only. Returning false stops the read: ReadAmc
  // returns false and reports nothing more. The reader then reports no
  // progress events of its own: the caller reports what it has done.
  std::function<bool(int frames, const MotionTextRead& text)> framesRead = {};
  int framesPerCall = 64;
};

// The default way of reading, with read's tolerance and notes.
inline AmcReadOptions WithReadOptions(const ReadOptions& read) {
  AmcReadOptions options;
  options.read = read;
  return options;
}

bool ReadAmc(const std::string& path, MocapModel& model, const AmcReadOptions& options = {});

// The number on the last frame-number line of the motion file at path, as
// the reader would take it, found in the file's last `tailBytes` bytes: the
// frame count of a file whose frames are numbered 1, 2, ... in order. Empty
// when that text holds no frame-number line or the file cannot be read;
// reports nothing.
std::optional<int> LastFrameNumber(const std::string& path,
                                   std::size_t tailBytes = std::size_t{1} << 18);

// The same for motion text held in memory.
std::optional<int> LastFrameNumberOfText(std::string_view text,
                                         std::size_t tailBytes = std::size_t{1} << 18);

// The motion text held in memory read as ReadAmc reads a file; name stands
// for the file in messages and status texts.
bool ReadAmcText(std::string_view text, const std::string& name, MocapModel& model,
                 const AmcReadOptions& options = {});

}  // namespace pellwick
