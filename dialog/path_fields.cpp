#include "dialog/path_fields.h"

#include "dialog/dialog_texts.h"

namespace pellwick::dialog {

std::size_t FieldLength(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    units += byte >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
  }
  return units;
}

std::optional<PathField> FirstOverlongField(std::string_view asf, std::string_view amc,
                                            std::string_view bvh) {
  const struct {
    PathField field;
    std::string_view text;
  } fields[] = {{PathField::kAmc, amc}, {PathField::kAsf, asf}, {PathField::kBvh, bvh}};
  for (const auto& entry : fields) {
    if (FieldLength(entry.text) > kMaxPathChars) return entry.field;
  }
  return std::nullopt;
}

}  // namespace pellwick::dialog
