#include "convert/batch_lists.h"

#include <algorithm>

#include "support/error_report.h"
#include "support/number_write.h"
#include "support/text_file.h"

namespace pellwick {
namespace {

// The detail for line `line` (from 1) of list, when it is too long.
std::string OverlongLine(const std::string& list, std::size_t line) {
  std::string text = "Invalid list file: line ";
  AppendInt(text, static_cast<long long>(line));
  text += " of " + list + " is longer than ";
  AppendInt(text, static_cast<long long>(kLongestListPath));
  text += " characters";
  return text;
}

}  // namespace

BatchLists ReadBatchLists(const std::string& asfList, const std::string& amcList,
                          const std::string& bvhList) {
  BatchLists result;
  const std::string* const names[3] = {&asfList, &amcList, &bvhList};
  std::vector<std::string> lines[3];
  // In this order, each read even when an earlier one failed, so that every
  // missing list is named.
  for (int list = 0; list < 3; ++list) {
    if (!ReadListLines(*names[list], lines[list])) result.allRead = false;
  }
  const std::size_t n = std::min({lines[0].size(), lines[1].size(), lines[2].size()});
  result.sets.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    ListedSet set{std::move(lines[0][i]), std::move(lines[1][i]), std::move(lines[2][i]), {}};
    const std::string* const paths[3] = {&set.asfPath, &set.amcPath, &set.bvhPath};
    for (int list = 0; list < 3 && set.unusable.empty(); ++list) {
      if (paths[list]->size() > kLongestListPath) set.unusable = OverlongLine(*names[list], i + 1);
    }
    result.sets.push_back(std::move(set));
  }
  return result;
}

bool ReportUnusableSet(const ListedSet& set) {
  return ReportError(kFormatError, set.unusable, nullptr, 0);
}

}  // namespace pellwick
