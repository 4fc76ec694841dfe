// pellwick-convert: converts ASF/AMC file sets to BVH from the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/platform/console.h"
#include "cli/standard_output.h"
#include "convert/process_start.h"

namespace {

// What a console of its own shows when there is nothing to convert (on
// Windows: the program was double-clicked): its window would otherwise
// close before the usage message could be read.
constexpr char kStartedOnItsOwn[] =
    "pellwick-convert is a command-line program: it converts the files named on its\n"
    "command line. Open Command Prompt or PowerShell in this folder and type\n"
    "\n"
    "    .\\pellwick-convert --help\n"
    "\n"
    "to see how. Pellwick.exe is the dialog, for converting with the mouse.\n"
    "\n"
    "Press any key to close this window.\n";

}  // namespace

int main(int argc, char** argv) {
  pellwick::PrepareProcess();
  const pellwick::cli::platform::ConsoleSession console;
  const std::vector<std::string> arguments = pellwick::cli::platform::Arguments(argc, argv);
  if (arguments.size() <= 1 && pellwick::cli::platform::StartedOnItsOwn()) {
    std::fputs(kStartedOnItsOwn, stdout);
    std::fflush(stdout);
    pellwick::cli::platform::WaitForKey();
    return pellwick::cli::kExitUsage;
  }
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pellwick::cli::Options options;
  const pellwick::cli::ParseOutcome parsed =
      pellwick::cli::ParseCommandLine(static_cast<int>(pointers.size()), pointers.data(), options);
  if (!parsed.run) return pellwick::cli::FinishOutput(parsed.exitCode);
  if (options.folder) return pellwick::cli::FinishOutput(pellwick::cli::RunFolder(options));
  return pellwick::cli::FinishOutput(options.batch ? pellwick::cli::RunBatch(options)
                                                   : pellwick::cli::RunSingle(options));
}
