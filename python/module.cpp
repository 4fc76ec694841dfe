// _pellwick: the native part of the Python package `pellwick`.
//
// Thin calls over the core's conversion entry points (convert/convert.h),
// the batch runner (convert/batch_runner.h) and the take in memory (convert/take.h); the options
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
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "convert/batch_runner.h"
#include "convert/convert.h"
#include "convert/option_values.h"
#include "convert/take.h"
#include "pellwick/version.h"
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

py::tuple ConvertManyCall(
    const std::vector<std::tuple<std::string, std::string, std::string>>& sets,
    const OptionSettings& settings) {
  const ConversionOptions& options = settings.conversion;
  std::vector<ListedSet> listed;
  listed.reserve(sets.size());
  for (const auto& [asf, amc, bvh] : sets) listed.push_back({asf, amc, bvh, {}});
  std::vector<ConversionResult> results(sets.size());
  std::vector<std::string> notices;
  BatchHooks hooks;
  // Each set writes its own slot; with several workers nothing may throw.
  hooks.convertSet = [&](const BatchSet& set) {
    ConversionResult& result = results[set.index];
    try {
      result = ConvertFiles(set.set.asfPath, set.set.amcPath, set.set.bvhPath, options);
    } catch (const std::exception& e) {
      result.outcome = ConversionOutcome::kFailed;
      Diagnostic failure;
      failure.text = "Error: " + set.set.bvhPath + ": " + e.what() + "\n";
      result.diagnostics.push_back(std::move(failure));
    }
    return SetRun{result.outcome, {}};
  };
  hooks.report = [&](const std::vector<std::string>& block) {
    notices.insert(notices.end(), block.begin(), block.end());
  };
  BatchOptions batch;
  batch.jobs = settings.jobs.value_or(DefaultJobCount());
  batch.programName = "pellwick";
  {
    const py::gil_scoped_release release;
    RunBatchSets(listed, batch, hooks);
  }
  py::list list;
  for (const ConversionResult& result : results) list.append(ResultTuple(result));
  py::list noticeList;
  for (const std::string& notice : notices) noticeList.append(py::bytes(notice));
  return py::make_tuple(list, noticeList);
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
  ConversionResult result;
  TakeArrays take;
  {
    const py::gil_scoped_release release;
    result = ReadTake(asf, amc, settings.conversion, model->model, take);
  }
  if (!result.converted()) return py::make_tuple(ResultTuple(result), py::none());
  const auto joints = static_cast<py::ssize_t>(take.joints.size());
  const auto frames = static_cast<py::ssize_t>(take.frameCount);
  const auto channels = static_cast<py::ssize_t>(take.channels.size());
  py::dict raw;
  py::dict rawChannels;
  for (RawMotion& motion : take.raw) {
    const auto width = static_cast<py::ssize_t>(motion.channels.size());
    raw[py::bytes(motion.bone)] = Array(std::move(motion.values), {frames, width});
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
  arrays["values"] = Array(std::move(take.values), {frames, channels});
  arrays["raw"] = raw;
  arrays["raw_channels"] = rawChannels;
  arrays["length_unit"] = take.lengthUnit;
  arrays["frame_count"] = take.frameCount;
  arrays["model"] = model;
  return py::make_tuple(ResultTuple(result), arrays);
}

py::tuple WriteModelCall(const std::shared_ptr<Model>& model, const std::string& bvh,
                         const OptionSettings& settings, py::object progress) {
  ProgressRelay relay(std::move(progress));
  const ConversionResult result = RunReleased(relay, [&](const ConversionProgress& watch) {
    return WriteTake(model->model, bvh, settings.conversion, watch);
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
  m.def("convert_many", &ConvertManyCall, py::arg("sets"), py::arg("options"));
  m.def("read", &ReadCall, py::arg("asf"), py::arg("amc"), py::arg("options"));
  m.def("write_model", &WriteModelCall, py::arg("model"), py::arg("bvh"), py::arg("options"),
        py::arg("progress"));
}
