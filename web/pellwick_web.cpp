// The browser module: ConvertForPage (web/page_conversion.h) for
// JavaScript, through embind.
//
//   Module.convert(asfBytes, amcBytes, request) -> answer
//
// asfBytes and amcBytes are Uint8Arrays of the files' bytes (taken as they
// are, so that no decoding changes a byte). request holds asfName, amcName,
// bvhName (strings), options (an object whose keys are option names of
// convert/option_list.h, "fps", "frame-time", "scale", "offsets",
// "tolerant", with a string, number or boolean each; undefined or null
// leaves an option at its default) and progress (a function taking a
// fraction from 0 to 1, or undefined). answer holds optionError,
// converted, messages and bvh (a Uint8Array of the BVH text when
// converted, else null).
//
//   Module.convertFiles(asfPath, amcPath, bvhPath, request) -> answer
//
// converts files of the module's file system to the file bvhPath, reading
// the motion in chunks as the command line does (request as above; its
// names are not used: the paths name the files in messages). answer holds
// optionError, converted and messages. Module.convertTake (take_files.js)
// puts a take's files in place for it and hands the output out in blocks.
//
//   Module.options() -> [{name, label, value, help, choices}, ...]
//
// lists the options the page offers, from the same table.
//
//   Module.pairTakes([path, ...]) -> [{motion, skeleton, rule, problem,
//                                      candidates}, ...]
//
// pairs the motions of the paths with their skeletons by the rule of
// convert/pairing.h (skeleton null and problem the reason when there is
// none; rule "subject name", "only in folder", "only given" or "none").
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/option_list.h"
#include "convert/pairing.h"
#include "pellwick/version.h"
#include "web/page_conversion.h"

namespace {

using emscripten::val;

std::optional<std::string> OptionalText(const val& request, const char* key) {
  const val value = request[key];
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  return value.as<std::string>();
}

std::string TextOr(const val& request, const char* key, const std::string& fallback) {
  return OptionalText(request, key).value_or(fallback);
}

// A file the page gives as {name, bytes} (a joint-name map): written into
// the module's in-memory file system, in /maps, the working folder, under
// its own name, so that the option reads it as the command line reads a
// file named in its folder and messages name it as the user picked it.
// The path to give the option; empty when the file could not be written.
std::string WrittenFile(const val& file) {
  std::string name = file["name"].as<std::string>();
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.empty() || name == "." || name == "..") name = "map.txt";
  mkdir("/maps", 0700);
  if (chdir("/maps") != 0) return {};
  const std::string bytes = file["bytes"].as<std::string>();
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? name : std::string();
}

std::vector<std::pair<std::string, pellwick::web::PageValue>> Options(const val& request) {
  std::vector<std::pair<std::string, pellwick::web::PageValue>> options;
  const val given = request["options"];
  if (given.isUndefined() || given.isNull()) return options;
  const val keys = val::global("Object").call<val>("keys", given);
  const int count = keys["length"].as<int>();
  for (int i = 0; i < count; ++i) {
    const std::string name = keys[i].as<std::string>();
    const val value = given[name];
    const std::string type = value.typeOf().as<std::string>();
    if (value.isUndefined() || value.isNull()) continue;
    if (type == "boolean") {
      options.emplace_back(name, value.as<bool>());
    } else if (type == "object" && !value["bytes"].isUndefined()) {
      options.emplace_back(name, WrittenFile(value));
    } else if (type == "number") {
      options.emplace_back(name, value.as<double>());
    } else {
      options.emplace_back(name, value.call<std::string>("toString"));
    }
  }
  return options;
}

val OptionList() {
  static constexpr const char* kValues[] = {"flag", "number", "count", "choice", "path", "text"};
  val list = val::array();
  for (const pellwick::OptionSpec& option : pellwick::AllOptions()) {
    if (!pellwick::OfferedBy(option, pellwick::kOfferedByPage)) continue;
    val entry = val::object();
    entry.set("name", std::string(option.name));
    entry.set("label", std::string(option.label));
    entry.set("value", std::string(kValues[static_cast<int>(option.value)]));
    entry.set("help", std::string(option.help));
    val choices = val::array();
    for (const std::string_view choice : option.choices) {
      choices.call<void>("push", std::string(choice));
    }
    entry.set("choices", choices);
    list.call<void>("push", entry);
  }
  return list;
}

pellwick::web::PageRequest PageRequestOf(const val& request) {
  pellwick::web::PageRequest page;
  page.asfName = TextOr(request, "asfName", page.asfName);
  page.amcName = TextOr(request, "amcName", page.amcName);
  page.bvhName = TextOr(request, "bvhName", page.bvhName);
  page.options = Options(request);
  return page;
}

// The request's progress function as a PageProgress (none when it has none);
// callback must outlive it.
pellwick::web::PageProgress ProgressOf(const val& callback) {
  if (callback.typeOf().as<std::string>() != "function") return {};
  return [&callback](double fraction) { callback(fraction); };
}

val AnswerOf(const pellwick::web::PageOutcome& outcome) {
  val answer = val::object();
  answer.set("optionError", outcome.optionError);
  answer.set("converted", outcome.converted);
  answer.set("messages", outcome.messages);
  return answer;
}

val Convert(const std::string& asf, const std::string& amc, const val& request) {
  const val callback = request["progress"];
  const pellwick::web::PageOutcome outcome =
      ConvertForPage(asf, amc, PageRequestOf(request), ProgressOf(callback));
  val answer = AnswerOf(outcome);
  if (outcome.converted) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(outcome.bvh.data());
    // A copy: the view into the module's memory lives only until this returns.
    answer.set(
        "bvh",
        val::global("Uint8Array").new_(emscripten::typed_memory_view(outcome.bvh.size(), bytes)));
  } else {
    answer.set("bvh", val::null());
  }
  return answer;
}

val ConvertFiles(const std::string& asfPath, const std::string& amcPath, const std::string& bvhPath,
                 const val& request) {
  const val callback = request["progress"];
  return AnswerOf(
      ConvertFilesForPage(asfPath, amcPath, bvhPath, PageRequestOf(request), ProgressOf(callback)));
}

val PairTakesForPage(const val& given) {
  std::vector<std::string> paths;
  const int count = given["length"].as<int>();
  paths.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) paths.push_back(given[i].as<std::string>());
  val list = val::array();
  for (const pellwick::MotionPairing& pairing : pellwick::PairTakes(paths)) {
    val entry = val::object();
    entry.set("motion", pairing.motion);
    entry.set("skeleton", pairing.skeleton.empty() ? val::null() : val(pairing.skeleton));
    entry.set("rule", std::string(pellwick::PairingRuleName(pairing.rule)));
    entry.set("problem", pairing.problem);
    val candidates = val::array();
    for (const std::string& candidate : pairing.candidates) {
      candidates.call<void>("push", candidate);
    }
    entry.set("candidates", candidates);
    list.call<void>("push", entry);
  }
  return list;
}

std::string Version() { return PELLWICK_VERSION; }

}  // namespace

EMSCRIPTEN_BINDINGS(pellwick) {
  emscripten::function("convert", &Convert);
  emscripten::function("convertFiles", &ConvertFiles);
  emscripten::function("version", &Version);
  emscripten::function("options", &OptionList);
  emscripten::function("pairTakes", &PairTakesForPage);
}
