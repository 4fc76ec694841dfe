#include "cli/batch.h"

#include <cstdio>
#include <utility>

#include "cli/options.h"
#include "cli/standard_output.h"

namespace pellwick::cli {
namespace {

BatchHooks Hooks(ListBatch& batch, ProgressLine& progress, const SetOptions& options,
                 const PrepareSet& prepare) {
  BatchHooks hooks;
  // Sized before any set runs: each worker writes only its own set's entry.
  hooks.started = [&batch](std::size_t sets) { batch.checks.assign(sets, CheckOutcome()); };
  hooks.convertSet = [&batch, &progress, &options, prepare](const BatchSet& job) {
    SetRun run;
    if (prepare && job.set.unusable.empty()) {
      std::string problem = prepare(job.set);
      if (!problem.empty()) {
        run.messages.push_back(std::move(problem));
        return run;
      }
    }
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
  return hooks;
}

BatchOptions Jobs(unsigned jobs) {
  BatchOptions batchOptions;
  batchOptions.jobs = jobs;
  batchOptions.programName = "pellwick-convert";
  return batchOptions;
}

}  // namespace

ListBatch RunListBatch(const std::string& asfList, const std::string& amcList,
                       const std::string& bvhList, unsigned jobs, ProgressLine& progress,
                       const SetOptions& options) {
  ListBatch batch;
  const BatchHooks hooks = Hooks(batch, progress, options, {});
  batch.result = RunBatch(asfList, amcList, bvhList, Jobs(jobs), hooks);
  return batch;
}

ListBatch RunSetBatch(const std::vector<ListedSet>& sets, unsigned jobs, ProgressLine& progress,
                      const SetOptions& options, const PrepareSet& prepare) {
  ListBatch batch;
  const BatchHooks hooks = Hooks(batch, progress, options, prepare);
  batch.result = RunBatchSets(sets, Jobs(jobs), hooks);
  return batch;
}

int FinishBatch(const ListBatch& batch) {
  bool allPassed = true;
  for (const CheckOutcome& check : batch.checks) {
    if (!check.ran) continue;
    PrintLine(check.line);
    allPassed = allPassed && check.passed;
  }
  PrintLine(batch.result.summary);
  FlushOutput();
  const bool allConverted =
      batch.result.allListsRead && batch.result.converted == batch.result.sets;
  if (!allConverted) return kExitNotAll;
  return allPassed ? kExitConverted : kExitCheckFailed;
}

}  // namespace pellwick::cli
