// Line normalisation shared by the skeleton and motion readers: every TAB
// becomes a blank, white space (blank, TAB, CR, LF, VT, FF) is removed at
// both ends, and the letters A to Z become lower case. Done in place: the
// result is a view into the same characters.
//
// IsDataLine: after normalisation, empty lines and comment lines (first
// character "#") carry no data.
#pragma once

#include <span>
#include <string_view>

namespace pellwick {

std::string_view NormaliseLine(std::span<char> line);

inline bool IsDataLine(std::string_view normalised) {
  return !normalised.empty() && normalised.front() != '#';
}

// The first blank-separated token of a normalised line.
inline std::string_view FirstToken(std::string_view line) { return line.substr(0, line.find(' ')); }

}  // namespace pellwick
