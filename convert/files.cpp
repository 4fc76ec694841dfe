#include "convert/files.h"

#include "support/new_file.h"

namespace pellwick {

int WriteWholeNewFile(const std::string& path, std::string_view bytes) {
  NewFile file(path);
  if (file.Write(bytes) && file.Commit()) return 0;
  return file.error();
}

}  // namespace pellwick
