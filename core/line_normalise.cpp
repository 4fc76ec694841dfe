#include "core/line_normalise.h"

namespace pellwick {
namespace {

bool IsTrimmed(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::string_view NormaliseLine(std::span<char> line) {
  char* first = line.data();
  char* last = first + line.size();
  while (first != last && IsTrimmed(*first)) ++first;
  while (last != first && IsTrimmed(last[-1])) --last;
  for (char* p = first; p != last; ++p) {
    const char c = *p;
    if (c == '\t') {
      *p = ' ';
    } else if (c >= 'A' && c <= 'Z') {
      *p = static_cast<char>(c + ('a' - 'A'));
    }
  }
  return {first, static_cast<std::size_t>(last - first)};
}

}  // namespace pellwick
