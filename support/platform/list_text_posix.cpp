#include "support/platform/list_text.h"

namespace pellwick::platform {

void MakeListPath(std::string&) {}

std::string WithoutPathQuotes(std::string text) { return text; }

}  // namespace pellwick::platform
