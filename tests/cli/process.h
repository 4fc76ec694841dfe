// Runs a program as a child process and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace pellwick::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when the child did not exit normally
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs program with args in folder cwd; stdout and stderr go to files.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd);

// As RunProcess, with stderr on a pseudo-terminal (stdout still a file), the
// way it is when a user runs the program in a terminal.
ProcessResult RunProcessWithTerminal(const std::string& program,
                                     const std::vector<std::string>& args, const std::string& cwd);

}  // namespace pellwick::test
