/*
 * Turns the value given for an option into fields of OptionSettings, or into the sentence that
 * refuses it; an empty string means it was accepted. SetOption sorts first by the kind of value,
 * then by the option's id, and SetOptionNumber writes its double as text and goes through
 * SetOption, so numbers and typed text meet the same rules. Each case checks before it assigns, so
 * a refused value leaves the settings as they were. Options are read one at a time, and a later
 * value replaces an earlier one; whether two may stand together is a separate question, answered
 * by ExcludedPair.
 */
#include "convert/option_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <thread>

#include "edit/name_map.h"
#include "support/diagnostics.h"
#include "support/float_chars.h"
#include "support/message_quoting.h"
#include "support/number_read.h"
#include "support/number_write.h"
#include "support/text_file.h"

namespace pellwick {
namespace {

// Bounds both the accepted jobs value and DefaultJobCount. The refusal for jobs spells 4096 out,
// so the two change together.
constexpr unsigned kMostJobs = 4096;

// The result is a view into text, so it lives only as long as the caller's buffer. Text that is
// all blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Tested before the number reader runs, so words such as "inf" and "nan" are turned away by their
// first letter.
bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'; }

// The whole text as one finite decimal number above zero, or nothing.
std::optional<double> PositiveNumber(std::string_view text) {
  // The empty test has to come first: front() on an empty view is undefined.
  if (text.empty() || !StartsNumber(text.front())) return std::nullopt;
  const char* const last = text.data() + text.size();
  const NumberParse parse = ParseLeadingDouble(text.data(), last);
  // The end must be the end of the text, so "12x" is refused rather than read as 12. Written as
  // !(value > 0.0), the test would refuse a NaN too.
  if (!parse.found || !parse.finite || parse.end != last || !(parse.value > 0.0)) {
    return std::nullopt;
  }
  return parse.value;
}

// Whether seconds per frame can be written on the "Frame Time:" line.
bool IsWritableFrameTime(double seconds) {
  // Also stops infinity, which 1.0 / rate gives for a tiny rate: 1e-310 would need 1e310 seconds,
  // beyond a double.
  if (!(seconds <= 1e6)) return false;
  std::string written;
  AppendFixed(written, seconds, 6);
  // Judges the text that would be written, not the double: 0.0000001 is above zero but comes out
  // as "0.000000", a frame time of nothing.
  return written != "0.000000";
}

// The refused text between double quotes, its bytes quoted as messages
// quote the input.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  AppendQuotedInput(quoted, text);
  quoted.push_back('"');
  return quoted;
}

// Both fps and frame-time end here, so they share one field and one range, and the one set last
// wins.
std::string SetFrameTime(double seconds, ConversionOptions& conversion) {
  if (!IsWritableFrameTime(seconds)) {
    return "the frame time must lie between 0.000001 and 1000000 seconds, as the Frame Time "
           "line shows it with six decimals";
  }
  // Keeps the full double; the six-decimal text served only for the check.
  conversion.frameTime = seconds;
  return {};
}

// The whole text as a number from 1 to most, or nothing. std::from_chars takes no leading blank or
// plus sign, and no minus for an unsigned type, so "+5" and "-1" are refused; a number too large
// for unsigned comes back as an error instead of wrapping.
std::optional<unsigned> WholeNumber(std::string_view text, unsigned most) {
  unsigned value = 0;
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last || value < 1 || value > most) {
    return std::nullopt;
  }
  return value;
}

// The whole text as one finite decimal number of 0 or more, or nothing.
std::optional<double> NonNegativeNumber(std::string_view text) {
  if (text.empty() || !StartsNumber(text.front())) return std::nullopt;
  const char* const last = text.data() + text.size();
  const NumberParse parse = ParseLeadingDouble(text.data(), last);
  // Differs from PositiveNumber only in letting zero through, since a time may start at 0.
  if (!parse.found || !parse.finite || parse.end != last || !(parse.value >= 0.0)) {
    return std::nullopt;
  }
  return parse.value;
}

// The comma-separated words of text, blanks around each dropped; nothing
// when one is empty.
std::optional<std::vector<std::string>> Words(std::string_view text) {
  std::vector<std::string> words;
  while (true) {
    // For "a, b" the first turn takes "a" and leaves " b"; the second finds no comma, so substr(0,
    // npos) takes the rest and the loop returns. A trailing comma causes one more turn, with an
    // empty word.
    const std::size_t comma = text.find(',');
    const std::string_view word = Trimmed(text.substr(0, comma));
    if (!IsWritableJointName(word)) return std::nullopt;
    words.emplace_back(word);
    if (comma == std::string_view::npos) return words;
    text.remove_prefix(comma + 1);
  }
}

// Reads and parses the map file while the option is being set, so a bad map is refused like any
// other bad value.
std::string SetNameMap(std::string_view path, const std::string& name, EditOptions& edit) {
  if (path.empty()) return name + " needs the name of a joint-name map file, not \"\"";
  std::vector<Diagnostic> found;
  FileBuffer buffer;
  bool loaded = false;
  {
    // Collects what loading reports into found, which is not passed on: the caller gets the single
    // sentence below instead.
    const ScopedDiagnostics collect(found);
    loaded = LoadTextFile(std::string(path), buffer);
  }
  if (!loaded) return name + " cannot read the map file " + Quoted(path);
  std::vector<NameMapEntry> entries;
  const std::string problem =
      ParseNameMap(std::string_view(buffer.data.get(), buffer.size), path, entries);
  if (!problem.empty()) return name + ": " + problem;
  if (entries.empty()) return name + ": " + std::string(path) + " names no bone";
  // Path and entries are stored together and only after every check, so a refused map leaves an
  // earlier one whole.
  edit.nameMapPath = std::string(path);
  edit.nameMap = std::move(entries);
  return {};
}

// The words of a choice as a message lists them: "a, b or c".
std::string ChoiceWords(std::span<const std::string_view> choices) {
  std::string words;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // The last word is joined with " or ", so two words give "a or b" with no comma; a single word
    // stands alone.
    if (i > 0) words += i + 1 == choices.size() ? " or " : ", ";
    words += choices[i];
  }
  return words;
}

// Exact lower-case words only: "True", "1" and "yes" give nothing, which SetOption words as a
// refusal.
std::optional<bool> Truth(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace

std::string SetOption(const OptionSpec& option, std::string_view text, std::string_view spelled,
                      OptionSettings& settings) {
  const std::string name(spelled);
  EditOptions& edit = settings.conversion.edit;
  // Taken before the general path branch, which would store the name in settings.preview. Both use
  // the untrimmed text, because a blank may belong to a file name.
  if (option.id == OptionId::kJointNames) return SetNameMap(text, name, edit);
  // Every kPath option that gets this far writes settings.preview, so another option of that kind
  // needs its own branch above, as kJointNames has.
  if (option.value == OptionValue::kPath) {
    if (text.empty()) return name + " needs the name of the PNG file to write, not \"\"";
    settings.preview = std::string(text);
    return {};
  }
  const std::string_view value = Trimmed(text);
  if (option.value == OptionValue::kFlag) {
    const std::optional<bool> on = Truth(value);
    if (!on) return name + " needs true or false, not " + Quoted(value);
    SetFlag(option, *on, settings);
    return {};
  }
  // A choice takes one of the option's own words; past this check each case
  // below maps a word it knows to be one of them.
  if (option.value == OptionValue::kChoice &&
      std::find(option.choices.begin(), option.choices.end(), value) == option.choices.end()) {
    return name + " needs " + ChoiceWords(option.choices) + ", not " + Quoted(value);
  }
  ConversionOptions& conversion = settings.conversion;
  switch (option.id) {
    case OptionId::kFps: {
      const std::optional<double> rate = PositiveNumber(value);
      if (!rate) return name + " needs a number of frames per second above 0, not " + Quoted(value);
      // 120 frames per second becomes 1/120, about 0.008333 seconds. A rate of 10000000 passes
      // PositiveNumber but is refused here, as its frame time would show as "0.000000".
      return SetFrameTime(1.0 / *rate, conversion);
    }
    case OptionId::kFrameTime: {
      const std::optional<double> seconds = PositiveNumber(value);
      if (!seconds) return name + " needs a number of seconds above 0, not " + Quoted(value);
      return SetFrameTime(*seconds, conversion);
    }
    case OptionId::kScale: {
      const std::optional<double> factor = PositiveNumber(value);
      if (!factor || !(*factor >= 1e-6 && *factor <= 1e6)) {
        return name + " needs a factor from 0.000001 to 1000000, not " + Quoted(value);
      }
      conversion.scale = *factor;
      return {};
    }
    case OptionId::kOffsets: conversion.exactOffsets = value == "exact"; return {};
    case OptionId::kMaxSkeletonSize: {
      const std::optional<unsigned> megabytes = WholeNumber(value, 4096);
      if (!megabytes)
        return name + " needs a whole number of megabytes from 1 to 4096, not " + Quoted(value);
      // Widened to 64 bits before the shift: 4096 megabytes is 4096 << 20 = 4294967296 bytes, one
      // more than 32 bits can hold.
      conversion.maxSkeletonBytes = std::uint64_t{*megabytes} << 20;
      return {};
    }
    case OptionId::kFormat: {
      // "auto" maps to an empty optional, so giving it after another format clears that format
      // again.
      constexpr std::pair<std::string_view, std::optional<OutputFormat>> kFormatWords[] = {
          {"auto", std::nullopt},
          {"bvh", OutputFormat::kBvh},
          {"gltf", OutputFormat::kGltf},
          {"glb", OutputFormat::kGlb}};
      for (const auto& [word, format] : kFormatWords) {
        if (value == word) conversion.format = format;
      }
      return {};
    }
    case OptionId::kUpAxis: conversion.zUp = value == "z"; return {};
    case OptionId::kPreset:
      // CMU and HDM05 record at 120 frames per second; their skeletons
      // give ":units length 0.45", lengths in 1/0.45 inch.
      edit.presetFrameTime.reset();
      // Both preset fields are reset before the word is looked at, so "none" undoes an earlier
      // preset. They are kept apart from conversion.frameTime and edit.units, so a preset does not
      // overwrite a value given explicitly, in whichever order the two arrive.
      edit.presetUnits = LengthUnits::kAsWritten;
      if (value != "none") {
        edit.presetFrameTime = 1.0 / 120.0;
        edit.presetUnits = LengthUnits::kMetres;
      }
      return {};
    case OptionId::kUnits: {
      constexpr std::pair<std::string_view, LengthUnits> kUnits[] = {
          {"asf", LengthUnits::kAsWritten},
          {"m", LengthUnits::kMetres},
          {"cm", LengthUnits::kCentimetres},
          {"in", LengthUnits::kInches}};
      for (const auto& [word, units] : kUnits) {
        if (value == word) edit.units = units;
      }
      // Set for "asf" too, so that asking for the units as written can be told from not asking at
      // all.
      edit.unitsGiven = true;
      return {};
    }
    case OptionId::kFirstFrame:
    case OptionId::kLastFrame: {
      // The upper bound fits a 32-bit int, which the cast below relies on. First and last are not
      // compared with each other here, since either may be set before the other.
      const std::optional<unsigned> frame = WholeNumber(value, 1000000000u);
      if (!frame) {
        return name + " needs a frame number from 1 to 1000000000, not " + Quoted(value);
      }
      (option.id == OptionId::kFirstFrame ? edit.firstFrame : edit.lastFrame) =
          static_cast<int>(*frame);
      return {};
    }
    case OptionId::kStartTime:
    case OptionId::kEndTime: {
      const std::optional<double> seconds = NonNegativeNumber(value);
      if (!seconds || *seconds > 1e9) {
        return name + " needs a number of seconds from 0 to 1000000000, not " + Quoted(value);
      }
      (option.id == OptionId::kStartTime ? edit.startTime : edit.endTime) = *seconds;
      return {};
    }
    case OptionId::kResample: {
      const std::optional<double> rate = PositiveNumber(value);
      // Tests the frame time the rate leads to, but stores the rate itself, unlike fps.
      if (!rate || !IsWritableFrameTime(1.0 / *rate)) {
        return name +
               " needs a number of frames per second above 0 whose frame time the "
               "Frame Time line shows (at most 1000000), not " +
               Quoted(value);
      }
      edit.resampleRate = *rate;
      return {};
    }
    case OptionId::kDrop: {
      const std::optional<std::vector<std::string>> bones = Words(value);
      if (!bones) return name + " needs bone names separated by commas, not " + Quoted(value);
      // Replaces the whole list; names from an earlier value are not kept.
      edit.dropBones = *bones;
      return {};
    }
    case OptionId::kDropGroups: {
      const std::optional<std::vector<std::string>> groups = Words(value);
      // Starts false when Words found an empty or unusable word; the loop then runs over an empty
      // list and the refusal follows.
      bool known = groups.has_value();
      bool fingers = false;
      bool toes = false;
      bool fixed = false;
      for (const std::string& group : groups.value_or(std::vector<std::string>{})) {
        fingers = fingers || group == "fingers";
        toes = toes || group == "toes";
        fixed = fixed || group == "fixed";
        known = known && (group == "fingers" || group == "toes" || group == "fixed");
      }
      if (!known) {
        return name + " needs fingers, toes or fixed, separated by commas, not " + Quoted(value);
      }
      // All three are assigned, so a group left out is switched off: "fingers,toes" sets the first
      // two and clears dropFixed, whatever came before.
      edit.dropFingers = fingers;
      edit.dropToes = toes;
      edit.dropFixed = fixed;
      return {};
    }
    case OptionId::kRootName:
      if (!IsWritableJointName(value)) {
        return name + " needs one word without blanks, # or braces, not " + Quoted(value);
      }
      edit.rootName = std::string(value);
      return {};
    case OptionId::kJobs: {
      const std::optional<unsigned> jobs = WholeNumber(value, kMostJobs);
      if (!jobs) return name + " needs a whole number from 1 to 4096, not " + Quoted(value);
      settings.jobs = *jobs;
      return {};
    }
    // An option that gets here is accepted without setting anything, so a new one needs its own
    // case above.
    default: return {};
  }
}

std::string SetOptionNumber(const OptionSpec& option, double value, std::string_view spelled,
                            OptionSettings& settings) {
  // Non-finite values are spelled as words so that SetOption words the refusal; the digit search
  // below would never match a NaN, which is unequal to itself.
  if (!std::isfinite(value)) {
    return SetOption(option,
                     std::isnan(value) ? "nan"
                     : value > 0       ? "inf"
                                       : "-inf",
                     spelled, settings);
  }
  // The fewest significant digits that read back as the very value.
  char text[64];
  std::size_t length = 0;
  // 0.5 reads back at one digit; 120 needs two, since one digit gives only 100. Seventeen
  // significant digits are enough for any double, so the loop ends with an exact text.
  for (int digits = 1; digits <= 17; ++digits) {
    const auto written = ToCharsGeneral(text, text + sizeof text, value, digits);
    length = static_cast<std::size_t>(written.ptr - text);
    double back = 0.0;
    // The digits are read without their minus sign, which the comparison puts back.
    const char* const first = text[0] == '-' ? text + 1 : text;
    FromCharsDecimal(first, text + length, back);
    if ((text[0] == '-' ? -back : back) == value) break;
  }
  return SetOption(option, std::string_view(text, length), spelled, settings);
}

// Assigns on rather than just setting the flag, so false undoes an earlier true. An id that is not
// a flag changes nothing.
void SetFlag(const OptionSpec& option, bool on, OptionSettings& settings) {
  switch (option.id) {
    case OptionId::kBatch: settings.batch = on; break;
    case OptionId::kFolder: settings.folder = on; break;
    case OptionId::kTopOnly: settings.topOnly = on; break;
    case OptionId::kDryRun: settings.dryRun = on; break;
    case OptionId::kQuiet: settings.quiet = on; break;
    case OptionId::kTolerant: settings.conversion.tolerant = on; break;
    case OptionId::kPortableRoot: settings.conversion.edit.portableRoot = on; break;
    case OptionId::kRestFrame: settings.conversion.edit.restFrame = on; break;
    case OptionId::kFigure: settings.conversion.figure = on; break;
    case OptionId::kCheck: settings.check = on; break;
    default: break;
  }
}

// Scans the whole list for each option, so an exclusion declared on one side is found whichever of
// the two was given first. The option that declares it is named first in the sentence.
std::string ExcludedPair(const std::vector<const OptionSpec*>& given,
                         std::string (*spell)(const OptionSpec&)) {
  for (const OptionSpec* option : given) {
    if (option->excludes.empty()) continue;
    for (const OptionSpec* other : given) {
      if (other->name == option->excludes) {
        return spell(*option) + " and " + spell(*other) + " cannot be given together";
      }
    }
  }
  return {};
}

unsigned DefaultJobCount() {
  // The standard library returns 0 when it cannot tell the number of cores.
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores == 0) return 1;
  return cores < kMostJobs ? cores : kMostJobs;
}

}  // namespace pellwick
