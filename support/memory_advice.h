// AdviseLargePages: asks the system to back a large buffer, before it is
// first written, with large pages where it can, so that filling a buffer of
// tens of megabytes costs a few hundred page faults instead of tens of
// thousands. Only a hint: it changes no content and may do nothing.
#pragma once

#include <cstddef>

namespace pellwick {

void AdviseLargePages(const void* data, std::size_t bytes);

}  // namespace pellwick
