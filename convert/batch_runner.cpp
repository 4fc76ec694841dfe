#include "convert/batch_runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "convert/batch_texts.h"
#include "convert/set_order.h"
#include "support/error_report.h"

namespace pellwick {
namespace {

void Count(BatchResult& result, SetOutcome outcome) {
  switch (outcome) {
    case SetOutcome::kConverted: ++result.converted; break;
    case SetOutcome::kDeclined: ++result.declined; break;
    case SetOutcome::kFailed:
    case SetOutcome::kStopped: ++result.failed; break;
  }
}

void Report(const BatchHooks& hooks, const std::vector<std::string>& messages) {
  if (!messages.empty() && hooks.report) hooks.report(messages);
}

SetRun RunOne(const std::vector<ListedSet>& sets, std::size_t index, const BatchHooks& hooks) {
  return hooks.convertSet(BatchSet{sets[index], index, sets.size()});
}

void RunInOrder(const std::vector<ListedSet>& sets, const BatchHooks& hooks, BatchResult& result) {
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const SetRun run = RunOne(sets, i, hooks);
    Count(result, run.outcome);
    Report(hooks, run.messages);
  }
}

// Hands out sets in order, holds each back until the sets it depends on
// have finished, and passes the finished sets' messages on in set order.
class SetScheduler {
 public:
  SetScheduler(const std::vector<ListedSet>& sets, const BatchHooks& hooks, BatchResult& result)
      : sets_(sets),
        hooks_(hooks),
        result_(result),
        order_(OrderFileSets(sets)),
        finished_(sets.size(), false),
        messages_(sets.size()) {}

  // Runs sets until none is left; called by every worker.
  void Work() {
    std::size_t index;
    while (Take(index)) {
      SetRun run = RunOne(sets_, index, hooks_);
      Finish(index, std::move(run));
    }
  }

  // Passes a block on among the sets' blocks, after those already due.
  void Say(std::vector<std::string> block) {
    std::unique_lock lock(mutex_);
    due_.push_back(std::move(block));
    ReportDue(lock);
  }

 private:
  bool Take(std::size_t& index) {
    std::unique_lock lock(mutex_);
    if (next_ == sets_.size()) return false;
    index = next_++;
    if (!Ready(index)) {
      ++waiting_;
      changed_.wait(lock, [&] { return Ready(index); });
      --waiting_;
    }
    return true;
  }

  bool Ready(std::size_t index) const {
    const SetDependencies& deps = order_[index];
    if (deps.allEarlier && firstUnfinished_ < index) return false;
    return std::all_of(deps.earlier.begin(), deps.earlier.end(),
                       [&](std::size_t j) { return finished_[j]; });
  }

  void Finish(std::size_t index, SetRun run) {
    std::unique_lock lock(mutex_);
    finished_[index] = true;
    messages_[index] = std::move(run.messages);
    Count(result_, run.outcome);
    // Blocks leave in set order: everything finished up to the first set
    // still running joins the queue.
    while (firstUnfinished_ < sets_.size() && finished_[firstUnfinished_]) {
      std::vector<std::string>& block = messages_[firstUnfinished_];
      if (!block.empty()) due_.push_back(std::move(block));
      std::vector<std::string>().swap(block);
      ++firstUnfinished_;
    }
    if (waiting_ > 0) changed_.notify_all();
    ReportDue(lock);
  }

  // One worker at a time passes the queue on, outside the lock, so that the
  // others go on taking sets meanwhile; the queue keeps the set order.
  void ReportDue(std::unique_lock<std::mutex>& lock) {
    if (reporting_) return;
    reporting_ = true;
    while (!due_.empty()) {
      std::vector<std::vector<std::string>> blocks;
      blocks.swap(due_);
      lock.unlock();
      for (const std::vector<std::string>& block : blocks) Report(hooks_, block);
      lock.lock();
    }
    reporting_ = false;
  }

  const std::vector<ListedSet>& sets_;
  const BatchHooks& hooks_;
  BatchResult& result_;
  const std::vector<SetDependencies> order_;
  std::vector<bool> finished_;
  std::vector<std::vector<std::string>> messages_;
  std::vector<std::vector<std::string>> due_;  // finished blocks not yet reported, in order
  bool reporting_ = false;                     // a worker is reporting due_
  std::size_t waiting_ = 0;                    // workers waiting for a set to become ready
  std::size_t next_ = 0;
  std::size_t firstUnfinished_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
};

void RunParallel(const std::vector<ListedSet>& sets, std::size_t workers,
                 const BatchOptions& options, const BatchHooks& hooks, BatchResult& result) {
  SetScheduler scheduler(sets, hooks, result);
  // The calling thread is one of the workers. A thread that cannot be made
  // (a limit on processes or address space) leaves the batch to those that
  // could: the calling thread can always work.
  std::vector<std::jthread> threads;
  threads.reserve(workers - 1);
  try {
    while (threads.size() + 1 < workers) threads.emplace_back([&scheduler] { scheduler.Work(); });
  } catch (const std::system_error&) {
    scheduler.Say({ThreadShortfallMessage(options.programName, threads.size() + 1, workers)});
  }
  scheduler.Work();
  threads.clear();  // joins
}

}  // namespace

std::string BatchSet::Prefix() const { return BatchSetPrefix(index + 1, count); }

BatchResult RunBatch(const std::string& asfList, const std::string& amcList,
                     const std::string& bvhList, const BatchOptions& options,
                     const BatchHooks& hooks) {
  std::vector<ListedSet> sets;
  std::vector<std::string> listMessages;
  bool allRead = true;
  {
    ScopedMessageSink sink([&](const std::string& text) { listMessages.push_back(text); });
    BatchLists lists = ReadBatchLists(asfList, amcList, bvhList);
    allRead = lists.allRead;
    sets = std::move(lists.sets);
  }
  // Reported once the sink is gone, so that report finds the sinks it
  // expects.
  Report(hooks, listMessages);
  BatchResult result = RunBatchSets(sets, options, hooks);
  result.allListsRead = allRead;
  return result;
}

BatchResult RunBatchSets(const std::vector<ListedSet>& sets, const BatchOptions& options,
                         const BatchHooks& hooks) {
  BatchResult result;
  result.sets = sets.size();
  if (hooks.started) hooks.started(sets.size());

  const auto start = std::chrono::steady_clock::now();
  const std::size_t workers = std::min<std::size_t>(std::max(options.jobs, 1u), sets.size());
  if (workers <= 1) {
    RunInOrder(sets, hooks, result);
  } else {
    RunParallel(sets, workers, options, hooks, result);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  result.seconds = elapsed.count();
  result.summary = BatchSummary(static_cast<long long>(result.converted),
                                static_cast<long long>(result.sets), result.seconds);
  return result;
}

std::string ThreadShortfallMessage(const std::string& programName, std::size_t started,
                                   std::size_t wanted) {
  return programName + ": only " + std::to_string(started) + " of " + std::to_string(wanted) +
         " worker threads could be started; the batch goes on with " + std::to_string(started) +
         ".\n";
}

}  // namespace pellwick
