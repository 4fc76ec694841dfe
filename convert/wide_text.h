// The UTF-16 texts of the Windows API and the UTF-8 of the core, for the
// Windows front ends (the native dialog, the command line's console).
// Windows only.
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

// The UTF-16 form of utf8. A text that is no valid UTF-8 (a path from a
// list file, say) is widened byte by byte, so that it is shown as it is.
std::wstring WideText(std::string_view utf8);

// The UTF-8 form of wide; an unpaired surrogate becomes U+FFFD.
std::string Utf8Text(std::wstring_view wide);

}  // namespace pellwick
