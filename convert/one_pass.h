// ConvertInOnePass: the conversion of a file set that converts the motion
// while it reads it, a batch of frames at a time, instead of reading the
// whole motion into memory first. Its memory stays that of one batch
// whatever the length of the take, and the frames are converted while
// their values are still in the cache.
//
// Contract: whenever it converts or fails, the BVH file and every message
// are those of the three stages (read the skeleton, read the motion, write
// the BVH file) run one after the other; where it cannot promise that, it
// declines, leaving nothing and reporting nothing, and the caller runs the
// three stages. It declines:
// - when status texts or progress events are wanted (the stages announce
//   every frame of the read and then every frame written), and for the
//   tolerant reading;
// - when the frame count, which the BVH head states before the first frame,
//   is not the number on the last frame-number line of the motion (frames
//   numbered 1, 2, ... in order give it);
// - when a frame lacks a bone or names one twice, or the root has no six
//   channels, so that the stages would stop at the writer;
// - when writing fails before the end of the read (a scaled value beyond
//   the number range, no memory), since the stages would first report what
//   is wrong with the rest of the motion.
// The messages it gives are collected while it runs and then reported, in
// their order, as they were reported.
#pragma once

#include <string>

#include "formats/conversion_options.h"

namespace pellwick {

enum class OnePassOutcome {
  kConverted,  // the file is in place
  kFailed,     // the failure the stages give, reported
  kDeclined,   // nothing done: run the stages
};

OnePassOutcome ConvertInOnePass(const std::string& asfPath, const std::string& amcPath,
                                const std::string& bvhPath, const ConversionOptions& options);

}  // namespace pellwick
