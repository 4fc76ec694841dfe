// Fuzz target: the skeleton reader on arbitrary bytes.
#include "model/mocap_model.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pellwick;
  fuzz::Silence();
  static fuzz::MemoryFile file("skeleton");
  MocapModel model;
  model.ReadAsf(file.Hold({reinterpret_cast<const char*>(data), size}));
  return 0;
}
