#include "support/progress.h"

#include <utility>

namespace pellwick {

bool ReportProgress(ProgressStage stage, int frame, int total) {
  ScopedProgressSink* const scope = ScopedProgressSink::Innermost();
  if (scope == nullptr || !scope->sink_) return true;
  if (scope->sink_({stage, frame, total})) return true;
  scope->stopped_ = true;
  return false;
}

bool ProgressSinkInstalled() {
  const ScopedProgressSink* const scope = ScopedProgressSink::Innermost();
  return scope != nullptr && scope->sink_;
}

bool ProgressStopped() {
  const ScopedProgressSink* const scope = ScopedProgressSink::Innermost();
  return scope != nullptr && scope->stopped_;
}

ScopedProgressSink::ScopedProgressSink(ProgressSink sink) : sink_(std::move(sink)) {}

}  // namespace pellwick
