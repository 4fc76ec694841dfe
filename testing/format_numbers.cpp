#include "testing/format_numbers.h"

#include "support/number_write.h"

namespace pellwick {

std::string FormatNumbers(const std::vector<double>& values, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) text += separator;
    AppendFixed(text, values[i], 4);
  }
  return text;
}

}  // namespace pellwick
