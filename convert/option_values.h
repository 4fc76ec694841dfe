// Reading option values: one set of rules for every front end.
//
// The command line, the Python module and the page all hand the user's
// text (or, from Python, a number or a truth value) to SetOption, which
// decides by the option's rule and records the value in OptionSettings.
// Blanks (space, tab, CR, LF) around a value are dropped before it is read,
// everywhere; a file name (a kPath option) is taken exactly as written,
// since a blank may be part of it. The rules:
//   fps          a decimal number above 0; 1/N seconds must be a writable
//                frame time (below)
//   frame-time   a decimal number above 0 that the "Frame Time:" line shows
//                as at least 0.000001 with six decimals, and at most 1000000
//   scale        a decimal number from 0.000001 to 1000000
//   offsets      standard or exact
//   format       auto, bvh, gltf or glb
//   jobs         a whole number from 1 to 4096
//   max-skeleton-size  a whole number of megabytes from 1 to 4096
//   preview      any name but the empty one
//   flags        true or false
// A decimal number is one token as the input formats write numbers (an
// optional sign, digits with an optional "." and an optional exponent; no
// "inf", "nan", hexadecimal or digit separators), read by the project's own
// locale-independent reader.
//
// A refusal is one sentence without a final stop, naming the option as the
// caller spells it (`spelled`: "--fps" on the command line, "fps" in
// Python, "The frame rate" on the page), for example
//   --fps needs a number of frames per second above 0, not "abc"
// so that every front end gives the same reason for the same text. The
// refused text appears quoted as messages quote the input
// (support/message_quoting.h: "\x1B" for an ESC byte), ready to print.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/option_list.h"
#include "formats/conversion_options.h"

namespace pellwick {

// What the options set. A default-built OptionSettings is the default of
// every option.
struct OptionSettings {
  ConversionOptions conversion;  // fps, frame-time, scale, offsets, tolerant
  std::optional<unsigned> jobs;  // unset: one worker per processor core
  bool batch = false;
  bool folder = false;
  bool topOnly = false;
  bool dryRun = false;
  bool quiet = false;
  bool check = false;
  std::string preview;  // empty: no preview
};

// Reads the option's value from text into settings (a flag takes "true" or
// "false"); the reason when the text is not acceptable, else empty.
std::string SetOption(const OptionSpec& option, std::string_view text, std::string_view spelled,
                      OptionSettings& settings);

// A number given as a number (Python's 120 or 0.5): the shortest text that
// reads back as that very double, then SetOption.
std::string SetOptionNumber(const OptionSpec& option, double value, std::string_view spelled,
                            OptionSettings& settings);

// A flag given as a truth value.
void SetFlag(const OptionSpec& option, bool on, OptionSettings& settings);

// The first pair of given options that cannot be given together, worded
// with the caller's spelling of each ("--fps and --frame-time cannot be
// given together"); empty when there is none.
std::string ExcludedPair(const std::vector<const OptionSpec*>& given,
                         std::string (*spell)(const OptionSpec&));

// The number of worker threads when jobs is not given: the processor
// cores, at least 1 and at most the largest accepted.
unsigned DefaultJobCount();

}  // namespace pellwick
