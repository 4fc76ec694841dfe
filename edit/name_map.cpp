/*
 * Reads a joint-name map in one pass over views of the text, copying names only when a pair is
 * accepted. Each line loses its comment, is split at blanks and must pass the column, name and
 * duplicate checks before it joins entries. The first failed check ends the parse with its
 * message.
 */
#include "edit/name_map.h"

#include <map>

#include "support/number_write.h"

namespace pellwick {
namespace {

// Counting CR as a blank is what lets CR LF lines through without a separate step.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string AtLine(std::string_view path, int line) {
  std::string text(path);
  text += ", line ";
  AppendInt(text, line);
  text += ": ";
  return text;
}

}  // namespace

bool IsWritableJointName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (IsBlank(c) || c == '\n' || c == '#' || c == '{' || c == '}') return false;
  }
  return true;
}

std::string ParseNameMap(std::string_view text, std::string_view path,
                         std::vector<NameMapEntry>& entries) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The line each bone and each written name was first seen on. The two are kept apart, so a map
  // may swap names: "a b" followed by "b a" is accepted.
  std::map<std::string, int, std::less<>> bones;
  std::map<std::string, int, std::less<>> names;
  // After a refusal entries holds the pairs of the lines before the bad one, so the returned text
  // must be checked first.
  entries.clear();
  int line = 0;
  while (!text.empty()) {
    ++line;
    const std::size_t end = text.find('\n');
    std::string_view rest = text.substr(0, end);
    // A last line without a line end uses up the whole text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    rest = rest.substr(0, rest.find('#'));
    std::vector<std::string_view> columns;
    while (!rest.empty()) {
      std::size_t first = 0;
      while (first < rest.size() && IsBlank(rest[first])) ++first;
      rest.remove_prefix(first);
      if (rest.empty()) break;
      std::size_t last = 0;
      while (last < rest.size() && !IsBlank(rest[last])) ++last;
      columns.push_back(rest.substr(0, last));
      rest.remove_prefix(last);
    }
    // Blank and comment-only lines were counted above, so reported numbers match the file.
    if (columns.empty()) continue;
    if (columns.size() != 2) {
      return AtLine(path, line) + "needs two names, the bone's and the one to write, not " +
             std::to_string(columns.size());
    }
    for (const std::string_view name : columns) {
      // Blanks, line ends and "#" were cut away earlier, so only a brace can fail here, as the
      // message says.
      if (!IsWritableJointName(name)) {
        return AtLine(path, line) + "\"" + std::string(name) +
               "\" cannot be a joint name (no braces)";
      }
    }
    if (const auto seen = bones.find(columns[0]); seen != bones.end()) {
      return AtLine(path, line) + "the bone " + std::string(columns[0]) +
             " is named already on line " + std::to_string(seen->second);
    }
    if (const auto seen = names.find(columns[1]); seen != names.end()) {
      return AtLine(path, line) + "the name " + std::string(columns[1]) +
             " is given already on line " + std::to_string(seen->second);
    }
    bones.emplace(std::string(columns[0]), line);
    names.emplace(std::string(columns[1]), line);
    entries.push_back({std::string(columns[0]), std::string(columns[1]), line});
  }
  return {};
}

}  // namespace pellwick
