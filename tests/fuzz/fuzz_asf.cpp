// Fuzz target: the skeleton reader on arbitrary bytes.
#include "formats/asf_reader.h"
#include "fuzz_input.h"
#include "model/mocap_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pellwick;
  fuzz::Silence();
  static fuzz::MemoryFile file("skeleton");
  MocapModel model;
  ReadAsf(file.Hold({reinterpret_cast<const char*>(data), size}), model);
  return 0;
}
