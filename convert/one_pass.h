// ConvertInOnePass: the conversion of a file set that converts the motion
// while it reads it, a batch of frames at a time, instead of reading the
// whole motion into memory first. Its memory stays that of one batch
// whatever the length of the take (for a glTF file, that of the keys the
// file holds: edit/gltf_stream.h), and the frames are converted while
// their values are still in the cache. ConvertTextInOnePass is the same
// for texts in memory (ConvertText), its BVH or glTF bytes appended to
// bvhText.
//
// Contract: whenever it converts, fails or stops, the BVH text and every
// message are those of the three stages (read the skeleton, read the
// motion, write the BVH or glTF file) run one after the other; where it cannot
// promise that, it declines, leaving nothing and reporting nothing, and
// the caller runs the three stages.
//
// The frame count, which the BVH head states before the first frame, comes
// from the frame numbers: at the first hand-over (64 frames read), the
// frames read plus those the numbers from the next frame to the last
// frame-number line of the motion count, which is exact for frames
// numbered one after the other from any number on (a take cut from a
// longer capture keeps its numbers). A motion of fewer frames is written
// once read. Every later hand-over checks that the numbers still give that
// count, so that a motion whose numbers skip or repeat is declined where
// it does so, not after the whole motion was read.
//
// It declines:
// - when status texts are wanted (the stages announce every frame of the
//   read and then every frame written, and the dialog shows them in that
//   order), and for the tolerant reading;
// - when the frame count is not what the numbers gave, or the numbers stop
//   giving it (found at the hand-over after the frame that breaks them, or
//   at the end for the last batch);
// - when a frame lacks a bone or names one twice, or the root has no six
//   channels, so that the stages would stop at the writer;
// - when writing fails before the end of the read (a scaled value beyond
//   the number range, no memory), since the stages would first report what
//   is wrong with the rest of the motion.
// Progress events (support/progress.h) come as it works: the skeleton,
// then per batch the frames read (with the count found) and each frame
// written. A sink that answers false stops it (kStopped), nothing left.
// The messages it gives are collected while it runs and then reported, in
// their order, as they were reported.
#pragma once

#include <string>
#include <string_view>

#include "convert/convert.h"
#include "formats/conversion_options.h"

namespace pellwick {

enum class OnePassOutcome {
  kConverted,  // the file is in place
  kFailed,     // the failure the stages give, reported
  kStopped,    // the progress sink asked to stop; nothing reported or left
  kDeclined,   // nothing done: run the stages
};

OnePassOutcome ConvertInOnePass(const std::string& asfPath, const std::string& amcPath,
                                const std::string& bvhPath, const ConversionOptions& options);

OnePassOutcome ConvertTextInOnePass(std::string_view asfText, std::string_view amcText,
                                    std::string& bvhText, const ConversionOptions& options,
                                    const TextNames& names);

}  // namespace pellwick
