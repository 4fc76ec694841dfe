// Batch conversion: file sets from three list files, converted on one or
// more worker threads, and the summary line.
#pragma once

#include <string>
#include <vector>

#include "cli/file_set.h"
#include "cli/progress.h"

namespace pellwick::cli {

struct FileSetList {
  std::vector<FileSet> sets;
  std::string messages;      // messages of list files that could not be read
  bool allListsRead = true;  // false when any list file could not be read
};

// Reads the three lists by the rules of core/batch_lists.h; the messages of
// lists that cannot be read are collected in the result.
FileSetList ReadFileSets(const std::string& asfList, const std::string& amcList,
                         const std::string& bvhList);

struct BatchTally {
  int converted = 0;
  int declined = 0;
  int failed = 0;
  int total = 0;
  double seconds = 0.0;  // time spent on the sets, by a monotonic clock
};

// Converts every set, on `jobs` workers (1: one after the other on the
// calling thread; otherwise the calling thread is one of them, and when
// fewer threads can be made the batch goes on with those, saying so once). Outputs and counts equal
// those of a sequential run (see set_order.h). Each set's messages are written as one block when
// the set ends, in set order; status texts go to progress with "file i/n " in front.
BatchTally RunFileSets(const std::vector<FileSet>& sets, unsigned jobs, ProgressLine& progress);

// The same, converting every set with options; checks[i] receives what the
// check of set i found (checks is resized to the number of sets).
BatchTally RunFileSets(const std::vector<FileSet>& sets, unsigned jobs, ProgressLine& progress,
                       const SetOptions& options, std::vector<CheckOutcome>& checks);

// "C/N converted using S seconds" with three decimals, independent of the
// locale; no line end.
std::string FormatSummary(const BatchTally& tally);

// The line said once when only `started` of `wanted` workers could be made.
std::string ThreadShortfallMessage(std::size_t started, std::size_t wanted);

// "file i/n " for the set number i (from 1) of n.
std::string SetPrefix(std::size_t i, std::size_t n);

}  // namespace pellwick::cli
