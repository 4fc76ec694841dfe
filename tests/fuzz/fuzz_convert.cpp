// Fuzz target: a whole conversion. The input holds a skeleton and a motion
// separated by the first line "@@AMC@@", by the fixed rules and the tolerant
// way.
#include <cstdio>

#include "convert/convert.h"
#include "fuzz_input.h"
#include "testing/convert_file_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pellwick;
  const fuzz::Silence silence;
  static fuzz::MemoryFile skeleton("skeleton");
  static fuzz::MemoryFile motion("motion");
  static const std::string output = fuzz::ScratchDir() + "/out.bvh";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSeparator = "\n@@AMC@@\n";
  const std::size_t at = bytes.find(kSeparator);
  const std::string_view asf = at == std::string_view::npos ? bytes : bytes.substr(0, at);
  const std::string_view amc =
      at == std::string_view::npos ? std::string_view() : bytes.substr(at + kSeparator.size());
  const std::string& asfPath = skeleton.Hold(asf);
  const std::string& amcPath = motion.Hold(amc);
  ConvertFileSet(asfPath, amcPath, output);
  std::remove(output.c_str());
  // The tolerant conversion, whose messages and warnings come back as values.
  ConversionOptions tolerant;
  tolerant.tolerant = true;
  std::string text;
  ConvertText(asf, amc, text, tolerant);
  return 0;
}
