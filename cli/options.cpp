#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>

#include "pellwick/version.h"

namespace pellwick::cli {
namespace {

#ifdef PELLWICK_HAVE_PREVIEW
constexpr bool kPreviewBuilt = true;
#else
constexpr bool kPreviewBuilt = false;
#endif

// The option's --help text: its help, its choices and its default.
std::string HelpText(const OptionSpec& option) {
  std::string text(option.help);
  if (!option.defaultText.empty()) text += " (default: " + std::string(option.defaultText) + ")";
  return text;
}

std::string Names(const OptionSpec& option) {
  std::string names;
  if (option.shortName != 0) names = std::string("-") + option.shortName + ",";
  return names + CommandLineName(option);
}

int UsageError(const std::string& problem) {
  std::cerr << "pellwick-convert: " << problem << "\n"
            << "Run with --help for more information.\n";
  return kExitUsage;
}

}  // namespace

ParseOutcome ParseCommandLine(int argc, const char* const* argv, Options& options) {
  CLI::App app{"Converts motion capture from ASF/AMC (skeleton and motion) to BVH.",
               "pellwick-convert"};
  app.set_version_flag("--version", "pellwick-convert " PELLWICK_VERSION);
  // CLI11 would read "/option" as an option on Windows, and so a path from
  // the root of the drive ("/data/walk.asf"): options take dashes only.
  app.allow_windows_style_options(false);

  std::vector<std::string> paths;
  app.add_option("PATHS", paths,
                 "SKELETON.asf MOTION.amc OUTPUT.bvh; with --batch, the three list "
                 "files LIST_ASF LIST_AMC LIST_BVH")
      ->expected(3)
      ->required();

  // Every option of the command line, as the user wrote it; the shared
  // rules read the texts once CLI11 has cut the arguments.
  std::map<const OptionSpec*, CLI::Option*> added;
  std::map<const OptionSpec*, std::string> texts;
  std::map<const OptionSpec*, bool> flags;
  for (const OptionSpec& option : AllOptions()) {
    if (!OfferedBy(option, kOfferedByCommandLine)) continue;
    if (option.value == OptionValue::kFlag) {
      added[&option] = app.add_flag(Names(option), flags[&option], HelpText(option));
    } else {
      added[&option] = app.add_option(Names(option), texts[&option], HelpText(option))
                           ->type_name(std::string(option.valueName));
    }
    // A build without the preview painter takes --preview only to refuse it
    // with its reason: --help does not offer it (CLI11 hides an option of
    // no group).
    if (option.id == OptionId::kPreview && !kPreviewBuilt) added[&option]->group("");
  }
  app.footer(std::string("Examples:\n"
                         "  pellwick-convert walk.asf walk.amc walk.bvh\n"
                         "  pellwick-convert --batch -j 4 list_asf.txt list_amc.txt list_bvh.txt\n"
                         "  pellwick-convert --fps 120 --scale 0.056444 --check 01.asf 01_01.amc "
                         "01_01.bvh\n") +
             (kPreviewBuilt
                  ? "  pellwick-convert --offsets=exact --preview walk.png walk.asf walk.amc "
                    "walk.bvh\n\n"
                  : "  pellwick-convert --offsets=exact walk.asf walk.amc walk.bvh\n\n") +
             "An existing output file is never overwritten: its set is declined.\n"
             "Exit status: 0 every set converted, 1 a set failed or was declined, 2 usage error,\n"
             "3 every set converted but --check found differences beyond rounding.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return {false, app.exit(e, std::cout, std::cerr)};
  } catch (const CLI::CallForAllHelp& e) {
    return {false, app.exit(e, std::cout, std::cerr)};
  } catch (const CLI::CallForVersion& e) {
    return {false, app.exit(e, std::cout, std::cerr)};
  } catch (const CLI::ParseError& e) {
    return {false, UsageError(e.what())};
  }

  OptionSettings settings;
  std::vector<const OptionSpec*> given;
  for (const auto& [option, parsed] : added) {
    if (parsed->count() > 0) given.push_back(option);
  }
  std::string problem = ExcludedPair(given, CommandLineName);
  for (const OptionSpec& option : AllOptions()) {
    if (!problem.empty()) break;
    const auto parsed = added.find(&option);
    if (parsed == added.end() || parsed->second->count() == 0) continue;
    if (option.value == OptionValue::kFlag) {
      SetFlag(option, flags[&option], settings);
    } else {
      problem = SetOption(option, texts[&option], CommandLineName(option), settings);
    }
  }
  if (!problem.empty()) return {false, UsageError(problem)};

  options.asfPath = paths[0];
  options.amcPath = paths[1];
  options.bvhPath = paths[2];
  options.batch = settings.batch;
  if (settings.jobs) options.jobs = *settings.jobs;
  options.quiet = settings.quiet;
  options.conversion = settings.conversion;
  options.check = settings.check;
  options.previewPath = settings.preview;
  return {true, kExitConverted};
}

}  // namespace pellwick::cli
