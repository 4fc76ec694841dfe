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

namespace pellwick {

template <typename Kind>
class ScopedSink {
 public:
  using Sink = std::function<void(const std::string& text)>;

  explicit ScopedSink(Sink sink)
      : sink_(std::move(sink)), previous_(std::exchange(ThreadSink(), &sink_)) {}
  ~ScopedSink() { ThreadSink() = previous_; }
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;

  // The sink for texts of the current thread; null when there is none.
  static const Sink* Current() {
    const Sink* thread = ThreadSink();
    return thread != nullptr && *thread ? thread : nullptr;
  }

 private:
  // The innermost live scope's sink. A plain pointer, so that nothing is
  // destroyed when a thread ends: some runtimes (MinGW-w64's) run the
  // destructors of thread-local objects after the thread's storage is gone.
  static const Sink*& ThreadSink() {
    thread_local const Sink* sink = nullptr;
    return sink;
  }

  Sink sink_;
  const Sink* previous_;
};

}  // namespace pellwick
