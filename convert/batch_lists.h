// The file sets of a batch, read from three list files, shared by the dialog
// and the command line.
//
// The lists are read in the order ASF, AMC, BVH with ReadListLines; a list
// that cannot be read reports error 7 with its path and counts as empty, and
// the others are read all the same. Line n of the three lists forms set n,
// up to the shortest list; each line is a path exactly as written (relative
// paths are taken from the current folder, not from the list's).
//
// A line longer than any path can be (kLongestListPath characters) stays
// one entry, so that the pairing of the other sets never shifts; its set is
// marked unusable, and converting it reports which list and line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pellwick {

inline constexpr std::size_t kLongestListPath = 4095;

struct ListedSet {
  std::string asfPath;
  std::string amcPath;
  std::string bvhPath;
  // Empty when every line of the set can be a path; otherwise the message
  // detail that names the first over-long line, e.g. "Invalid list file:
  // line 3 of list_asf.txt is longer than 4095 characters".
  std::string unusable;
};

struct BatchLists {
  std::vector<ListedSet> sets;
  bool allRead = true;  // false when any list file could not be read
};

BatchLists ReadBatchLists(const std::string& asfList, const std::string& amcList,
                          const std::string& bvhList);

// Reports the problem of an unusable set (error 21 with its detail, no
// source line: the fault is in the list, not in a stage); returns false.
bool ReportUnusableSet(const ListedSet& set);

}  // namespace pellwick
