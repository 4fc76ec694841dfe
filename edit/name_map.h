// Joint-name maps: a text file of two columns, the ASF bone name and the
// name to write for it in the BVH file.
//
// Rules: one pair a line, the two names separated by blanks (spaces or
// TABs); "#" starts a comment to the end of the line; blank lines are
// allowed; CR LF or LF line ends; a leading byte order mark is dropped. A
// name is any run of characters other than blanks, "#", "{" and "}" (a BVH
// reader cuts names at blanks and braces). A bone named twice, a name
// written for two bones, or a line with one or three columns is refused,
// naming the line. Whether each bone is in the skeleton is decided when the
// map is applied (edit/edit_take.h), also naming the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/edit_options.h"

namespace pellwick {

// Reads the map text into entries; the reason when it is refused, as
// "<path>, line N: ...", else empty.
std::string ParseNameMap(std::string_view text, std::string_view path,
                         std::vector<NameMapEntry>& entries);

// Whether name can be written as a BVH joint name.
bool IsWritableJointName(std::string_view name);

}  // namespace pellwick
