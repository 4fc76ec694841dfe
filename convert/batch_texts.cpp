#include "convert/batch_texts.h"

#include "support/number_write.h"

namespace pellwick {

std::string BatchSetPrefix(std::size_t set, std::size_t sets) {
  std::string text = "file ";
  AppendInt(text, static_cast<long long>(set));
  text += '/';
  AppendInt(text, static_cast<long long>(sets));
  text += ' ';
  return text;
}

std::string BatchSummary(long long converted, long long sets, double seconds) {
  std::string text;
  AppendInt(text, converted);
  text += '/';
  AppendInt(text, sets);
  text += " converted using ";
  AppendFixed(text, seconds, 3);
  text += " seconds";
  return text;
}

}  // namespace pellwick
