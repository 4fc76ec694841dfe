#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <thread>

namespace pellwick::cli {

unsigned DefaultJobCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

ParseOutcome ParseCommandLine(int argc, const char* const* argv, Options& options) {
  CLI::App app{"Converts motion capture from ASF/AMC (skeleton and motion) to BVH.",
               "pellwick-convert"};
  app.set_version_flag("--version", "pellwick-convert " PELLWICK_VERSION);

  std::vector<std::string> paths;
  app.add_option("PATHS", paths,
                 "SKELETON.asf MOTION.amc OUTPUT.bvh; with --batch, the three list "
                 "files LIST_ASF LIST_AMC LIST_BVH")
      ->expected(3)
      ->required();
  app.add_flag("--batch", options.batch,
               "Treat the three paths as list files, one path per line; the n-th lines "
               "of the lists form the n-th file set");
  app.add_option("-j,--jobs", options.jobs, "Worker threads for a batch (default: cores)")
      ->check(CLI::Range(1u, 4096u))
      ->default_val(options.jobs);
  app.add_flag("-q,--quiet", options.quiet, "Show no progress line on the terminal");
  app.footer(
      "Examples:\n"
      "  pellwick-convert walk.asf walk.amc walk.bvh\n"
      "  pellwick-convert --batch -j 4 list_asf.txt list_amc.txt list_bvh.txt\n\n"
      "An existing output file is never overwritten: its set is declined.\n"
      "Exit status: 0 every set converted, 1 a set failed or was declined, 2 usage error.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return {false, app.exit(e, std::cout, std::cerr)};
  } catch (const CLI::CallForAllHelp& e) {
    return {false, app.exit(e, std::cout, std::cerr)};
  } catch (const CLI::CallForVersion& e) {
    return {false, app.exit(e, std::cout, std::cerr)};
  } catch (const CLI::ParseError& e) {
    std::cerr << "pellwick-convert: " << e.what() << "\n"
              << "Run with --help for more information.\n";
    return {false, kExitUsage};
  }

  options.asfPath = paths[0];
  options.amcPath = paths[1];
  options.bvhPath = paths[2];
  return {true, kExitConverted};
}

}  // namespace pellwick::cli
