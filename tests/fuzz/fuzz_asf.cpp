// Fuzz target: the skeleton reader on arbitrary bytes, by the fixed rules
// and the tolerant way.
#include <string>
#include <vector>

#include "formats/asf_reader.h"
#include "fuzz_input.h"
#include "model/mocap_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pellwick;
  const fuzz::Silence silence;
  static fuzz::MemoryFile file("skeleton");
  const std::string& path = file.Hold({reinterpret_cast<const char*>(data), size});
  MocapModel model;
  ReadAsf(path, model);
  // The tolerant reading, with its findings collected as for --check.
  std::vector<Diagnostic> notes;
  MocapModel tolerant;
  ReadAsf(path, tolerant, {.tolerant = true, .notes = &notes});
  return 0;
}
