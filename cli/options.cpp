#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/reporting.h"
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

// What the folder mode's options and the number of paths leave to say; empty
// when they fit.
std::string FolderModeProblem(const OptionSettings& settings, std::size_t paths) {
  if (!settings.folder) {
    if (settings.topOnly) return "--top-only needs --folder";
    if (settings.dryRun) return "--dry-run needs --folder";
    if (paths != 3) return "PATHS needs 3 paths (or 2 folders with --folder)";
    return {};
  }
  if (!settings.preview.empty()) return "--preview and --folder cannot be given together";
  if (paths != 2) return "--folder needs 2 paths, the folders IN OUT, not 3";
  return {};
}

// --check and --preview read the written BVH file back: a single
// conversion to glTF is refused before anything is read (a batch refuses
// each glTF set on its own, cli/file_set.cpp); --up-axis z turns glTF
// only, so a single conversion to BVH is refused with it (a batch's BVH
// sets are refused by the conversion, convert/convert.cpp).
std::string GltfProblem(const OptionSettings& settings, const std::vector<std::string>& paths) {
  if (settings.batch || settings.folder || paths.size() != 3) return {};
  if (OutputFormatFor(settings.conversion, paths[2]) == OutputFormat::kBvh) {
    return settings.conversion.zUp ? std::string(kBvhUpAxisRefusal) : std::string();
  }
  if (settings.check) return "--check reads BVH files back; it cannot check glTF output";
  if (!settings.preview.empty())
    return "--preview draws from a BVH file; it cannot draw glTF output";
  return {};
}

// --help as prose, which the manual page is made from: the usage names the
// three paths of each form (so the positional is not listed again) and an
// option's names read "-j, --jobs" with no parser words (types, counts,
// REQUIRED) beside them.
class HelpFormatter : public CLI::Formatter {
 public:
  // An option hidden from --help (see the preview below) leaves its empty
  // section behind: one blank line between sections, never two.
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    std::string help = CLI::Formatter::make_help(app, std::move(name), mode);
    for (std::size_t at; (at = help.find("\n\n\n")) != std::string::npos;) help.erase(at, 1);
    return help;
  }
  std::string make_usage(const CLI::App* /*app*/, std::string name) const override {
    std::string usage;
    for (const char* form :
         {" [OPTIONS] SKELETON.asf MOTION.amc OUTPUT.bvh\n",
          " --batch [OPTIONS] LIST_ASF LIST_AMC LIST_BVH\n", " --folder [OPTIONS] IN OUT\n"}) {
      usage.append(usage.empty() ? "Usage: " : "  or:  ");
      usage.append(name);
      usage.append(form);
    }
    return usage;
  }
  std::string make_positionals(const CLI::App* /*app*/) const override { return {}; }
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    const std::string given = option->get_name(positional, true);
    std::string names;
    names.reserve(given.size() + 4);
    for (const char c : given) {
      names.push_back(c);
      if (c == ',') names.push_back(' ');
    }
    return names;
  }
};

void ConfigureHelp(CLI::App& app) {
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_help_flag("-h,--help", "Show this help and exit");
  app.set_version_flag("--version", "pellwick-convert " PELLWICK_VERSION,
                       "Show the version and exit");
}

int UsageError(const std::string& problem) {
  std::cerr << "pellwick-convert: " << problem << "\n"
            << "Run with --help for more information.\n";
  return kExitUsage;
}

// The arguments as CLI11 is to read them. CLI11 reads "--fps=" as "--fps"
// alone, and then takes the next argument as the value: with FPS unset,
// "--fps=$FPS walk.asf ..." would make the skeleton's path the frame rate.
// A valued option written with "=" and nothing after it is therefore handed
// on as the option and an empty value, which the option's rule refuses as
// it refuses an empty separate value. "--" ends the options: what follows
// is passed on as it is.
bool IsValuedOption(std::string_view name) {
  for (const OptionSpec& option : AllOptions()) {
    if (option.value != OptionValue::kFlag && OfferedBy(option, kOfferedByCommandLine) &&
        CommandLineName(option) == name) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> WithEmptyValuesKept(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(argc) + 1);
  bool options = true;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const std::string_view name = argument.substr(0, argument.size() - 1);
    if (i > 0 && options && argument.ends_with('=') && IsValuedOption(name)) {
      arguments.emplace_back(name);
      arguments.emplace_back();
    } else {
      arguments.emplace_back(argument);
    }
    if (argument == "--") options = false;
  }
  return arguments;
}

}  // namespace

ParseOutcome ParseCommandLine(int argc, const char* const* argv, Options& options) {
  CLI::App app{
      "Converts motion capture from ASF/AMC (skeleton and motion) to BVH, or to glTF "
      "when the output ends in .glb or .gltf.",
      "pellwick-convert"};
  ConfigureHelp(app);
  // CLI11 would read "/option" as an option on Windows, and so a path from
  // the root of the drive ("/data/walk.asf"): options take dashes only.
  app.allow_windows_style_options(false);

  std::vector<std::string> paths;
  app.add_option("PATHS", paths,
                 "SKELETON.asf MOTION.amc OUTPUT.bvh; with --batch, the three list "
                 "files LIST_ASF LIST_AMC LIST_BVH; with --folder, the folders IN OUT")
      ->expected(2, 3)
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
                         "  pellwick-convert --folder --fps 120 cmu/subjects cmu/bvh\n"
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
    const std::vector<std::string> arguments = WithEmptyValuesKept(argc, argv);
    std::vector<const char*> pointers;
    pointers.reserve(arguments.size());
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::CallForHelp& e) {
    return {false, app.exit(e, std::cout, std::cerr)};
  } catch (const CLI::CallForAllHelp& e) {
    return {false, app.exit(e, std::cout, std::cerr)};
  } catch (const CLI::CallForVersion& e) {
    return {false, app.exit(e, std::cout, std::cerr)};
  } catch (const CLI::ParseError& e) {
    // CLI11 names the arguments it refuses as they were given.
    return {false, UsageError(QuoteInput(e.what()))};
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
  if (problem.empty()) problem = FolderModeProblem(settings, paths.size());
  if (problem.empty()) problem = GltfProblem(settings, paths);
  if (!problem.empty()) return {false, UsageError(problem)};

  if (settings.folder) {
    options.folder = true;
    options.inFolder = paths[0];
    options.outFolder = paths[1];
  } else {
    options.asfPath = paths[0];
    options.amcPath = paths[1];
    options.bvhPath = paths[2];
  }
  options.topOnly = settings.topOnly;
  options.dryRun = settings.dryRun;
  if (settings.jobs) options.jobs = *settings.jobs;
  options.quiet = settings.quiet;
  options.conversion = settings.conversion;
  options.check = settings.check;
  options.previewPath = settings.preview;
  options.batch = settings.batch;
  return {true, kExitConverted};
}

}  // namespace pellwick::cli
