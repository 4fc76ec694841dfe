/*
 * Writes the head, the rest frame if asked for, and then the plan's frames block by block, to a
 * file or to memory. The output is opened only after Start and Head succeed, so a refused model or
 * edit opens none.
 */
#include "edit/edited_bvh.h"

#include <algorithm>
#include <optional>

#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "edit/edited_blocks.h"
#include "support/text_file.h"

namespace pellwick {

bool WriteEditedBvh(const MocapModel& model, const std::string& path,
                    const ConversionOptions& options, const std::string& skeletonName,
                    std::string* memory) {
  EditedBlocks blocks(model, options);
  EditableTake head;
  if (!blocks.Start(options, path) || !blocks.Head(skeletonName, head)) return false;
  std::optional<TextFileWriter> out;
  if (memory != nullptr) {
    out.emplace(memory);
  } else {
    out.emplace(path);
  }
  const bool restFrame = options.edit.restFrame;
  const std::size_t frames = blocks.plan().size();
  WriteEditableHead(head, static_cast<int>(frames) + (restFrame ? 1 : 0), *out);
  if (restFrame) {
    // Head left the first planned frame in these values; it is dropped here because Block(0) gives
    // it again.
    head.frameCount = 0;
    head.values.clear();
    AddRestFrame(head, blocks.rest());
    WriteEditableFrames(head, *out);
  }
  EditableTake block;
  // The last block may be shorter: 600 frames go out as 256, 256 and 88.
  for (std::size_t at = 0; at < frames; at += EditedBlocks::kFrames) {
    if (!blocks.Block(at, std::min(EditedBlocks::kFrames, frames - at), block)) return false;
    WriteEditableFrames(block, *out);
  }
  return out->Finish();
}

}  // namespace pellwick
