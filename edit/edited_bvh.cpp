#include "edit/edited_bvh.h"

#include <optional>

#include "edit/edit_take.h"
#include "edit/editable_take.h"
#include "formats/bvh_writer.h"
#include "support/text_file.h"

namespace pellwick {

bool WriteEditedBvh(const MocapModel& model, const std::string& path,
                    const ConversionOptions& options, const std::string& skeletonName,
                    std::string* memory) {
  EditableTake take;
  if (!MakeEditableTake(model, options, take)) {
    // A model the writer refuses: its own message, and nothing written.
    std::string unused;
    WriteBvhText(model, unused, path, options);
    return false;
  }
  if (!EditTake(take, model, options, skeletonName)) return false;
  std::optional<TextFileWriter> out;
  if (memory != nullptr) {
    out.emplace(memory);
  } else {
    out.emplace(path);
  }
  WriteEditableTake(take, *out);
  return out->Finish();
}

}  // namespace pellwick
