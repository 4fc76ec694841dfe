#include "python/progress_relay.h"

namespace py = pybind11;

namespace pellwick::python {
namespace {

const char* StageName(ProgressStage stage) {
  switch (stage) {
    case ProgressStage::kSkeleton: return "skeleton";
    case ProgressStage::kMotion: return "motion";
    case ProgressStage::kWriting: return "writing";
  }
  return "";
}

}  // namespace

ProgressRelay::~ProgressRelay() {
  // The relay lives in a binding's frame and ends there with the lock
  // held; an error kept and never restored is dropped here.
  Py_XDECREF(type_);
  Py_XDECREF(value_);
  Py_XDECREF(traceback_);
}

ConversionProgress ProgressRelay::Callback() {
  return [this](const Progress& progress) {
    const bool first = wanted() && !called_;
    const bool last = progress.stage == ProgressStage::kWriting && progress.frame == progress.total;
    if (!first && !last && (++events_ & 15u) != 0) return true;
    const auto now = std::chrono::steady_clock::now();
    const bool call = wanted() && (first || last || now - lastCall_ >= kInterval);
    if (!call && now - lastCheck_ < kSignalInterval) return true;
    lastCheck_ = now;
    if (call) {
      called_ = true;
      lastCall_ = now;
    }
    return Deliver(progress, call);
  };
}

bool ProgressRelay::Deliver(const Progress& progress, bool call) {
  const py::gil_scoped_acquire lock;
  if (PyErr_CheckSignals() == 0) {
    if (!call) return true;
    const py::object total = progress.total > 0 ? py::object(py::int_(progress.total)) : py::none();
    PyObject* const result = PyObject_CallFunction(
        callback_.ptr(), "siO", StageName(progress.stage), progress.frame, total.ptr());
    if (result != nullptr) {
      Py_DECREF(result);
      return true;
    }
  }
  PyErr_Fetch(&type_, &value_, &traceback_);
  return false;
}

void ProgressRelay::Restore() {
  PyErr_Restore(type_, value_, traceback_);
  type_ = value_ = traceback_ = nullptr;
}

}  // namespace pellwick::python
