#include "python/command_line_call.h"

#include <pybind11/stl.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/platform/console.h"

namespace py = pybind11;

namespace pellwick::python {
namespace {

int RunCommandLine(const std::vector<std::string>& arguments) {
  // The command line calls no Python: other threads run meanwhile.
  const py::gil_scoped_release released;
  const cli::platform::ConsoleSession console;
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  cli::Options options;
  const cli::ParseOutcome parsed =
      cli::ParseCommandLine(static_cast<int>(pointers.size()), pointers.data(), options);
  int status = parsed.exitCode;
  if (parsed.run) status = options.batch ? cli::RunBatch(options) : cli::RunSingle(options);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  return status;
}

}  // namespace

void BindCommandLine(py::module_& module) {
  module.def("run_command_line", &RunCommandLine, py::arg("arguments"),
             "Runs pellwick-convert's command line (arguments as bytes, the first the "
             "program's name); returns its exit status.");
}

}  // namespace pellwick::python
