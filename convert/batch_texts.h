// The texts of a batch conversion, shared by the dialog and the command
// line: the prefix in front of every status text of set i (from 1) of n,
// "file i/n ", and the summary at the end, "C/N converted using S seconds"
// with three decimals. Both are locale-independent and end without a line
// end.
#pragma once

#include <cstddef>
#include <string>

namespace pellwick {

std::string BatchSetPrefix(std::size_t set, std::size_t sets);
std::string BatchSummary(long long converted, long long sets, double seconds);

}  // namespace pellwick
