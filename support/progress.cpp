#include "support/progress.h"

#include <utility>

namespace pellwick {
namespace {

// The innermost live scope: a plain pointer, so that nothing is destroyed
// when a thread ends.
ScopedProgressSink*& ThreadScope() {
  thread_local ScopedProgressSink* scope = nullptr;
  return scope;
}

}  // namespace

bool ReportProgress(ProgressStage stage, int frame, int total) {
  ScopedProgressSink* const scope = ThreadScope();
  if (scope == nullptr || !scope->sink_) return true;
  if (scope->sink_({stage, frame, total})) return true;
  scope->stopped_ = true;
  return false;
}

bool ProgressSinkInstalled() {
  const ScopedProgressSink* const scope = ThreadScope();
  return scope != nullptr && scope->sink_;
}

bool ProgressStopped() {
  const ScopedProgressSink* const scope = ThreadScope();
  return scope != nullptr && scope->stopped_;
}

ScopedProgressSink::ScopedProgressSink(ProgressSink sink)
    : sink_(std::move(sink)), previous_(std::exchange(ThreadScope(), this)) {}

ScopedProgressSink::~ScopedProgressSink() { ThreadScope() = previous_; }

}  // namespace pellwick
