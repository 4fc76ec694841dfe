#include "support/status.h"

#include "support/message_quoting.h"

namespace pellwick {

// Texts without a sink are dropped. The paths in them are the user's bytes:
// quoted here, once, for every sink.
void ShowStatus(const std::string& text) {
  const StatusSink* const sink = ScopedStatusSink::Current();
  if (sink == nullptr) return;
  if (QuotedAsWritten(text)) {
    (*sink)(text);
  } else {
    (*sink)(QuoteInput(text));
  }
}

bool StatusSinkInstalled() { return ScopedStatusSink::Current() != nullptr; }

}  // namespace pellwick
