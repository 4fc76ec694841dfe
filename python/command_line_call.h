// `python -m pellwick`: the command line of pellwick-convert run inside the
// interpreter (cli/), the very parser, option table, messages and exit
// statuses. BindCommandLine adds run_command_line(arguments) to the module:
// arguments are the whole command line as bytes (the first names the
// program), the result is the exit status; stdout and stderr are the
// process's own, as for pellwick-convert.
#pragma once

#include <pybind11/pybind11.h>

namespace pellwick::python {

void BindCommandLine(pybind11::module_& module);

}  // namespace pellwick::python
