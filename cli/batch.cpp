#include "cli/batch.h"

#include <utility>

namespace pellwick::cli {

ListBatch RunListBatch(const std::string& asfList, const std::string& amcList,
                       const std::string& bvhList, unsigned jobs, ProgressLine& progress,
                       const SetOptions& options) {
  ListBatch batch;
  BatchHooks hooks;
  // Sized before any set runs: each worker writes only its own set's entry.
  hooks.started = [&batch](std::size_t sets) { batch.checks.assign(sets, CheckOutcome()); };
  hooks.convertSet = [&](const BatchSet& job) {
    SetRun run;
    std::string messages;
    run.outcome =
        RunFileSet(job.set, messages,
                   SetProgressOnLine(progress, job.Prefix(), job.set.asfPath, job.set.bvhPath),
                   options, batch.checks[job.index]);
    if (!messages.empty()) run.messages.push_back(std::move(messages));
    return run;
  };
  // A block is printed whole, so that the progress line never splits it.
  hooks.report = [&progress](const std::vector<std::string>& messages) {
    std::string block;
    for (const std::string& message : messages) block += message;
    progress.PrintAbove(block);
  };
  BatchOptions batchOptions;
  batchOptions.jobs = jobs;
  batchOptions.programName = "pellwick-convert";
  batch.result = RunBatch(asfList, amcList, bvhList, batchOptions, hooks);
  return batch;
}

}  // namespace pellwick::cli
