// _pellwick: the native part of the Python package `pellwick`.
//
// Thin calls over the core's conversion entry points (convert/convert.h),
// the batch runner (convert/batch_runner.h), the folder mode and its
// pairing rule (convert/folder_batch.h, convert/pairing.h) and the take in
// memory (convert/take.h); the options
// of each call are one Options object, read from its keyword arguments by
// the shared option rules (convert/option_values.h).
// Every call converts with the interpreter lock released; messages are
// collected per thread (ScopedDiagnostics), so Python threads convert at
// once. Paths and message texts cross as bytes, exactly as the file system
// and the core have them; pellwick/__init__.py turns results into values
// and exceptions and holds the documented API.
//
// A result is (outcome, diagnostics): outcome 0 converted, 1 declined, 2
// failed, 3 stopped; each diagnostic is (warning, code, text, file, line,
// frame, bone, tolerant_reads), its text worded for Python.
//
// Every conversion runs under a progress relay (python/progress_relay.h),
// which runs the interpreter's signal handlers about every 100 ms: Ctrl-C
// stops it (no file is left) and raises KeyboardInterrupt. convert_many
// runs its batch on a thread of its own while the calling thread checks
// the signals; on a signal whose handler raised it stops the sets that
// run, starts no more, and returns the error with the results, the sets
// it did not finish marked stopped.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "convert/batch_runner.h"
#include "convert/convert.h"
#include "convert/folder_batch.h"
#include "convert/option_values.h"
#include "convert/pairing.h"
#include "convert/take.h"
#include "pellwick/version.h"
#include "python/command_line_call.h"
#include "python/progress_relay.h"

namespace py = pybind11;

namespace pellwick::python {
namespace {

// The options of one call, from its keyword arguments, read by the rules
// every front end shares (convert/option_values.h): a text as the command
// line reads it, a number as the shortest text of that number, a flag by
// its truth. None leaves an option at its default. Raises TypeError for a
// keyword that is no option and ValueError with the shared reason.
OptionSettings OptionsFromKeywords(const py::kwargs& keywords) {
  OptionSettings settings;
  std::vector<const OptionSpec*> given;
  for (const auto& [key, value] : keywords) {
    const std::string name = py::cast<std::string>(key);
    const OptionSpec* option = FindOption(name);
    if (option == nullptr || !OfferedBy(*option, kOfferedByPython) ||
        name != KeywordName(*option)) {
      throw py::type_error("unexpected keyword argument '" + name + "'");
    }
    if (value.is_none()) continue;
    given.push_back(option);
    const std::string spelled = KeywordName(*option);
    std::string problem;
    if (option->value == OptionValue::kFlag) {
      SetFlag(*option, py::bool_(py::reinterpret_borrow<py::object>(value)), settings);
    } else if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value)) {
      problem = SetOption(*option, py::cast<std::string>(value), spelled, settings);
    } else if (py::isinstance<py::bool_>(value)) {
      problem = SetOption(*option, py::cast<bool>(value) ? "True" : "False", spelled, settings);
    } else if (py::isinstance<py::float_>(value)) {
      problem = SetOptionNumber(*option, py::cast<double>(value), spelled, settings);
    } else if (PyIndex_Check(value.ptr())) {
      const py::object whole = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
      if (!whole) throw py::error_already_set();
      const std::string digits = py::str(whole);
      problem = SetOption(*option, digits, spelled, settings);
    } else {
      throw py::type_error(spelled + " needs a number or a text, not " +
                           py::cast<std::string>(py::type::of(value).attr("__name__")));
    }
    if (!problem.empty()) throw py::value_error(problem);
  }
  const std::string excluded = ExcludedPair(given, KeywordName);
  if (!excluded.empty()) throw py::value_error(excluded);
  return settings;
}

// The option table for the package: its docstrings, its checks and tests.
py::list OptionTable() {
  static constexpr const char* kValues[] = {"flag", "number", "count", "choice", "path", "text"};
  py::list table;
  for (const OptionSpec& option : AllOptions()) {
    py::dict entry;
    entry["name"] = std::string(option.name);
    entry["keyword"] = KeywordName(option);
    entry["value"] = kValues[static_cast<int>(option.value)];
    entry["value_name"] = std::string(option.valueName);
    entry["help"] = std::string(option.help);
    entry["default"] = std::string(option.defaultText);
    py::list choices;
    for (const std::string_view choice : option.choices) choices.append(std::string(choice));
    entry["choices"] = choices;
    entry["excludes"] = std::string(option.excludes);
    entry["command_line"] = OfferedBy(option, kOfferedByCommandLine);
    entry["python"] = OfferedBy(option, kOfferedByPython);
    entry["page"] = OfferedBy(option, kOfferedByPage);
    table.append(entry);
  }
  return table;
}

// How a message says that the tolerant reading would read the file.
constexpr std::string_view kTolerantHintInPython = "; pellwick reads such files with tolerant=True";

py::list DiagnosticList(const std::vector<Diagnostic>& diagnostics) {
  py::list list;
  for (const Diagnostic& d : diagnostics) {
    list.append(py::make_tuple(d.warning, static_cast<int>(d.code),
                               py::bytes(d.TextWithHint(kTolerantHintInPython)), py::bytes(d.file),
                               d.line, d.frame, py::bytes(d.bone), d.tolerantReads));
  }
  return list;
}

py::tuple ResultTuple(const ConversionResult& result) {
  return py::make_tuple(static_cast<int>(result.outcome), DiagnosticList(result.diagnostics));
}

// Runs convert(progress) without the lock, with the relay's callback; a
// callback that raised is raised again once the lock is back.
template <typename Convert>
ConversionResult RunReleased(ProgressRelay& relay, Convert convert) {
  ConversionResult result;
  const ConversionProgress progress = relay.Callback();
  {
    const py::gil_scoped_release release;
    result = convert(progress);
  }
  if (result.outcome == ConversionOutcome::kStopped && relay.raised()) {
    relay.Restore();
    throw py::error_already_set();
  }
  return result;
}

py::tuple ConvertFilesCall(const std::string& asf, const std::string& amc, const std::string& bvh,
                           const OptionSettings& settings, py::object progress) {
  const ConversionOptions& options = settings.conversion;
  ProgressRelay relay(std::move(progress));
  const ConversionResult result = RunReleased(relay, [&](const ConversionProgress& watch) {
    return ConvertFiles(asf, amc, bvh, options, watch);
  });
  return ResultTuple(result);
}

py::tuple ConvertTextCall(const std::string& asfText, const std::string& amcText,
                          const std::string& asfName, const std::string& amcName,
                          const OptionSettings& settings, py::object progress) {
  const ConversionOptions& options = settings.conversion;
  TextNames names;
  names.asf = asfName;
  names.amc = amcName;
  ProgressRelay relay(std::move(progress));
  std::string bvh;
  const ConversionResult result = RunReleased(relay, [&](const ConversionProgress& watch) {
    return ConvertText(asfText, amcText, bvh, options, names, watch);
  });
  return py::make_tuple(static_cast<int>(result.outcome), DiagnosticList(result.diagnostics),
                        py::bytes(bvh));
}

// Runs batch() on a thread of its own while the calling thread, holding
// no lock between checks, runs the signal handlers every
// ProgressRelay::kSignalInterval. When a handler raises, stop is set (the
// sets see it at their next progress point) and the error is returned,
// owned, once the batch has ended; null otherwise. Where no thread can be
// started, the batch runs on the calling thread and signals wait for it.
template <typename Batch>
py::object RunWatchingSignals(std::atomic<bool>& stop, Batch batch) {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  {
    const py::gil_scoped_release release;
    std::optional<std::thread> runner;
    try {
      runner.emplace([&] {
        batch();
        const std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
      });
    } catch (const std::system_error&) {
      batch();
      done = true;
    }
    std::unique_lock lock(mutex);
    while (!done) {
      if (ended.wait_for(lock, ProgressRelay::kSignalInterval, [&] { return done; })) break;
      if (stop.load(std::memory_order_relaxed)) continue;
      lock.unlock();
      {
        const py::gil_scoped_acquire acquire;
        if (PyErr_CheckSignals() != 0) {
          PyErr_Fetch(&type, &value, &traceback);
          stop.store(true, std::memory_order_relaxed);
        }
      }
      lock.lock();
    }
    lock.unlock();
    if (runner) runner->join();
  }
  if (type == nullptr) return py::none();
  PyErr_NormalizeException(&type, &value, &traceback);
  if (traceback != nullptr && value != nullptr) PyException_SetTraceback(value, traceback);
  Py_XDECREF(type);
  Py_XDECREF(traceback);
  return py::reinterpret_steal<py::object>(value);
}

// Runs the sets on the batch runner's threads without the lock, the
// calling thread watching for signals (RunWatchingSignals): each set's
// result in its slot, the runner's notices, and for the folder mode the
// output folders made first (prepare's message fails the set) and the note
// of a wrong pairing. After a stop (a signal handler or progress raised)
// no set starts: each is marked stopped, and the sets being converted stop
// at their next progress point. progress, when not None, is called as
// progress(done, total) after each set, with the lock; if it raises, that
// exception propagates once the batch has ended.
struct SetsRun {
  std::vector<ConversionResult> results;
  std::vector<std::string> notices;
  py::object interrupted = py::none();  // what a signal handler raised, or None
};

SetsRun RunSets(const std::vector<ListedSet>& listed, const OptionSettings& settings,
                OutputFolders* folders, const py::object& progress) {
  const ConversionOptions& options = settings.conversion;
  SetsRun run;
  run.results.resize(listed.size());
  std::atomic<bool> stop{false};
  const ConversionProgress goOn = [&stop](const Progress&) {
    return !stop.load(std::memory_order_relaxed);
  };
  std::mutex progressMutex;
  std::size_t done = 0;
  std::optional<py::error_already_set> raised;
  BatchHooks hooks;
  // Each set writes its own slot; with several workers nothing may throw.
  hooks.convertSet = [&](const BatchSet& set) {
    ConversionResult& result = run.results[set.index];
    if (stop.load(std::memory_order_relaxed)) {
      result.outcome = ConversionOutcome::kStopped;
      return SetRun{result.outcome, {}};
    }
    try {
      std::string problem;
      if (!set.set.unusable.empty()) {
        const ScopedDiagnostics collect(result.diagnostics);
        ReportUnusableSet(set.set);
        result.outcome = ConversionOutcome::kFailed;
      } else if (folders != nullptr && !(problem = folders->Prepare(set.set.bvhPath)).empty()) {
        Diagnostic failure;
        failure.code = kCannotCreateDirectory;
        failure.text = problem;
        result.diagnostics.push_back(std::move(failure));
        result.outcome = ConversionOutcome::kFailed;
      } else {
        result = ConvertFiles(set.set.asfPath, set.set.amcPath, set.set.bvhPath, options, goOn);
        if (folders != nullptr && !result.converted()) {
          AddPairingHint(result.diagnostics, set.set.asfPath);
        }
      }
    } catch (const std::exception& e) {
      result.outcome = ConversionOutcome::kFailed;
      Diagnostic failure;
      failure.text = pellwick::ExceptionMessage(set.set.bvhPath, e.what());
      result.diagnostics.push_back(std::move(failure));
    }
    if (!progress.is_none()) {
      const std::lock_guard lock(progressMutex);
      if (!stop.load(std::memory_order_relaxed)) {
        const py::gil_scoped_acquire acquire;
        try {
          progress(++done, set.count);
        } catch (py::error_already_set& error) {
          stop.store(true, std::memory_order_relaxed);
          raised.emplace(std::move(error));
        }
      }
    }
    return SetRun{result.outcome, {}};
  };
  hooks.report = [&](const std::vector<std::string>& block) {
    run.notices.insert(run.notices.end(), block.begin(), block.end());
  };
  BatchOptions batch;
  batch.jobs = settings.jobs.value_or(DefaultJobCount());
  batch.programName = "pellwick";
  run.interrupted = RunWatchingSignals(stop, [&] {
    RunBatchSets(listed, batch, hooks);
    if (folders != nullptr) folders->RemoveUnused();
  });
  if (raised) throw std::move(*raised);
  return run;
}

py::tuple SetsTuple(const SetsRun& run) {
  py::list list;
  for (const ConversionResult& result : run.results) list.append(ResultTuple(result));
  py::list noticeList;
  for (const std::string& notice : run.notices) noticeList.append(py::bytes(notice));
  return py::make_tuple(list, noticeList, run.interrupted);
}

py::tuple ConvertManyCall(
    const std::vector<std::tuple<std::string, std::string, std::string>>& sets,
    const OptionSettings& settings, const py::object& progress) {
  std::vector<ListedSet> listed;
  listed.reserve(sets.size());
  for (const auto& [asf, amc, bvh] : sets) listed.push_back({asf, amc, bvh, {}});
  return SetsTuple(RunSets(listed, settings, nullptr, progress));
}

// The folder mode: (sets, results, notices, problems), sets being (asf or
// None, amc, bvh) in the order found, problems the messages of folders
// that could not be read.
py::tuple ConvertFolderCall(const std::string& in, const std::string& out, bool recursive,
                            const OptionSettings& settings, py::object progress) {
  FolderPlan plan;
  {
    const py::gil_scoped_release release;
    plan = PlanFolder(in, out, recursive,
                      OutputExtension(settings.conversion.format.value_or(OutputFormat::kBvh)));
  }
  OutputFolders folders(out);
  const SetsRun run = RunSets(plan.sets, settings, &folders, progress);
  py::list sets;
  for (const ListedSet& set : plan.sets) {
    sets.append(py::make_tuple(
        set.asfPath.empty() ? py::object(py::none()) : py::object(py::bytes(set.asfPath)),
        py::bytes(set.amcPath), py::bytes(set.bvhPath)));
  }
  py::list problems;
  for (const std::string& problem : plan.problems) problems.append(py::bytes(problem));
  const py::tuple results = SetsTuple(run);
  return py::make_tuple(sets, results[0], results[1], problems, results[2]);
}

// The pairing rule on its own: (motion, skeleton or None, rule, problem,
// candidates) per motion, in the order given.
py::list PairTakesCall(const std::vector<std::string>& paths) {
  std::vector<MotionPairing> pairings;
  {
    const py::gil_scoped_release release;
    pairings = PairTakes(paths);
  }
  py::list list;
  for (const MotionPairing& pairing : pairings) {
    py::list candidates;
    for (const std::string& candidate : pairing.candidates) candidates.append(py::bytes(candidate));
    list.append(py::make_tuple(
        py::bytes(pairing.motion),
        pairing.skeleton.empty() ? py::object(py::none()) : py::object(py::bytes(pairing.skeleton)),
        std::string(PairingRuleName(pairing.rule)), py::bytes(pairing.problem), candidates));
  }
  return list;
}

// A model read by read(), kept for Take.to_bvh.
struct Model {
  MocapModel model;
};

template <typename T>
py::array_t<T> Array(std::vector<T> values, std::vector<py::ssize_t> shape) {
  auto* owned = new std::vector<T>(std::move(values));
  py::capsule free(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>(shape, owned->data(), free);
}

py::tuple ReadCall(const std::string& asf, const std::string& amc, const OptionSettings& settings) {
  auto model = std::make_shared<Model>();
  TakeArrays take;
  ProgressRelay relay{py::none()};
  const ConversionResult result = RunReleased(relay, [&](const ConversionProgress& watch) {
    return ReadTake(asf, amc, settings.conversion, model->model, take, watch);
  });
  if (!result.converted()) return py::make_tuple(ResultTuple(result), py::none());
  const auto joints = static_cast<py::ssize_t>(take.joints.size());
  const auto frames = static_cast<py::ssize_t>(take.frameCount);
  const auto channels = static_cast<py::ssize_t>(take.channels.size());
  py::dict raw;
  py::dict rawChannels;
  for (RawMotion& motion : take.raw) {
    const auto width = static_cast<py::ssize_t>(motion.channels.size());
    raw[py::bytes(motion.bone)] = Array(std::move(motion.values), {motion.records, width});
    py::list names;
    for (const std::string& name : motion.channels) names.append(name);
    rawChannels[py::bytes(motion.bone)] = names;
  }
  py::list jointNames;
  for (const std::string& name : take.joints) jointNames.append(py::bytes(name));
  py::list channelNames;
  for (const std::string& name : take.channels) channelNames.append(py::bytes(name));
  py::dict arrays;
  arrays["joints"] = jointNames;
  arrays["parents"] = Array(std::move(take.parents), {joints});
  arrays["offsets"] = Array(std::move(take.offsets), {joints, 3});
  arrays["end_sites"] = Array(std::move(take.endSites), {joints, 3});
  arrays["channels"] = channelNames;
  arrays["channel_joints"] = Array(std::move(take.channelJoints), {channels});
  arrays["skeleton_text"] = py::bytes(take.skeletonText);
  arrays["values"] = Array(std::move(take.values), {frames, channels});
  arrays["raw"] = raw;
  arrays["raw_channels"] = rawChannels;
  arrays["length_unit"] = take.lengthUnit;
  arrays["frame_count"] = take.frameCount;
  arrays["source_frames"] = model->model.frameCount;
  arrays["model"] = model;
  return py::make_tuple(ResultTuple(result), arrays);
}

// A model made again from what a take keeps (convert/take.h,
// RebuildModel): the skeleton's text and the raw motion, {bone: float64
// (records, dofs)}. (result, model or None); the skeleton's warnings were
// given when it was read and are not given again.
py::tuple RebuildModelCall(const std::string& skeletonText, const std::string& skeletonName,
                           const py::dict& raw, int frameCount, const OptionSettings& settings) {
  std::vector<RawMotion> motions;
  for (const auto& [key, value] : raw) {
    const auto array =
        py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(value);
    if (!array || array.ndim() != 2) throw py::type_error("raw motion must be 2-d float arrays");
    RawMotion motion;
    motion.bone = py::cast<std::string>(key);
    motion.records = static_cast<int>(array.shape(0));
    motion.channels.resize(static_cast<std::size_t>(array.shape(1)));
    motion.values.assign(array.data(), array.data() + array.size());
    motions.push_back(std::move(motion));
  }
  auto model = std::make_shared<Model>();
  ConversionResult result;
  {
    const py::gil_scoped_release release;
    const ScopedDiagnostics collect(result.diagnostics);
    const bool made = RebuildModel(skeletonText, skeletonName, motions, frameCount,
                                   settings.conversion, model->model);
    result.outcome = made ? ConversionOutcome::kConverted : ConversionOutcome::kFailed;
  }
  if (!result.converted()) return py::make_tuple(ResultTuple(result), py::none());
  result.diagnostics.clear();
  return py::make_tuple(ResultTuple(result), model);
}

py::tuple WriteModelCall(const std::shared_ptr<Model>& model, const std::string& bvh,
                         const std::string& skeletonName, const OptionSettings& settings,
                         py::object progress) {
  ProgressRelay relay(std::move(progress));
  const ConversionResult result = RunReleased(relay, [&](const ConversionProgress& watch) {
    return WriteTake(model->model, bvh, settings.conversion, watch, skeletonName);
  });
  return ResultTuple(result);
}

}  // namespace
}  // namespace pellwick::python

PYBIND11_MODULE(_pellwick, m) {
  using namespace pellwick::python;
  m.doc() = "Native part of pellwick: conversions with the interpreter lock released.";
  m.attr("__version__") = PELLWICK_VERSION;
  m.attr("default_jobs") = pellwick::DefaultJobCount();
  py::class_<Model, std::shared_ptr<Model>>(m, "Model");
  py::class_<pellwick::OptionSettings>(m, "Options")
      .def(py::init([](const py::kwargs& keywords) { return OptionsFromKeywords(keywords); }))
      .def_property_readonly("jobs", [](const pellwick::OptionSettings& settings) {
        return settings.jobs.value_or(pellwick::DefaultJobCount());
      });
  m.def("option_table", &OptionTable);
  py::dict outcomes;
  for (const auto outcome :
       {pellwick::ConversionOutcome::kConverted, pellwick::ConversionOutcome::kDeclined,
        pellwick::ConversionOutcome::kFailed, pellwick::ConversionOutcome::kStopped}) {
    outcomes[py::str(std::string(pellwick::OutcomeName(outcome)))] = static_cast<int>(outcome);
  }
  m.attr("outcomes") = outcomes;
  py::dict codes;
  for (int code = 0; code < pellwick::kErrorCodeCount; ++code) {
    codes[pellwick::kErrorCodeNames[code]] = code;
  }
  m.attr("error_codes") = codes;
  m.def("declined_message",
        [](const std::string& path) { return py::bytes(pellwick::DeclinedMessage(path)); });
  m.def("convert_files", &ConvertFilesCall, py::arg("asf"), py::arg("amc"), py::arg("bvh"),
        py::arg("options"), py::arg("progress"));
  m.def("convert_text", &ConvertTextCall, py::arg("asf_text"), py::arg("amc_text"),
        py::arg("asf_name"), py::arg("amc_name"), py::arg("options"), py::arg("progress"));
  m.def("convert_many", &ConvertManyCall, py::arg("sets"), py::arg("options"), py::arg("progress"));
  m.def("convert_folder", &ConvertFolderCall, py::arg("in_dir"), py::arg("out_dir"),
        py::arg("recursive"), py::arg("options"), py::arg("progress"));
  m.def("pair_takes", &PairTakesCall, py::arg("paths"));
  m.def("read", &ReadCall, py::arg("asf"), py::arg("amc"), py::arg("options"));
  m.def("rebuild_model", &RebuildModelCall, py::arg("skeleton_text"), py::arg("skeleton_name"),
        py::arg("raw"), py::arg("frame_count"), py::arg("options"));
  m.def("write_model", &WriteModelCall, py::arg("model"), py::arg("bvh"), py::arg("skeleton_name"),
        py::arg("options"), py::arg("progress"));
  pellwick::python::BindCommandLine(m);
}
