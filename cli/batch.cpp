#include "cli/batch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/set_order.h"
#include "convert/batch_lists.h"
#include "convert/batch_texts.h"
#include "support/error_report.h"

namespace pellwick::cli {
namespace {

// Hands out sets in order, holds each back until the sets it depends on
// have finished, and writes the finished sets' messages in set order.
class SetScheduler {
 public:
  SetScheduler(const std::vector<FileSet>& sets, ProgressLine& progress, const SetOptions& options,
               std::vector<CheckOutcome>& checks)
      : sets_(sets),
        options_(options),
        checks_(checks),
        order_(OrderFileSets(sets)),
        finished_(sets.size(), false),
        messages_(sets.size()),
        progress_(progress) {}

  // Runs sets until none is left; called by every worker.
  void Work() {
    std::size_t index;
    while (Take(index)) {
      std::string messages;
      const SetResult result = ConvertOne(sets_, index, messages, progress_, options_, checks_);
      Finish(index, result, std::move(messages));
    }
  }

  const BatchTally& tally() const { return tally_; }

  // Converts set `index` of `sets`, passing its status texts on with its
  // "file i/n " prefix when the progress line is shown.
  // Each set's check outcome has its own element of checks, which only the
  // worker converting that set writes.
  static SetResult ConvertOne(const std::vector<FileSet>& sets, std::size_t index,
                              std::string& messages, ProgressLine& progress,
                              const SetOptions& options, std::vector<CheckOutcome>& checks) {
    StatusSink status;
    if (progress.enabled()) {
      status = [&progress, prefix = SetPrefix(index + 1, sets.size())](const std::string& text) {
        progress.Show(prefix, text);
      };
    }
    return ConvertSet(sets[index], messages, std::move(status), options, checks[index]);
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

  void Finish(std::size_t index, SetResult result, std::string messages) {
    std::unique_lock lock(mutex_);
    finished_[index] = true;
    messages_[index] = std::move(messages);
    switch (result) {
      case SetResult::kConverted: ++tally_.converted; break;
      case SetResult::kDeclined: ++tally_.declined; break;
      case SetResult::kFailed: ++tally_.failed; break;
    }
    // Blocks leave in set order: everything finished up to the first set
    // still running joins the queue.
    while (firstUnfinished_ < sets_.size() && finished_[firstUnfinished_]) {
      std::string& block = messages_[firstUnfinished_];
      if (!block.empty()) due_.push_back(std::move(block));
      std::string().swap(block);
      ++firstUnfinished_;
    }
    if (waiting_ > 0) changed_.notify_all();
    // One worker at a time prints the queue, outside the lock, so that the
    // others go on taking sets meanwhile; the queue keeps the set order.
    if (printing_) return;
    printing_ = true;
    while (!due_.empty()) {
      std::vector<std::string> blocks;
      blocks.swap(due_);
      lock.unlock();
      for (const std::string& block : blocks) progress_.PrintAbove(block);
      lock.lock();
    }
    printing_ = false;
  }

  const std::vector<FileSet>& sets_;
  const SetOptions& options_;
  std::vector<CheckOutcome>& checks_;
  const std::vector<SetDependencies> order_;
  std::vector<bool> finished_;
  std::vector<std::string> messages_;
  ProgressLine& progress_;
  BatchTally tally_;
  std::vector<std::string> due_;  // finished blocks not yet printed, in set order
  bool printing_ = false;         // a worker is printing due_
  std::size_t waiting_ = 0;       // workers waiting for a set to become ready
  std::size_t next_ = 0;
  std::size_t firstUnfinished_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
};

BatchTally RunSequential(const std::vector<FileSet>& sets, ProgressLine& progress,
                         const SetOptions& options, std::vector<CheckOutcome>& checks) {
  BatchTally tally;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    std::string messages;
    switch (SetScheduler::ConvertOne(sets, i, messages, progress, options, checks)) {
      case SetResult::kConverted: ++tally.converted; break;
      case SetResult::kDeclined: ++tally.declined; break;
      case SetResult::kFailed: ++tally.failed; break;
    }
    if (!messages.empty()) progress.PrintAbove(messages);
  }
  return tally;
}

BatchTally RunParallel(const std::vector<FileSet>& sets, unsigned workers, ProgressLine& progress,
                       const SetOptions& options, std::vector<CheckOutcome>& checks) {
  SetScheduler scheduler(sets, progress, options, checks);
  // The calling thread is one of the workers. A thread that cannot be made
  // (a limit on processes or address space) leaves the batch to those that
  // could: the calling thread can always work.
  std::vector<std::jthread> threads;
  threads.reserve(workers - 1);
  try {
    while (threads.size() + 1 < workers) threads.emplace_back([&scheduler] { scheduler.Work(); });
  } catch (const std::system_error&) {
    progress.PrintAbove(ThreadShortfallMessage(threads.size() + 1, workers));
  }
  scheduler.Work();
  threads.clear();  // joins
  return scheduler.tally();
}

}  // namespace

FileSetList ReadFileSets(const std::string& asfList, const std::string& amcList,
                         const std::string& bvhList) {
  FileSetList result;
  ScopedMessageSink sink([&](const std::string& text) { result.messages += text; });
  BatchLists lists = ReadBatchLists(asfList, amcList, bvhList);
  result.allListsRead = lists.allRead;
  result.sets.reserve(lists.sets.size());
  for (ListedSet& set : lists.sets) {
    result.sets.push_back({std::move(set.asfPath), std::move(set.amcPath), std::move(set.bvhPath),
                           std::move(set.unusable)});
  }
  return result;
}

BatchTally RunFileSets(const std::vector<FileSet>& sets, unsigned jobs, ProgressLine& progress) {
  std::vector<CheckOutcome> checks;
  return RunFileSets(sets, jobs, progress, SetOptions(), checks);
}

BatchTally RunFileSets(const std::vector<FileSet>& sets, unsigned jobs, ProgressLine& progress,
                       const SetOptions& options, std::vector<CheckOutcome>& checks) {
  checks.assign(sets.size(), CheckOutcome());
  const auto start = std::chrono::steady_clock::now();
  const std::size_t workers = std::min<std::size_t>(std::max(jobs, 1u), sets.size());
  BatchTally tally =
      workers <= 1 ? RunSequential(sets, progress, options, checks)
                   : RunParallel(sets, static_cast<unsigned>(workers), progress, options, checks);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  tally.total = static_cast<int>(sets.size());
  tally.seconds = elapsed.count();
  return tally;
}

std::string FormatSummary(const BatchTally& tally) {
  return BatchSummary(tally.converted, tally.total, tally.seconds);
}

std::string ThreadShortfallMessage(std::size_t started, std::size_t wanted) {
  return "pellwick-convert: only " + std::to_string(started) + " of " + std::to_string(wanted) +
         " worker threads could be started; the batch goes on with " + std::to_string(started) +
         ".\n";
}

std::string SetPrefix(std::size_t i, std::size_t n) { return BatchSetPrefix(i, n); }

}  // namespace pellwick::cli
