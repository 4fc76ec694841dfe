// ScopedTakenNameWatch: a new file's name taken at the last moment, told
// apart from a failure to write it.
//
// A conversion declines an output whose name exists when it starts. The
// name can still be taken by another process while the file is written:
// NewFile's Commit then finds it taken (NewFile::nameTaken) and leaves what
// is there. While a watch lives on a thread, a TextFileWriter of that
// thread whose Commit finds its name taken tells the watch (NoteNameTaken)
// instead of reporting error 8, so that the entry point can answer with the
// decline it gives for a name that existed at the start. Without a watch
// the writer reports error 8 as for any file that cannot be made. Watches
// nest; the innermost one of the thread is told.
#pragma once

#include "support/thread_scope.h"

namespace pellwick {

class ScopedTakenNameWatch : public ThreadScope<ScopedTakenNameWatch> {
 public:
  // A new file's name was found taken at its commit while the watch lived.
  bool taken() const { return taken_; }

 private:
  friend bool NoteNameTaken();
  bool taken_ = false;
};

// Tells the thread's innermost watch that a new file's name was taken;
// false when no watch lives on the thread (the caller reports the failure).
bool NoteNameTaken();

}  // namespace pellwick
