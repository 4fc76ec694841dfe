// Fuzz target: the motion reader and the BVH writer on arbitrary bytes,
// against a fixed small skeleton, by the fixed rules and the tolerant way.
// A motion that the fixed rules read must read to the same tables the
// tolerant way.
#include <cstdio>
#include <string>
#include <vector>

#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "fuzz_input.h"
#include "model/mocap_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pellwick;
  const fuzz::Silence silence;
  static fuzz::MemoryFile skeleton("skeleton");
  static fuzz::MemoryFile motion("motion");
  static const std::string output = fuzz::ScratchDir() + "/out.bvh";
  MocapModel model;
  if (!ReadAsf(skeleton.Hold(fuzz::kSkeleton), model)) __builtin_trap();
  const std::string& path = motion.Hold({reinterpret_cast<const char*>(data), size});
  const bool fixed = ReadAmc(path, model);
  std::string fixedText;
  if (fixed && !WriteBvhText(model, fixedText, "out.bvh")) __builtin_trap();
  // The tolerant reading, with its findings collected as for --check.
  std::vector<Diagnostic> notes;
  AmcReadOptions options;
  options.read = {.tolerant = true, .notes = &notes};
  MocapModel tolerant;
  if (!ReadAsf(skeleton.Hold(fuzz::kSkeleton), tolerant)) __builtin_trap();
  if (ReadAmc(path, tolerant, options)) {
    std::string tolerantText;
    if (!WriteBvhText(tolerant, tolerantText, "out.bvh")) __builtin_trap();
    if (fixed && tolerantText != fixedText) __builtin_trap();
  } else if (fixed) {
    __builtin_trap();
  }
  if (fixed) {
    if (!WriteBvh(model, output)) __builtin_trap();
    std::remove(output.c_str());
  }
  return 0;
}
