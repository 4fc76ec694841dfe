#include "formats/read_options.h"

#include <algorithm>
#include <utility>

namespace pellwick {
namespace {

std::string Describe(std::string_view what, int times, int firstLine) {
  std::string text(what);
  text += " (";
  text += std::to_string(times);
  text += times == 1 ? " time" : " times";
  if (firstLine > 0) {
    text += times == 1 ? ", at line " : ", first at line ";
    text += std::to_string(firstLine);
  }
  text += ')';
  return text;
}

}  // namespace

ReadFindings::ReadFindings(std::string file, const ReadOptions& options)
    : file_(std::move(file)), options_(options) {}

void ReadFindings::Add(std::map<std::string, Count, std::less<>>& kinds, std::string_view what,
                       int line) {
  auto it = kinds.find(what);
  if (it == kinds.end()) it = kinds.emplace(std::string(what), Count{0, line, found_++}).first;
  ++it->second.times;
}

void ReadFindings::Leniency(std::string_view what, int line) { Add(leniencies_, what, line); }

void ReadFindings::Suspicious(std::string_view what, int line) {
  if (options_.tolerant || options_.notes != nullptr) Add(suspicious_, what, line);
}

void ReadFindings::Finish() {
  struct Found {
    std::size_t order;
    std::string text;
    bool suspicious;
  };
  std::vector<Found> found;
  for (const auto* kinds : {&leniencies_, &suspicious_}) {
    for (const auto& [what, count] : *kinds) {
      found.push_back(
          {count.order, Describe(what, count.times, count.firstLine), kinds == &suspicious_});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.order < b.order; });
  for (const Found& finding : found) {
    if (options_.tolerant && options_.warn) ReportWarning(finding.text, {.file = file_});
    if (finding.suspicious && options_.notes != nullptr) {
      Diagnostic note;
      note.warning = true;
      note.text = FileMessageText("note", file_, finding.text);
      note.file = file_;
      options_.notes->push_back(std::move(note));
    }
  }
  leniencies_.clear();
  suspicious_.clear();
}

}  // namespace pellwick
