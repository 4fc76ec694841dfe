#include "support/status.h"

#include <utility>

namespace pellwick {
namespace {

StatusSink& ProcessSink() {
  static StatusSink sink;
  return sink;
}

thread_local StatusSink threadSink;

}  // namespace

void ShowStatus(const std::string& text) {
  if (threadSink) {
    threadSink(text);
  } else if (ProcessSink()) {
    ProcessSink()(text);
  }
}

bool StatusSinkInstalled() { return threadSink || ProcessSink(); }

void SetStatusSink(StatusSink sink) { ProcessSink() = std::move(sink); }

ScopedStatusSink::ScopedStatusSink(StatusSink sink)
    : previous_(std::exchange(threadSink, std::move(sink))) {}

ScopedStatusSink::~ScopedStatusSink() { threadSink = std::move(previous_); }

}  // namespace pellwick
