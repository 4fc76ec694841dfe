// How the skeleton and motion readers read, and what they found on the way.
//
// By the fixed rules a reader refuses what the rules refuse. With tolerant
// it also reads what other readers of the formats accept (see the README's
// section on files from other writers): each such leniency is counted, and
// reported once per file and kind as a warning, with its count and the
// first line. Input that is legal but suspicious (a direction far from unit
// length, number text that is no number, angles beyond a full turn) is
// counted the same way: it becomes a warning with tolerant, and a note in
// `notes` when the caller collects them (--check lists them). Neither
// changes what is read: a file that the fixed rules accept gives the same
// model either way.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/diagnostics.h"

namespace pellwick {

// The most bytes a skeleton file may hold unless the caller allows more:
// CMU skeletons hold about 10 KB, the longest real ones a few hundred.
inline constexpr std::uint64_t kDefaultMaxSkeletonBytes = std::uint64_t{64} << 20;

struct ReadOptions {
  bool tolerant = false;
  std::uint64_t maxSkeletonBytes = kDefaultMaxSkeletonBytes;  // a larger skeleton is refused
  std::vector<Diagnostic>* notes = nullptr;                   // collects the suspicious input
  bool warn = true;  // with tolerant, report the findings as warnings
};

// The findings of one read of one file.
class ReadFindings {
 public:
  ReadFindings(std::string file, const ReadOptions& options);

  bool tolerant() const { return options_.tolerant; }

  // Something the fixed rules refuse and the tolerant reading accepted,
  // described as the warning says it (for example "lines of a frame block
  // in another order than the skeleton's"); line is its first line.
  void Leniency(std::string_view what, int line);
  // Something legal but suspicious, described the same way.
  void Suspicious(std::string_view what, int line);

  // Reports what was found: every kind once, "<what> (<count> times, first
  // at line <n>)". Call it once, at the end of the read.
  void Finish();

 private:
  struct Count {
    int times = 0;
    int firstLine = 0;
    std::size_t order = 0;  // kinds are reported in the order first found
  };
  void Add(std::map<std::string, Count, std::less<>>& kinds, std::string_view what, int line);

  std::string file_;
  ReadOptions options_;
  std::map<std::string, Count, std::less<>> leniencies_;
  std::map<std::string, Count, std::less<>> suspicious_;
  std::size_t found_ = 0;
};

}  // namespace pellwick
