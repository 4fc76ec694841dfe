// The command line's batch: the shared runner (convert/batch_runner.h) with
// every set converted by RunFileSet (cli/file_set.h).
//
// The progress of a set goes to the progress line with the set's "file i/n "
// in front, when the line is shown. Message blocks (unreadable lists, each
// set's messages, the thread shortfall line) go above the progress line as
// they come, in set order. The check outcome of set i lands in checks[i].
#pragma once

#include <string>
#include <vector>

#include "cli/file_set.h"
#include "cli/progress.h"
#include "convert/batch_runner.h"

namespace pellwick::cli {

struct ListBatch {
  BatchResult result;
  std::vector<CheckOutcome> checks;  // one per set, in set order
};

ListBatch RunListBatch(const std::string& asfList, const std::string& amcList,
                       const std::string& bvhList, unsigned jobs, ProgressLine& progress,
                       const SetOptions& options);

}  // namespace pellwick::cli
