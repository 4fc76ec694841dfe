// LineList: the normalised lines of one section body or block, as views
// into the file buffer that the reader holds for the whole read.
#pragma once

#include <string_view>
#include <vector>

namespace pellwick {

using LineList = std::vector<std::string_view>;

}  // namespace pellwick
