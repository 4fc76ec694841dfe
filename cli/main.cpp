// pellwick-convert: converts ASF/AMC file sets to BVH from the command line.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/platform/console.h"
#include "cli/standard_output.h"
#include "convert/process_start.h"

int main(int argc, char** argv) {
  pellwick::PrepareProcess();
  const pellwick::cli::platform::ConsoleSession console;
  const std::vector<std::string> arguments = pellwick::cli::platform::Arguments(argc, argv);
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
