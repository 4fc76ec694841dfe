#include "support/status.h"

namespace pellwick {

// Texts without a sink are dropped.
void ShowStatus(const std::string& text) {
  if (const StatusSink* const sink = ScopedStatusSink::Current()) (*sink)(text);
}

bool StatusSinkInstalled() { return ScopedStatusSink::Current() != nullptr; }

}  // namespace pellwick
