#include "support/tokens.h"

namespace pellwick {

std::string_view NextToken(std::string_view& text, char separator) {
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) {
    const std::string_view token = text;
    text = {};
    return token;
  }
  const std::string_view token = text.substr(0, at);
  std::size_t rest = at + 1;
  while (rest < text.size() && text[rest] == separator) ++rest;
  text.remove_prefix(rest);
  return token;
}

std::string NextToken(std::string& text, char separator) {
  std::string_view view = text;
  std::string token(NextToken(view, separator));
  text.erase(0, text.size() - view.size());
  return token;
}

}  // namespace pellwick
