#include "support/new_file_watch.h"

#include <utility>

namespace pellwick {
namespace {

// The innermost live watch of the thread. A plain pointer, so that nothing
// is destroyed when a thread ends (see scoped_sink.h).
ScopedTakenNameWatch*& ThreadWatch() {
  thread_local ScopedTakenNameWatch* watch = nullptr;
  return watch;
}

}  // namespace

ScopedTakenNameWatch::ScopedTakenNameWatch() : previous_(std::exchange(ThreadWatch(), this)) {}

ScopedTakenNameWatch::~ScopedTakenNameWatch() { ThreadWatch() = previous_; }

bool NoteNameTaken() {
  ScopedTakenNameWatch* const watch = ThreadWatch();
  if (watch == nullptr) return false;
  watch->taken_ = true;
  return true;
}

}  // namespace pellwick
