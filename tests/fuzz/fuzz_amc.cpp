// Fuzz target: the motion reader and the BVH writer on arbitrary bytes,
// against a fixed small skeleton.
#include <cstdio>

#include "model/mocap_model.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pellwick;
  fuzz::Silence();
  static fuzz::MemoryFile skeleton("skeleton");
  static fuzz::MemoryFile motion("motion");
  static const std::string output = fuzz::ScratchDir() + "/out.bvh";
  MocapModel model;
  if (!model.ReadAsf(skeleton.Hold(fuzz::kSkeleton))) __builtin_trap();
  if (model.ReadAmc(motion.Hold({reinterpret_cast<const char*>(data), size}))) {
    if (!model.WriteBvh(output)) __builtin_trap();
    std::remove(output.c_str());
  }
  return 0;
}
