// Progress: how far a conversion has come, as numbers.
//
// The same units of work as the status texts (support/status.h), for front
// ends that show progress their own way (the command line's progress line,
// the Python module, the page) and need no text per frame: the skeleton
// read (once, frame 0), each motion frame block read but the last (frame
// n, total 0: the count is not known before the file is read) and each
// frame written (frame n of total).
//
// A conversion that converts while it reads (convert/one_pass.h) reports
// the motion a batch of frames at a time instead: frame n of total, the
// total being the frame count it has found from the frame numbers, each
// such event followed by the writing events of that batch's frames.
//
// Events go to the sink of the current thread (ScopedProgressSink); with
// none they are dropped, and ProgressSinkInstalled lets the core skip the
// call. There is no process-wide sink.
//
// A sink answers whether the conversion goes on. When it answers false,
// ReportProgress returns false, the stage that reported stops as it stops
// on a failure (without a message), and the scope remembers it
// (ScopedProgressSink::stopped), so that the entry point can tell a stop
// from a failure; no output file is left (the output appears only once
// complete). Nothing is thrown for it.
#pragma once

#include <functional>

#include "support/thread_scope.h"

namespace pellwick {

enum class ProgressStage { kSkeleton, kMotion, kWriting };

struct Progress {
  ProgressStage stage = ProgressStage::kSkeleton;
  int frame = 0;  // frames done in this stage, from 1; 0 for the skeleton
  int total = 0;  // frames of the stage when known, else 0
};

using ProgressSink = std::function<bool(const Progress& progress)>;

// Hands the event to the current sink; false when the sink asked to stop.
bool ReportProgress(ProgressStage stage, int frame, int total);

bool ProgressSinkInstalled();

// Whether the current thread's sink has asked to stop (false without one),
// for code that must tell a stop from a failure where it happened.
bool ProgressStopped();

// Installs a sink for the current thread for the lifetime of the object;
// scopes nest.
class ScopedProgressSink : public ThreadScope<ScopedProgressSink> {
 public:
  explicit ScopedProgressSink(ProgressSink sink);

  // Whether the sink asked to stop.
  bool stopped() const { return stopped_; }

 private:
  friend bool ReportProgress(ProgressStage stage, int frame, int total);
  friend bool ProgressSinkInstalled();
  friend bool ProgressStopped();

  ProgressSink sink_;
  bool stopped_ = false;
};

}  // namespace pellwick
