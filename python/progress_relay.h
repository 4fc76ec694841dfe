// ProgressRelay: the core's progress events (support/progress.h) passed to
// a Python callable as progress(stage, frame, total), a few times a second.
//
// The conversion runs without the interpreter lock; the relay takes it only
// for the calls it makes: the first event, then an event whenever
// kInterval has passed since the last call, and the last frame written
// (frame == total), so that a bar can reach its end. stage is "skeleton",
// "motion" or "writing"; total is None while it is not known.
//
// When the callable raises, the relay keeps the Python error and answers
// the core to stop, which leaves no output (convert/convert.h); the
// binding sees the outcome kStopped and, holding the lock again, calls
// Restore to raise the kept error in Python.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>

#include "convert/convert.h"

namespace pellwick::python {

class ProgressRelay {
 public:
  static constexpr std::chrono::milliseconds kInterval{250};

  // callback may be None: then no sink is installed.
  explicit ProgressRelay(pybind11::object callback) : callback_(std::move(callback)) {}
  ~ProgressRelay();
  ProgressRelay(const ProgressRelay&) = delete;
  ProgressRelay& operator=(const ProgressRelay&) = delete;

  bool wanted() const { return !callback_.is_none(); }

  // The callback to hand to the conversion; empty when none is wanted.
  ConversionProgress Callback();

  // Whether the callable raised (and the conversion was told to stop).
  bool raised() const { return type_ != nullptr; }

  // With the lock held, after the callable raised: puts the kept error back
  // as the current Python error.
  void Restore();

 private:
  bool Deliver(const Progress& progress);

  pybind11::object callback_;
  bool called_ = false;
  std::chrono::steady_clock::time_point last_{};
  PyObject* type_ = nullptr;  // the kept error, owned
  PyObject* value_ = nullptr;
  PyObject* traceback_ = nullptr;
};

}  // namespace pellwick::python
