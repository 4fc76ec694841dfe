#include "web/page_conversion.h"

#include <cctype>
#include <exception>
#include <fstream>
#include <new>
#include <optional>
#include <utility>

#include "convert/convert.h"
#include "convert/option_values.h"

namespace pellwick::web {
namespace {

// How a message says that the tolerant reading would read the file.
constexpr std::string_view kTolerantHintOnPage = "; tick Tolerant reading to read such files";

std::string Label(const OptionSpec& option) { return std::string(option.label); }

// The options from the page's values; the reason when one is not
// acceptable, as a sentence.
std::string ReadOptions(const PageRequest& request, ConversionOptions& options) {
  OptionSettings settings;
  std::vector<const OptionSpec*> given;
  std::string problem;
  for (const auto& [name, value] : request.options) {
    const OptionSpec* option = FindOption(name);
    if (option == nullptr || !OfferedBy(*option, kOfferedByPage) || name != option->name) {
      return "The page has no option \"" + name + "\".";
    }
    given.push_back(option);
    const std::string label = Label(*option);
    if (const bool* on = std::get_if<bool>(&value)) {
      if (option->value == OptionValue::kFlag) {
        SetFlag(*option, *on, settings);
      } else {
        problem = SetOption(*option, *on ? "true" : "false", label, settings);
      }
    } else if (const double* number = std::get_if<double>(&value)) {
      problem = SetOptionNumber(*option, *number, label, settings);
    } else {
      problem = SetOption(*option, std::get<std::string>(value), label, settings);
    }
    if (!problem.empty()) break;
  }
  if (problem.empty()) problem = ExcludedPair(given, Label);
  if (problem.empty()) {
    options = settings.conversion;
    return {};
  }
  problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
  return problem + ".";
}

// Turns the core's progress into a fraction. A conversion that converts
// while it reads (its motion events carry the total) writes each batch as
// it reads it: the frames written are the whole bar. The three stages read
// first: the first half for reading the motion (against its last frame
// number, which the page reads ahead), the second for writing.
class ProgressFraction {
 public:
  ProgressFraction(const PageProgress& progress, int frames)
      : progress_(progress), frames_(frames) {}

  bool operator()(const Progress& event) {
    if (event.stage == ProgressStage::kSkeleton) return true;
    const bool writing = event.stage == ProgressStage::kWriting;
    if (!writing && event.total > 0) {
      onePass_ = true;
      return true;
    }
    const int total = writing ? event.total : frames_;
    if (total <= 0) return true;
    const int frame = event.frame < total ? event.frame : total;
    const double part = static_cast<double>(frame) / total;
    const double fraction = onePass_ ? part : writing ? 0.5 + part / 2 : part / 2;
    if (fraction >= reported_ + 0.01) {
      reported_ = fraction;
      progress_(fraction);
    }
    return true;
  }

 private:
  const PageProgress& progress_;
  int frames_;
  bool onePass_ = false;
  double reported_ = 0.0;
};

}  // namespace

int LastFrameNumber(std::string_view amcText) {
  std::size_t end = amcText.size();
  while (end > 0) {
    std::size_t start = amcText.rfind('\n', end - 1);
    start = start == std::string_view::npos ? 0 : start + 1;
    std::string_view line = amcText.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty() && line.size() <= 9 &&
        line.find_first_not_of("0123456789") == std::string_view::npos) {
      int number = 0;
      for (const char c : line) number = number * 10 + (c - '0');
      return number;
    }
    end = start == 0 ? 0 : start - 1;
  }
  return 0;
}

namespace {

// The last 256 KB of the file at path (all of it when shorter; empty when
// it cannot be read), which hold its last frame-number line.
std::string FileTail(const std::string& path) {
  constexpr std::streamoff kTailBytes = std::streamoff{1} << 18;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  const std::streamoff start = size > kTailBytes ? size - kTailBytes : 0;
  std::string tail(static_cast<std::size_t>(size - start), '\0');
  in.seekg(start);
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  tail.resize(static_cast<std::size_t>(in.gcount()));
  return tail;
}

// The options read, then convert(options, watch, bvh) run (a
// ConversionResult; a conversion in memory appends its text to bvh), its
// outcome and messages in the answer; any exception becomes its message.
template <typename Convert>
PageOutcome ConvertWith(const PageRequest& request, const std::string& bvhName, int frames,
                        const PageProgress& progress, Convert convert) {
  PageOutcome outcome;
  ConversionOptions options;
  outcome.optionError = ReadOptions(request, options);
  if (!outcome.optionError.empty()) return outcome;
  try {
    ProgressFraction toFraction(progress, frames);
    ConversionProgress watch;
    if (progress) watch = [&toFraction](const Progress& event) { return toFraction(event); };
    const ConversionResult result = convert(options, watch, outcome.bvh);
    outcome.converted = result.converted();
    outcome.messages = result.Messages(kTolerantHintOnPage);
    if (!outcome.converted) outcome.bvh.clear();
  } catch (const std::bad_alloc&) {
    outcome = {};
    outcome.messages =
        ExceptionMessage(bvhName, "the take does not fit in the memory this page may use.");
  } catch (const std::exception& e) {
    outcome = {};
    outcome.messages = ExceptionMessage(bvhName, e.what());
  }
  return outcome;
}

}  // namespace

PageOutcome ConvertForPage(std::string_view asfText, std::string_view amcText,
                           const PageRequest& request, const PageProgress& progress) {
  const int frames = progress ? LastFrameNumber(amcText) : 0;
  return ConvertWith(
      request, request.bvhName, frames, progress,
      [&](const ConversionOptions& options, const ConversionProgress& watch, std::string& bvh) {
        return ConvertText(asfText, amcText, bvh, options,
                           {request.asfName, request.amcName, request.bvhName}, watch);
      });
}

PageOutcome ConvertFilesForPage(const std::string& asfPath, const std::string& amcPath,
                                const std::string& bvhPath, const PageRequest& request,
                                const PageProgress& progress) {
  const int frames = progress ? LastFrameNumber(FileTail(amcPath)) : 0;
  return ConvertWith(
      request, bvhPath, frames, progress,
      [&](const ConversionOptions& options, const ConversionProgress& watch, std::string&) {
        return ConvertFiles(asfPath, amcPath, bvhPath, options, watch);
      });
}

}  // namespace pellwick::web
