// Files for the front ends beside the conversions, so that they need
// nothing of support/:
// - FileExists (support/file_exists.h): whether a name, or a wildcard,
//   names an existing file, by the platform's rules of names, as the
//   converter decides that an output exists.
// - WriteWholeNewFile writes bytes to a new file at path the way the
//   converter writes its BVH files (support/new_file.h): complete or
//   absent, and never through an existing name (a file or a link placed
//   there meanwhile). It returns 0, or the errno of the first failure
//   (EEXIST when the name was taken).
// - TypedPath: the path a typed or pasted field names. On Windows, where no
//   name holds a '"', one pair of double quotes around the whole text
//   (Explorer's "Copy as path") is dropped, as in list files; elsewhere
//   the text is the path as it is (support/platform/list_text.h).
#pragma once

#include <string>
#include <string_view>

#include "support/file_exists.h"

namespace pellwick {

int WriteWholeNewFile(const std::string& path, std::string_view bytes);

std::string TypedPath(std::string text);

}  // namespace pellwick
