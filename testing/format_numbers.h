// FormatNumbers: values joined as text, for tests that compare numbers as
// the BVH file prints them.
//
// Each value is written with four decimals by AppendFixed
// (support/number_write.h), the values separated by separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

std::string FormatNumbers(const std::vector<double>& values, std::string_view separator);

}  // namespace pellwick
