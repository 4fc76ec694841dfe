#include "formats/line_normalise.h"

#include <cstdint>
#include <cstring>

#include "support/detail/number_words.h"

namespace pellwick {
namespace {

bool IsTrimmed(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

using detail::kOnes;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Whether any of the eight bytes of word is a TAB, a letter A to Z, or not
// ASCII (left to the byte loop, which handles it like any other byte). For
// ASCII bytes b, b + (0x80 - 'A') has its high bit set exactly when b >= 'A',
// and b + (0x80 - 'Z' - 1) exactly when b > 'Z'; b ^ TAB is zero exactly
// for a TAB.
bool MayChange(std::uint64_t word) {
  const std::uint64_t atLeastA = word + kOnes * (0x80 - 'A');
  const std::uint64_t aboveZ = word + kOnes * (0x80 - 'Z' - 1);
  const std::uint64_t tabs = word ^ (kOnes * '\t');
  const std::uint64_t tab = (tabs - kOnes) & ~tabs;
  return ((atLeastA & ~aboveZ) | tab | word) & kHighBits;
}

}  // namespace

std::string_view NormaliseLine(std::span<char> line) {
  char* first = line.data();
  char* last = first + line.size();
  while (first != last && IsTrimmed(*first)) ++first;
  while (last != first && IsTrimmed(last[-1])) --last;
  char* p = first;
  // Most lines hold nothing to change: skip them eight bytes at a time.
  for (; last - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (MayChange(word)) break;
  }
  // The rest, shorter than eight bytes, lies within the last eight bytes of
  // a line of eight or more: one more word shows whether it holds anything
  // to change.
  if (p != last && last - p < 8 && last - first >= 8) {
    std::uint64_t word;
    std::memcpy(&word, last - 8, sizeof word);
    if (!MayChange(word)) p = last;
  }
  for (; p != last; ++p) {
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
