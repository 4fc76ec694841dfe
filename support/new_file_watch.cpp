#include "support/new_file_watch.h"

namespace pellwick {

bool NoteNameTaken() {
  ScopedTakenNameWatch* const watch = ScopedTakenNameWatch::Innermost();
  if (watch == nullptr) return false;
  watch->taken_ = true;
  return true;
}

}  // namespace pellwick
