// The three path fields of the dialog and the rule on their length.
//
// A field's text is UTF-8. Its length is counted as the dialog's edit
// fields count it: in UTF-16 code units, so a character beyond U+FFFF (four
// UTF-8 bytes) counts twice and every other character once. Text that is
// not valid UTF-8 is counted by the same bytes: each byte that is not a
// continuation byte (10xxxxxx) starts a character.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pellwick::dialog {

enum class PathField { kAsf, kAmc, kBvh };

std::size_t FieldLength(std::string_view utf8);

// The first field, in the order AMC, ASF, BVH, that holds more than
// kMaxPathChars characters; none when all three fit.
std::optional<PathField> FirstOverlongField(std::string_view asf, std::string_view amc,
                                            std::string_view bvh);

}  // namespace pellwick::dialog
