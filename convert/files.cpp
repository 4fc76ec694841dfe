/*
 * Gives front ends the converter's own file writing and path unquoting by handing both to support
 * code.
 */
#include "convert/files.h"

#include <utility>

#include "support/new_file.h"
#include "support/platform/list_text.h"

namespace pellwick {

int WriteWholeNewFile(const std::string& path, std::string_view bytes) {
  NewFile file(path);
  // Commit runs only after a successful Write; when either fails, the file object holds the errno.
  if (file.Write(bytes) && file.Commit()) return 0;
  return file.error();
}

std::string TypedPath(std::string text) { return platform::WithoutPathQuotes(std::move(text)); }

}  // namespace pellwick
