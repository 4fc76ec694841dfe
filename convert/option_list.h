// The options of Pellwick, declared once for every front end.
//
// Each OptionSpec is one option: its name (the command line's --NAME, the
// Python keyword NAME with "_" for "-", the page's field id NAME), the kind
// of value it takes, its help text and default, the front ends that offer
// it and the option it cannot be given with. The command line builds its
// parser and --help from this table (and the manual page follows from
// --help), the Python module its keyword arguments and type stub, the page
// its fields and the bash completion its words; tests hold each of them to
// the table (`pellwick_option_table` prints it).
//
// What a value means is decided in one place for all of them:
// SetOption (convert/option_values.h) reads the value's text by the
// option's rules into OptionSettings and words the refusal. Adding an
// option touches its entry here, its rule in option_values.cpp, its effect,
// and its tests.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pellwick {

// The front ends that offer an option (a bit set).
enum OptionFront : unsigned {
  kOfferedByCommandLine = 1u,
  kOfferedByPython = 2u,
  kOfferedByPage = 4u,
  kOfferedEverywhere = kOfferedByCommandLine | kOfferedByPython | kOfferedByPage,
};

enum class OptionId {
  kBatch,
  kFolder,
  kTopOnly,
  kDryRun,
  kJobs,
  kQuiet,
  kFps,
  kFrameTime,
  kScale,
  kOffsets,
  kPreset,
  kUnits,
  kPortableRoot,
  kFirstFrame,
  kLastFrame,
  kStartTime,
  kEndTime,
  kResample,
  kDrop,
  kDropGroups,
  kJointNames,
  kRootName,
  kRestFrame,
  kFormat,
  kFigure,
  kUpAxis,
  kTolerant,
  kCheck,
  kPreview,
  kMaxSkeletonSize,
};

enum class OptionValue {
  kFlag,    // no value on the command line; a true/false elsewhere
  kNumber,  // a decimal number (the rule of the option bounds it)
  kCount,   // a whole number
  kChoice,  // one of `choices`
  kPath,    // a file name, taken as written
  kText,    // a word or a list of words (the rule of the option reads it)
};

struct OptionSpec {
  OptionId id;
  std::string_view name;  // "frame-time"
  char shortName;         // 'j' for -j, or 0
  OptionValue value;
  std::string_view valueName;    // what --help shows for the value: "N", "SECONDS", ...
  std::string_view label;        // the option in a sentence on the page: "The frame rate"
  std::string_view help;         // one or two sentences for --help, the manual page and Python
  std::string_view defaultText;  // the default as --help shows it; empty when none is shown
  std::span<const std::string_view> choices;  // kChoice: the accepted words, default first
  std::string_view excludes;  // the name of an option it cannot be given with, or empty
  unsigned fronts;            // OptionFront bits
};

// Every option, in the order --help lists them.
std::span<const OptionSpec> AllOptions();

// The option of that id.
const OptionSpec& Option(OptionId id);

// The option whose name is `name`, spelled with "-" or with "_" between
// its words; nullptr when there is none.
const OptionSpec* FindOption(std::string_view name);

// The option as each front end spells it: "--frame-time", "frame_time".
std::string CommandLineName(const OptionSpec& option);
std::string KeywordName(const OptionSpec& option);

inline bool OfferedBy(const OptionSpec& option, OptionFront front) {
  return (option.fronts & front) != 0;
}

}  // namespace pellwick
