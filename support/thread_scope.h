// ThreadScope<Scope>: the innermost live object of a kind on the current
// thread, for state that work on a thread hands to whoever started it
// (message and status sinks, progress, a watch on new files' names).
//
// A class derives from ThreadScope<itself>; each object of it is the
// thread's innermost one for its lifetime and puts back the one it
// replaced when it ends, so that scopes nest. Innermost() gives that object,
// or null when none lives on the thread. There is nothing process-wide:
// other threads see their own scopes only.
#pragma once

#include <utility>

namespace pellwick {

template <typename Scope>
class ThreadScope {
 public:
  ThreadScope(const ThreadScope&) = delete;
  ThreadScope& operator=(const ThreadScope&) = delete;

  // The thread's innermost live scope; null when there is none.
  static Scope* Innermost() { return Slot(); }

 protected:
  ThreadScope() : previous_(std::exchange(Slot(), static_cast<Scope*>(this))) {}
  ~ThreadScope() { Slot() = previous_; }

 private:
  // A plain pointer, so that nothing is destroyed when a thread ends: some
  // runtimes (MinGW-w64's) run the destructors of thread-local objects after
  // the thread's storage is gone.
  static Scope*& Slot() {
    thread_local Scope* scope = nullptr;
    return scope;
  }

  Scope* previous_;
};

}  // namespace pellwick
