#include "cli/set_order.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>

namespace pellwick::cli {
namespace {

namespace fs = std::filesystem;

// The name under which a path is compared with others; an empty path
// names no file and takes part in no ordering.
std::optional<std::string> PathKey(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return path;
  fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error) resolved = absolute.lexically_normal();
  return resolved.string();
}

bool HasWildcard(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

struct PathUse {
  std::optional<std::size_t> writer;  // last set writing the path
  std::vector<std::size_t> readers;   // sets reading it since that writer
};

void AddUnique(std::vector<std::size_t>& list, std::size_t index) {
  if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
}

}  // namespace

std::vector<SetDependencies> OrderFileSets(const std::vector<FileSet>& sets) {
  std::vector<SetDependencies> order(sets.size());
  std::map<std::string, PathUse> uses;
  std::optional<std::size_t> lastWildcard;

  for (std::size_t i = 0; i < sets.size(); ++i) {
    SetDependencies& deps = order[i];
    if (HasWildcard(sets[i].bvhPath)) {
      deps.allEarlier = true;
      lastWildcard = i;
    } else if (lastWildcard) {
      deps.earlier.push_back(*lastWildcard);
    }

    for (const std::string* input : {&sets[i].asfPath, &sets[i].amcPath}) {
      const std::optional<std::string> key = PathKey(*input);
      if (!key) continue;
      PathUse& use = uses[*key];
      if (use.writer) AddUnique(deps.earlier, *use.writer);
      AddUnique(use.readers, i);
    }

    if (const std::optional<std::string> key = PathKey(sets[i].bvhPath)) {
      PathUse& use = uses[*key];
      if (use.writer) AddUnique(deps.earlier, *use.writer);
      for (std::size_t reader : use.readers) {
        if (reader != i) AddUnique(deps.earlier, reader);
      }
      use.writer = i;
      use.readers.clear();
    }
  }
  return order;
}

}  // namespace pellwick::cli
