// How the motion reader lays out the frame tables in memory: once the first
// frame block is read, room for the frames the file holds is reserved in
// one block for all tables where that pays (amc_reader_state.h).
#include <cstddef>
#include <memory>
#include <vector>

#include "formats/amc_reader_state.h"
#include "support/memory_advice.h"

namespace pellwick::amc_detail {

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

}  // namespace pellwick::amc_detail
