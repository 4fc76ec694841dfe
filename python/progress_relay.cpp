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
  if (!wanted()) return {};
  return [this](const Progress& progress) {
    const auto now = std::chrono::steady_clock::now();
    const bool last = progress.stage == ProgressStage::kWriting && progress.frame == progress.total;
    if (called_ && !last && now - last_ < kInterval) return true;
    called_ = true;
    last_ = now;
    return Deliver(progress);
  };
}

bool ProgressRelay::Deliver(const Progress& progress) {
  const py::gil_scoped_acquire lock;
  const py::object total = progress.total > 0 ? py::object(py::int_(progress.total)) : py::none();
  PyObject* const result = PyObject_CallFunction(callback_.ptr(), "siO", StageName(progress.stage),
                                                 progress.frame, total.ptr());
  if (result != nullptr) {
    Py_DECREF(result);
    return true;
  }
  PyErr_Fetch(&type_, &value_, &traceback_);
  return false;
}

void ProgressRelay::Restore() {
  PyErr_Restore(type_, value_, traceback_);
  type_ = value_ = traceback_ = nullptr;
}

}  // namespace pellwick::python
