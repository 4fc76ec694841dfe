// The motion reader's second readings of a file, for messages and
// findings: the blocks again with the bone each line names, and whether the
// tolerant reading reads the file (amc_reader_state.h).
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/amc_reader_state.h"
#include "formats/line_normalise.h"
#include "support/diagnostics.h"
#include "support/status.h"

namespace pellwick::amc_detail {

// Goes through the motion source a second time with a LineReader of its own, so the main read
// keeps its position. Rescan rebuilds the frame blocks by the main read's line tests and hands
// each to a visitor, while TolerantReads runs a second AmcReader over the same model. That run
// clears the frame tables, so it belongs after a failed read. Diagnostics from opening a path go
// into a local list that is dropped, so a failure shows only in the result.
bool AmcReader::OpenAgain(LineReader& reader) const {
  if (source_.fromText) {
    reader.OpenText(source_.text, source_.chunkBytes);
    return true;
  }
  std::vector<Diagnostic> quiet;
  const ScopedDiagnostics collect(quiet);
  return reader.Open(source_.path, source_.chunkBytes);
}

bool AmcReader::HoldsNul() const {
  LineReader reader;
  if (!OpenAgain(reader)) return false;
  for (std::span<char> text; reader.Ahead(text) && !text.empty();) {
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) return true;
    reader.Skip(text.size());
  }
  return false;
}

void AmcReader::Rescan(const std::function<bool(const ScanBlock&)>& visit) {
  LineReader reader;
  if (!OpenAgain(reader)) return;
  ScanBlock block;
  // Bones are looked up once the block is whole, because the tolerant root line may be any of
  // them: lines hips, root give rootLine 1, the fixed rules 0.
  const auto visitBlock = [&] {
    std::vector<std::string_view> names;
    for (const ScanLine& line : block.lines) names.push_back(line.name);
    const std::size_t rootLine = RootLine(names, options_.tolerant);
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
      ScanLine& line = block.lines[i];
      const auto it = model_.bones.find(line.name);
      line.bone = i == rootLine ? model_.root.get()
                                : (it == model_.bones.end() ? nullptr : it->second.get());
    }
    return visit(static_cast<const ScanBlock&>(block));
  };
  // The tolerant reading's frame numbered 0 (ReadHeaderLine): a 0 alone
  // on the header line before the first bone line of the header.
  std::uint64_t zero = kNoLine;
  for (std::span<char> raw;;) {
    const std::uint64_t offset = reader.Offset();
    if (!reader.Next(raw)) break;
    const std::string_view line = NormaliseLine(raw);
    if (!IsDataLine(line)) continue;
    if (IsFrameLine(line)) {
      if (block.frame > 0 && !visitBlock()) return;
      block.frame += 1;
      block.offset = offset;
      block.lines.clear();
      continue;
    }
    if (block.frame == 0 && options_.tolerant) {
      // Tested before zero is updated, so zero means the content line just before: after 0, the
      // line "root 1 2 3" opens frame 1 at the 0's offset and is then stored as its first line.
      if (zero != kNoLine && IsHeaderBoneLine(line)) {
        block.frame = 1;
        block.offset = zero;
      }
      zero = IsZeroFrameLine(line) ? offset : kNoLine;
    }
    if (block.frame > 0) block.lines.push_back({offset, std::string(FirstToken(line)), nullptr});
  }
  if (block.frame > 0) visitBlock();
}

bool AmcReader::TolerantReads() {
  // The reader made below is itself tolerant, so this test keeps it from starting yet another one.
  if (options_.tolerant) return false;
  std::vector<Diagnostic> quiet;
  const ScopedDiagnostics collect(quiet);
  const ScopedStatusSink silent{StatusSink{}};
  LineReader reader;
  if (!OpenAgain(reader)) return false;
  // Records left by the failed read would otherwise stand before those of the second and upset its
  // frame counts.
  if (model_.root != nullptr) model_.root->frames.Clear();
  for (const auto& [name, bone] : model_.bones) bone->frames.Clear();
  AmcReader tolerant(model_, ReadOptions{.tolerant = true, .warn = false}, source_);
  return tolerant.ReadFrom(reader, false);
}

}  // namespace pellwick::amc_detail
