#include "convert/wide_text.h"
#include "support/platform/wide_path.h"

namespace pellwick {

std::wstring WideText(std::string_view utf8) {
  std::wstring wide;
  if (!platform::ToWide(utf8, wide)) wide.assign(utf8.begin(), utf8.end());
  return wide;
}

std::string Utf8Text(std::wstring_view wide) { return platform::ToUtf8(wide); }

}  // namespace pellwick
