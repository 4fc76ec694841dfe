/*
 * Describes the options in one constant table and answers lookups in it by id, by name or as a
 * whole. The lookups hand out a reference, a pointer or a span into the table, so no entry is
 * copied and the results stay good for the whole run. Names are stored once, with hyphens and
 * without leading dashes; two functions derive the command-line and keyword spellings from them,
 * and the lookup by name takes hyphens and underscores alike. No value is read or checked here:
 * defaults, choices and related options are data for the callers to apply.
 */
#include "convert/option_list.h"

#include <array>

namespace pellwick {
namespace {

// The words of the choice options stand in arrays of their own, declared before the table because
// its entries refer to them. In each of the five arrays the first word is also the default given
// in the option's entry, so a change of default touches both places.
constexpr std::string_view kOffsetRules[] = {"standard", "exact"};
// The help text of the preset entry describes cmu and hdm05 by hand, so a word added here needs
// its settings told there as well.
constexpr std::string_view kPresets[] = {"none", "cmu", "hdm05"};
// Only asf leaves the numbers alone. The other three follow from lengths in 1/L inch: with L =
// 0.45 a value of 1 is 1/0.45 = 2.2222 inches, which is 5.6444 centimetres or 0.056444 metres, the
// factor the help texts of units and scale quote.
constexpr std::string_view kUnitChoices[] = {"asf", "m", "cm", "in"};
// Three of these words name a format; auto leaves the choice to the extension of the output path.
constexpr std::string_view kFormats[] = {"auto", "bvh", "gltf", "glb"};
constexpr std::string_view kUpAxes[] = {"y", "z"};

// The last field of an entry is a set of bits, one for each front end. This set marks options
// about how the command line itself runs or reports, such as list files, the dry run, the progress
// line and the check.
constexpr unsigned kCommandLineOnly = kOfferedByCommandLine;
// Joined with a bitwise or, so that a test for either front end's bit succeeds. The thread count
// and the skeleton size limit use it.
constexpr unsigned kCommandLineAndPython = kOfferedByCommandLine | kOfferedByPython;

// Fields are set by position: id, long name, one-letter form (0 for none), kind of value, its
// placeholder, title, help, default, choices, a related option and the front ends. The related
// option is stored as a name and not always on both sides: fps and frame-time name each other, as
// do first-frame and start-time, and last-frame and end-time, but folder and preview name batch
// while its own field is empty. Defaults are text: jobs has the word cores, and 0.033333 is 1/30
// second to six decimals. The array takes its size from the entries, so adding one needs no count.
constexpr std::array kOptions{
    OptionSpec{OptionId::kBatch,
               "batch",
               0,
               OptionValue::kFlag,
               "",
               "Batch mode",
               "Treat the three paths as list files, one path per line; the n-th lines of the "
               "lists form the n-th file set",
               "",
               {},
               "",
               kCommandLineOnly},
    OptionSpec{OptionId::kFolder,
               "folder",
               0,
               OptionValue::kFlag,
               "",
               "Folder mode",
               "Treat the two paths as folders IN OUT: convert every motion under IN with the "
               "skeleton its name and folder give, to the same relative place under OUT",
               "",
               {},
               "batch",
               kCommandLineOnly},
    OptionSpec{OptionId::kTopOnly,
               "top-only",
               0,
               OptionValue::kFlag,
               "",
               "Top folder only",
               "With --folder, take the files of IN itself and none of its subfolders",
               "",
               {},
               "",
               kCommandLineOnly},
    OptionSpec{OptionId::kDryRun,
               "dry-run",
               0,
               OptionValue::kFlag,
               "",
               "Dry run",
               "With --folder, print the sets it would convert (skeleton, motion and output, "
               "separated by tabs), one a line, and convert nothing",
               "",
               {},
               "",
               kCommandLineOnly},
    OptionSpec{OptionId::kJobs,
               "jobs",
               'j',
               OptionValue::kCount,
               "N",
               "The number of threads",
               "Worker threads for a batch, from 1 to 4096",
               "cores",
               {},
               "",
               kCommandLineAndPython},
    OptionSpec{OptionId::kQuiet,
               "quiet",
               'q',
               OptionValue::kFlag,
               "",
               "Quiet mode",
               "Show no progress line on the terminal",
               "",
               {},
               "",
               kCommandLineOnly},
    OptionSpec{OptionId::kFps,
               "fps",
               0,
               OptionValue::kNumber,
               "N",
               "The frame rate",
               "Frames per second of the take: writes a frame time of 1/N seconds (CMU and "
               "HDM05 takes are 120)",
               "",
               {},
               "frame-time",
               kOfferedEverywhere},
    OptionSpec{OptionId::kFrameTime,
               "frame-time",
               0,
               OptionValue::kNumber,
               "SECONDS",
               "The frame time",
               "Seconds per frame for the Frame Time line, written with six decimals",
               "0.033333",
               {},
               "fps",
               kOfferedEverywhere},
    OptionSpec{OptionId::kScale,
               "scale",
               0,
               OptionValue::kNumber,
               "FACTOR",
               "The scale",
               "Multiply every OFFSET and the root's translation values by FACTOR (rotations "
               "stay); e.g. 0.056444 for CMU takes in metres",
               "1",
               {},
               "",
               kOfferedEverywhere},
    OptionSpec{OptionId::kOffsets, "offsets", 0, OptionValue::kChoice, "RULE", "The offset rule",
               "standard: children of a bone with several children get OFFSET 0 0 0; exact: "
               "they get that bone's vector, so every joint sits where the skeleton puts it",
               "standard", kOffsetRules, "", kOfferedEverywhere},
    OptionSpec{OptionId::kPreset, "preset", 0, OptionValue::kChoice, "NAME", "The preset",
               "Settings of a motion database by one name: cmu and hdm05 are 120 frames per "
               "second and write metres (as --fps 120 --units m); --fps, --frame-time and "
               "--units given beside it win",
               "none", kPresets, "", kOfferedEverywhere},
    OptionSpec{OptionId::kUnits, "units", 0, OptionValue::kChoice, "UNIT", "The units",
               "Write lengths in metres (m), centimetres (cm) or inches (in) from the "
               "skeleton's \":units length L\" (lengths in 1/L inch, the Acclaim convention; "
               "CMU's L = 0.45 gives metres = 0.056444 x value); asf keeps its numbers; "
               "--scale multiplies after it",
               "asf", kUnitChoices, "", kOfferedEverywhere},
    OptionSpec{OptionId::kPortableRoot,
               "portable-root",
               0,
               OptionValue::kFlag,
               "",
               "Portable root",
               "Write the root OFFSET as zero and carry the skeleton's root position in the "
               "root's translation channels, so that every BVH reader places the figure alike",
               "",
               {},
               "",
               kOfferedEverywhere},
    OptionSpec{OptionId::kFirstFrame,
               "first-frame",
               0,
               OptionValue::kCount,
               "N",
               "The first frame",
               "Trim: the first frame to keep, by its number in the motion (from 1)",
               "",
               {},
               "start-time",
               kOfferedEverywhere},
    OptionSpec{OptionId::kLastFrame,
               "last-frame",
               0,
               OptionValue::kCount,
               "N",
               "The last frame",
               "Trim: the last frame to keep, by its number in the motion (past the end: the "
               "last frame)",
               "",
               {},
               "end-time",
               kOfferedEverywhere},
    OptionSpec{OptionId::kStartTime,
               "start-time",
               0,
               OptionValue::kNumber,
               "SECONDS",
               "The start time",
               "Trim: keep the frames from this time on, in seconds from the first frame at "
               "the source frame rate",
               "",
               {},
               "first-frame",
               kOfferedEverywhere},
    OptionSpec{OptionId::kEndTime,
               "end-time",
               0,
               OptionValue::kNumber,
               "SECONDS",
               "The end time",
               "Trim: keep the frames up to this time, in seconds",
               "",
               {},
               "last-frame",
               kOfferedEverywhere},
    OptionSpec{OptionId::kResample,
               "resample",
               0,
               OptionValue::kNumber,
               "RATE",
               "The new frame rate",
               "Resample to RATE frames per second from the source rate (--fps, --frame-time "
               "or the preset; else 30): an integer ratio keeps every k-th frame, any other "
               "interpolates (rotations by slerp); the frame time follows",
               "",
               {},
               "",
               kOfferedEverywhere},
    OptionSpec{OptionId::kDrop,
               "drop-bones",
               0,
               OptionValue::kText,
               "BONES",
               "The bones to drop",
               "Drop these ASF bones, comma-separated, with every bone below them",
               "",
               {},
               "",
               kOfferedEverywhere},
    OptionSpec{OptionId::kDropGroups,
               "drop-groups",
               0,
               OptionValue::kText,
               "GROUPS",
               "The groups to drop",
               "Drop groups of bones, comma-separated: fingers (names with finger or thumb), "
               "toes (names with toe), fixed (bones without rotation, folded into their "
               "children so that every kept joint stays where it was)",
               "",
               {},
               "",
               kOfferedEverywhere},
    OptionSpec{OptionId::kJointNames,
               "joint-names",
               0,
               OptionValue::kPath,
               "FILE",
               "The joint-name map",
               "Write joints under the names of a map file: per line an ASF bone name and "
               "the name to write; # starts a comment",
               "",
               {},
               "",
               kOfferedEverywhere},
    OptionSpec{OptionId::kRootName,
               "root-name",
               0,
               OptionValue::kText,
               "NAME",
               "The root's name",
               "The name of the root joint",
               "hip",
               {},
               "",
               kOfferedEverywhere},
    OptionSpec{OptionId::kRestFrame,
               "rest-frame",
               0,
               OptionValue::kFlag,
               "",
               "Rest frame",
               "Put the skeleton's rest pose (every channel zero, the root at its rest "
               "position) before the first frame",
               "",
               {},
               "",
               kOfferedEverywhere},
    OptionSpec{OptionId::kFormat, "format", 0, OptionValue::kChoice, "FORMAT", "The output format",
               "bvh, gltf (glTF 2.0 JSON with the buffer inside) or glb (binary glTF); auto "
               "picks by the output's extension: .gltf, .glb, else BVH",
               "auto", kFormats, "", kOfferedEverywhere},
    OptionSpec{OptionId::kFigure,
               "figure",
               0,
               OptionValue::kFlag,
               "",
               "Figure",
               "glTF: add a mesh of a tapered box per bone, bound to its joint, for viewers "
               "that draw only meshes",
               "",
               {},
               "",
               kOfferedEverywhere},
    OptionSpec{OptionId::kUpAxis, "up-axis", 0, OptionValue::kChoice, "AXIS", "The up axis",
               "glTF: the skeleton's up axis; z turns a Z-up take to glTF's Y up (the root "
               "turned -90 degrees about X). BVH output refuses z",
               "y", kUpAxes, "", kOfferedEverywhere},
    OptionSpec{OptionId::kTolerant,
               "tolerant",
               0,
               OptionValue::kFlag,
               "",
               "Tolerant reading",
               "Also read files that other readers accept but the fixed rules refuse (bone "
               "lines in any order, hierarchy lines in any order, values for bones without "
               "degrees of freedom, ...); each leniency is reported as a warning",
               "",
               {},
               "",
               kOfferedEverywhere},
    OptionSpec{OptionId::kCheck,
               "check",
               0,
               OptionValue::kFlag,
               "",
               "The check",
               "Read each written BVH file back, compare every joint in every frame with the "
               "skeleton and motion, print the largest differences; exit status 3 when they "
               "exceed what the file's rounding explains",
               "",
               {},
               "",
               kCommandLineOnly},
    OptionSpec{OptionId::kPreview,
               "preview",
               0,
               OptionValue::kPath,
               "FILE",
               "The preview",
               "Draw a PNG contact sheet of the converted take: stick figures at 8 frames, "
               "front and side view (single conversions only)",
               "",
               {},
               "batch",
               kCommandLineOnly},
    OptionSpec{OptionId::kMaxSkeletonSize,
               "max-skeleton-size",
               0,
               OptionValue::kCount,
               "MB",
               "The skeleton size limit",
               "Read skeleton files of up to MB megabytes (1 to 4096); a larger one is refused "
               "before it is read",
               "64",
               {},
               "",
               kCommandLineAndPython},
};

}  // namespace

// A view of the table in its written order. The table is a constant of static lifetime, so the
// span can be kept, and moving an entry changes the order each caller sees.
std::span<const OptionSpec> AllOptions() { return kOptions; }

// Finds an entry by its id rather than by its position, so entries may be reordered freely. The
// reference points into the table and stays valid.
const OptionSpec& Option(OptionId id) {
  for (const OptionSpec& option : kOptions) {
    // The first match wins, so a second entry with the same id would never be reached from here.
    if (option.id == id) return option;
  }
  // The front entry is batch, which is what an id without an entry would get; a new id therefore
  // needs its entry in the table at the same time.
  return kOptions.front();  // every id has its entry; the option tests hold it
}

// Looks up a long name given without its leading dashes, in the command-line or the keyword
// spelling: frame-time and frame_time both give the same entry. The match is exact otherwise, so
// capitals and shortened names are not found. The caller must test the result for null before
// using it.
const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& option : kOptions) {
    // Equal lengths are a precondition of the loop below, which uses one index for both names. The
    // test also keeps a mere beginning from matching, such as frame for frame-time.
    if (name.size() != option.name.size()) continue;
    bool same = true;
    // The loop ends at the first character that differs, since same is part of its condition.
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      // Only the given name is translated, which is enough because the names in the table contain
      // no underscore. An entry spelled with one could never be found: the given underscore would
      // turn into a hyphen and differ from it.
      const char c = name[i] == '_' ? '-' : name[i];
      same = c == option.name[i];
    }
    if (same) return &option;
  }
  // Reached for an empty name, for one with its dashes still on, such as --fps, and for a
  // one-letter form such as j, because only long names are compared.
  return nullptr;
}

// Gives the long form only: jobs becomes --jobs, and its letter j plays no part. The dashes have
// to come off again before the result can go to FindOption.
std::string CommandLineName(const OptionSpec& option) { return "--" + std::string(option.name); }

// Gives the spelling for keyword arguments, where a hyphen cannot be part of a name:
// max-skeleton-size becomes max_skeleton_size. FindOption accepts the result as it is, so the two
// functions must keep to the same pair of characters.
std::string KeywordName(const OptionSpec& option) {
  std::string name(option.name);
  // Works on a copy, by reference to each character, so the name in the table keeps its hyphens.
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

}  // namespace pellwick
