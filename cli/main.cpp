// pellwick-convert: converts ASF/AMC file sets to BVH from the command line.
#include "cli/commands.h"
#include "cli/options.h"
#include "support/process_setup.h"

int main(int argc, char** argv) {
  pellwick::PrepareProcess();
  pellwick::cli::Options options;
  const pellwick::cli::ParseOutcome parsed = pellwick::cli::ParseCommandLine(argc, argv, options);
  if (!parsed.run) return parsed.exitCode;
  return options.batch ? pellwick::cli::RunBatch(options) : pellwick::cli::RunSingle(options);
}
