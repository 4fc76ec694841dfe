// ProgressRelay: the progress handed to every conversion the module runs.
// It passes the core's progress events (support/progress.h) to a Python
// callable as progress(stage, frame, total), a few times a second, and it
// lets the interpreter handle its signals while the conversion runs, with
// or without a callable.
//
// The conversion runs without the interpreter lock; the relay takes it
// only briefly: about every kSignalInterval to run the signal handlers
// (PyErr_CheckSignals: Ctrl-C, or any handler that raises, stops the
// conversion), and for its calls of the callable: the first event, then an
// event whenever kInterval has passed since the last call, and the last
// frame written (frame == total), so that a bar can reach its end. stage is
// "skeleton", "motion" or "writing"; total is None while it is not known.
// The clock is read every 16th event only (frames come by the thousands a
// second). Signal handlers run only on the main thread: elsewhere the check
// finds nothing.
//
// When a handler or the callable raises, the relay keeps the Python error
// and answers the core to stop, which leaves no output (convert/convert.h);
// the binding sees the outcome kStopped and, holding the lock again, calls
// Restore to raise the kept error in Python.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>

#include "convert/convert.h"

namespace pellwick::python {

class ProgressRelay {
 public:
  static constexpr std::chrono::milliseconds kInterval{250};
  static constexpr std::chrono::milliseconds kSignalInterval{100};

  // callback may be None: then only the signals are checked.
  explicit ProgressRelay(pybind11::object callback) : callback_(std::move(callback)) {}
  ~ProgressRelay();
  ProgressRelay(const ProgressRelay&) = delete;
  ProgressRelay& operator=(const ProgressRelay&) = delete;

  bool wanted() const { return !callback_.is_none(); }

  // The callback to hand to the conversion.
  ConversionProgress Callback();

  // Whether the callable or a signal handler raised (and the conversion was
  // told to stop).
  bool raised() const { return type_ != nullptr; }

  // With the lock held, after raised(): puts the kept error back as the
  // current Python error.
  void Restore();

 private:
  bool Deliver(const Progress& progress, bool call);

  pybind11::object callback_;
  bool called_ = false;
  unsigned events_ = 0;
  std::chrono::steady_clock::time_point lastCall_{};
  std::chrono::steady_clock::time_point lastCheck_{};
  PyObject* type_ = nullptr;  // the kept error, owned
  PyObject* value_ = nullptr;
  PyObject* traceback_ = nullptr;
};

}  // namespace pellwick::python
