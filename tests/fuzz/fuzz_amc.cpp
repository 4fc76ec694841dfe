// Fuzz target: the motion reader and the BVH writer on arbitrary bytes,
// against a fixed small skeleton.
#include <cstdio>

#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "fuzz_input.h"
#include "model/mocap_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pellwick;
  fuzz::Silence();
  static fuzz::MemoryFile skeleton("skeleton");
  static fuzz::MemoryFile motion("motion");
  static const std::string output = fuzz::ScratchDir() + "/out.bvh";
  MocapModel model;
  if (!ReadAsf(skeleton.Hold(fuzz::kSkeleton), model)) __builtin_trap();
  if (ReadAmc(motion.Hold({reinterpret_cast<const char*>(data), size}), model)) {
    if (!WriteBvh(model, output)) __builtin_trap();
    std::remove(output.c_str());
  }
  return 0;
}
