// The command line's batches: the shared runner (convert/batch_runner.h)
// with every set converted by RunFileSet (cli/file_set.h), over the sets of
// three list files (--batch) or of a folder (--folder, convert/folder_batch.h).
//
// The progress of a set goes to the progress line with the set's "file i/n "
// in front, when the line is shown. Message blocks (unreadable lists, each
// set's messages, the thread shortfall line) go above the progress line as
// they come, in set order. The check outcome of set i lands in checks[i].
#pragma once

#include <functional>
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

// Runs the given sets. Before a usable set is converted, prepare(set) is
// called when given (on the set's worker): a message it returns fails the
// set with that message.
using PrepareSet = std::function<std::string(const ListedSet& set)>;
ListBatch RunSetBatch(const std::vector<ListedSet>& sets, unsigned jobs, ProgressLine& progress,
                      const SetOptions& options, const PrepareSet& prepare);

// Prints the check lines (in set order) and the summary as the last line
// of stdout; returns the exit status of the batch.
int FinishBatch(const ListBatch& batch);

}  // namespace pellwick::cli
