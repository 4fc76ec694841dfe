/*
 * Turns each block of edited frames into keys in take_ as soon as blocks_ hands it over, and
 * leaves all file output to Finish. The first block also sets up builder_, whose arrays are sized
 * from the plan's frame count.
 */
#include "edit/gltf_stream.h"

#include <utility>

#include "edit/edit_take.h"
#include "edit/gltf_writer.h"

namespace pellwick {

// blocks_ is built from the member options_, not the parameter, so options_ has to stay declared
// before it.
GltfStream::GltfStream(const MocapModel& model, std::string path, const ConversionOptions& options,
                       OutputFormat format, std::string skeletonName, std::string* memory)
    : model_(model),
      path_(std::move(path)),
      options_(GltfOptions(options)),
      figure_(options.figure),
      format_(format),
      skeletonName_(std::move(skeletonName)),
      memory_(memory),
      blocks_(model, options_) {}

bool GltfStream::Start(int frameCount) { return blocks_.Start(frameCount); }

bool GltfStream::WriteFrames(int first, int count) {
  return blocks_.Feed(first, count,
                      [this](std::size_t at, std::size_t n) { return AddBlock(at, n); });
}

bool GltfStream::AddBlock(std::size_t at, std::size_t count) {
  if (at == 0) {
    // builder_ keeps pointers to head_ and take_ and reads the joints again for every block, so
    // both are members and head_ must not change afterwards.
    if (!blocks_.Head(head_)) return false;
    const bool restFrame = options_.edit.restFrame;
    const int frames = static_cast<int>(blocks_.plan().size()) + (restFrame ? 1 : 0);
    const double frameTime = blocks_.frameTime().value_or(SourceFrameTime(options_));
    if (!builder_.Start(head_, frames, frameTime, options_.zUp, take_)) return false;
    // The builder places keys one after another, so the rest frame has to be added before the
    // first block to become key 0.
    if (restFrame) builder_.AddRestFrame(blocks_.rest());
  }
  if (!blocks_.Block(at, count, block_)) return false;
  builder_.Add(block_);
  return true;
}

bool GltfStream::Finish() {
  if (!blocks_.Done()) return false;
  // The notes the staged writer gives with the head, once the whole motion
  // is read: after every message of the read.
  ReportUnitsNote(model_, options_, skeletonName_);
  ReportUpAxisNote(options_, skeletonName_);
  // The builder's check of the root positions runs first, so a value that is not finite stops the
  // file from being written.
  return builder_.Finish() && WriteGltfTake(take_, path_, format_, figure_, memory_);
}

}  // namespace pellwick
