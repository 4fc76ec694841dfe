// WriteBvh: the BVH file of a model that holds a skeleton and its motion.
//
// The HIERARCHY block from the bone tree (ROOT hip, OFFSET lines with five
// decimals, the root's six channels in the order its channel line names
// them, three rotation channels for every other joint, an End Site at each
// leaf), then MOTION with "Frames: N", the frame time line and one line of
// four-decimal numbers per frame; CR LF line ends. A default
// ConversionOptions writes the standard text byte for byte; the options
// choose the frame time, a scale factor and the offset rule.
//
// The text streams to the file as it is made and the file appears only once
// complete (text_file.h). Shows "Converting to <path>, frame <n>" per frame.
// Returns true when the file is in place, or false after the failure has
// been reported (a value beyond the number range after scaling, a file that
// cannot be written); nothing is left then.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/amc_reader.h"
#include "formats/conversion_options.h"
#include "model/bone.h"
#include "model/mocap_model.h"
#include "motion/motion_line.h"
#include "support/text_file.h"

namespace pellwick {

bool WriteBvh(const MocapModel& model, const std::string& path,
              const ConversionOptions& options = {});

// The same text appended to `text` instead of a file; name stands for the
// output in messages and status texts. On failure text may hold part of it.
bool WriteBvhText(const MocapModel& model, std::string& text, const std::string& name,
                  const ConversionOptions& options = {});

// What the room asked for a BVH file follows, once its first frames are
// written.
struct BvhRoomFacts {
  std::uint64_t bytes = 0;        // the text so far
  std::uint64_t motionBytes = 0;  // of it, the motion lines
  int framesWritten = 0;          // those lines
  int frameCount = 0;             // the frames the head states
  // Where the frames are converted as their motion text is read: the frames
  // read (0 when the text is not known) and how far into the text they reach.
  int framesRead = 0;
  MotionTextRead text;
};

// The bytes the whole file is expected to come to: the text so far and the
// frames still to come at the length of the lines written, with a sixteenth
// more so that somewhat longer lines later on still fit. The frames still
// to come are those of the frame count or, when the motion text is known,
// as many as the rest of the text holds at the bytes per frame it took so
// far, if that is fewer: the number on a last frame-number line may be far
// beyond the frames there are.
std::uint64_t ExpectedBvhBytes(const BvhRoomFacts& facts);

// The same text in steps, for a conversion that converts while it reads:
// Start writes the HIERARCHY block and the MOTION head for frameCount
// frames, WriteFrames converts and writes the next frames (from 0 on, in
// order, each held in the tables of every bone the hierarchy reaches), and
// Finish puts the file in place. With all frameCount frames written, the
// file is WriteBvh's byte for byte. Each returns false after reporting a
// failure, as WriteBvh does; destroying the writer before Finish leaves
// nothing. With memory set, the text is appended there instead (path then
// names the output in messages and status texts).
class BvhStreamWriter {
 public:
  BvhStreamWriter(const MocapModel& model, const std::string& path,
                  const ConversionOptions& options, std::string* memory = nullptr);
  ~BvhStreamWriter();
  BvhStreamWriter(const BvhStreamWriter&) = delete;
  BvhStreamWriter& operator=(const BvhStreamWriter&) = delete;

  bool Start(int frameCount);
  // The frames below frameCount that the tables held a record of every
  // bone for when Start was called. Progress counts the frames written to
  // frameCount.
  int FramesHeld() const { return framesHeld_; }
  bool WriteFrames(int first, int count);
  bool Finish();

  // For frames converted while their motion text is read: the frames read
  // so far and how far into the text they reach. Given before the first
  // WriteFrames, it sizes the file's room by the text that remains rather
  // than by the frame count given to Start, which is then only a guess (the
  // number on the motion's last frame-number line, which need not count
  // the frames: a take clipped from a longer one keeps its numbers).
  void SetMotionText(int framesRead, const MotionTextRead& text);
  // The bytes of room asked for the file (ExpectedBvhBytes), 0 before.
  std::uint64_t RoomAsked() const { return roomAsked_; }

 private:
  // Reports the root's translation value at slot of the motion line of
  // frame (from 1), which scaling took beyond the number range.
  [[gnu::noinline]] bool RootScaleError(int frame, std::size_t slot, double value) const;

  const MocapModel& model_;
  std::string path_;
  ConversionOptions options_;
  std::string* memory_;
  std::optional<TextFileWriter> out_;
  std::optional<MotionLines> converter_;
  std::vector<std::size_t> translationSlots_;  // root values a scale factor multiplies
  std::vector<double> batch_;                  // the numbers of one batch of frames
  std::size_t valueCount_ = 0;
  std::size_t lineBound_ = 0;  // room for the longest motion line
  int batchFrames_ = 0;
  int frameCount_ = 0;
  int framesHeld_ = 0;
  std::uint64_t headBytes_ = 0;  // the text before the first motion line
  BvhRoomFacts room_;            // what the file's room is sized by
  std::uint64_t roomAsked_ = 0;  // 0 until the file's room was asked for
  bool status_ = false;
  bool progress_ = false;
  std::string statusPrefix_;
};

// The layout rules of the HIERARCHY block as data, for readers of a model
// that want the numbers the writer prints (the Python module's read):
//
// A bone's vector: its direction (single precision, widened) times its
// length, as an only child's OFFSET and an End Site's OFFSET give it before
// any scale factor.
std::array<double, 3> BoneVector(const Bone& bone);

// True when the children of parent get "OFFSET 0 0 0" (the children of the
// root, and of a bone with several children unless options.exactOffsets),
// false when they get parent's vector.
bool ChildrenSitAtJoint(const Bone& parent, const ConversionOptions& options);

// The BVH channel name of a translation or rotation kind ("Xposition" ...
// "Zrotation"); the root's CHANNELS line lists root.dofs[kRootChannelOrder[i]].
std::string_view BvhChannelName(DofKind kind);

// Appends the HIERARCHY lines of start and every bone below it; false after
// reporting an offset that scaling took beyond the number range (the
// message names the file at path, which is being written, and the bone).
bool WriteHierarchy(const Bone& start, TextBuilder& out, const ConversionOptions& options = {},
                    const std::string& path = {});

}  // namespace pellwick
