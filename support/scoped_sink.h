// Sinks of one kind of text, one per thread, that a ScopedSink installs for
// its lifetime. There is no process-wide sink: whoever wants the texts of
// some work installs a sink on the thread that does it.
//
// ScopedSink<Kind> installs a sink on the current thread and puts back the
// one it replaced when it ends, so that scopes nest. Current() gives the
// sink that texts of that kind on the current thread go to: the sink of the
// innermost live ScopedSink of the thread, else none (an empty function
// counts as none). What happens to a text without a sink is up to the
// caller. Kind is a tag type that only tells kinds apart (error messages,
// status texts); each kind has its own sinks.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "support/thread_scope.h"

namespace pellwick {

template <typename Kind>
class ScopedSink : public ThreadScope<ScopedSink<Kind>> {
 public:
  using Sink = std::function<void(const std::string& text)>;

  explicit ScopedSink(Sink sink) : sink_(std::move(sink)) {}

  // The sink for texts of the current thread; null when there is none.
  static const Sink* Current() {
    const ScopedSink* const scope = ThreadScope<ScopedSink>::Innermost();
    return scope != nullptr && scope->sink_ ? &scope->sink_ : nullptr;
  }

 private:
  Sink sink_;
};

}  // namespace pellwick
