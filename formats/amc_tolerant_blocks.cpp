// The end of a motion reader's frame block: an empty block refused, and
// the tolerant reading's held block read once it is whole, the root's line
// found by name (amc_reader_state.h).
#include <string>
#include <string_view>
#include <vector>

#include "formats/amc_reader_state.h"
#include "formats/line_normalise.h"
#include "support/number_write.h"
#include "support/tokens.h"

namespace pellwick::amc_detail {

// Finishes a frame block once its last line is in. Under the fixed rules a block with lines needs
// nothing more, as its values are already in the tables; the tolerant reading goes on to
// ReadHeldBlock, which finds the root's line first and then passes each line's values to
// ReadValues. The held lines are dropped afterwards, even on failure, so the next block starts
// empty. An empty block is reported at blockOffset_, which must therefore still be that block's
// own.
bool AmcReader::EndBlock(std::size_t lines, std::uint64_t offset) {
  if (lines == 0 && model_.root != nullptr) {
    std::string what = offset == kNoLine
                           ? "the frame block is empty: the file ends after its frame-number line"
                           : "the frame block is empty: the next frame-number line follows it";
    if (frameLineHasCr_) what += " (a lone CR is no line end)";
    return Fail(site::kAmcFrameCount, blockOffset_, what);
  }
  return !options_.tolerant || ReadHeldBlock();
}

bool AmcReader::ReadHeldBlock() {
  std::vector<std::string_view> names;
  names.reserve(blockLines_.size());
  for (const HeldLine& held : blockLines_) {
    names.push_back(FirstToken(std::string_view(blockText_).substr(held.start, held.size)));
  }
  const std::size_t rootLine = RootLine(names, true);
  // Index 0 also means that no line is named root, so only a root found further down is noted.
  if (rootLine != 0) Note(kRootNotFirst, blockLines_[rootLine].offset);
  bool read = true;
  for (std::size_t i = 0; i < blockLines_.size() && read; ++i) {
    std::string_view rest =
        std::string_view(blockText_).substr(blockLines_[i].start, blockLines_[i].size);
    const std::string_view name = NextToken(rest, ' ');
    const std::uint64_t offset = blockLines_[i].offset;
    // The root is chosen by position, not name: with lines hips, spine and no root, the hips line
    // fills the root's table.
    Bone* bone = i == rootLine ? model_.root.get() : nullptr;
    if (i != rootLine) {
      const auto it = model_.bones.find(name);
      if (it != model_.bones.end()) bone = it->second.get();
    }
    // In a block root, hips, root the third line is not rootLine, so it gets here unless the
    // skeleton has a bone of that name.
    if (bone == nullptr && name == "root") {
      const int first = reader_->LineOf(blockLines_[rootLine].offset);
      std::string what = "the root is given twice in the frame block (first at line ";
      AppendInt(what, first);
      read = Fail(site::kAmcFormat, offset, what + ")", "root");
    } else if (bone == nullptr) {
      read = UnknownBone(name, offset);
    } else {
      read = ReadValues(*bone, name, rest, i, offset);
    }
  }
  blockLines_.clear();
  blockText_.clear();
  return read;
}

}  // namespace pellwick::amc_detail
