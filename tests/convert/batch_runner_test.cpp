// RunBatch: list pairing, the texts around the sets, the order of the
// messages, and the order constraints of a run on several workers. The
// sets are handed to a recording callable; nothing is converted.
#include "convert/batch_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "convert/batch_texts.h"
#include "test_support.h"

namespace pellwick {
namespace {

using namespace std::chrono_literals;

TEST(batch_runner, summary_has_three_decimals_in_any_locale) {
  struct Case {
    long long converted, sets;
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0.0, "0/0 converted using 0.000 seconds"},
      {9, 10, 12.3454, "9/10 converted using 12.345 seconds"},
      {3, 5, 0.0005, "3/5 converted using 0.001 seconds"},
      {200, 200, 1234.5678, "200/200 converted using 1234.568 seconds"},
  };
  // A comma-decimal locale must not reach the summary; skip it when absent.
  for (const char* name : {"C", "de_DE.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    SCOPED_TRACE(name);
    for (const Case& c : cases) EXPECT_EQ(BatchSummary(c.converted, c.sets, c.seconds), c.text);
  }
  std::setlocale(LC_ALL, "C");
}

TEST(batch_runner, thread_shortfall_names_the_program) {
  EXPECT_EQ(ThreadShortfallMessage("pellwick-convert", 3, 8),
            "pellwick-convert: only 3 of 8 worker threads could be started; the batch goes on "
            "with 3.\n");
}

// Three list files in a scratch folder, one line per entry.
struct Lists {
  test::TempDir dir;
  std::string asf, amc, bvh;

  Lists(const std::string& asfText, const std::string& amcText, const std::string& bvhText)
      : asf(dir.Write("asf.txt", asfText)),
        amc(dir.Write("amc.txt", amcText)),
        bvh(dir.Write("bvh.txt", bvhText)) {}

  // n sets; set i reads asf[i], amc[i] and writes bvh[i], as given.
  Lists(const std::vector<std::string>& asfs, const std::vector<std::string>& amcs,
        const std::vector<std::string>& bvhs)
      : Lists(Join(asfs), Join(amcs), Join(bvhs)) {}

  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
};

// Everything the runner hands out, as seen by the callable and report.
struct Record {
  std::mutex mutex;
  std::vector<ListedSet> sets;        // in the order convertSet was called
  std::vector<std::string> prefixes;  // likewise
  std::vector<std::thread::id> threads;
  std::vector<std::string> reported;  // every element report received, in order
  std::vector<std::size_t> blockSizes;
  std::size_t startedWith = 99;
  std::size_t setsBeforeStart = 0;
};

BatchHooks RecordingHooks(Record& record, std::function<SetOutcome(std::size_t)> outcome) {
  BatchHooks hooks;
  hooks.started = [&record](std::size_t n) {
    record.startedWith = n;
    record.setsBeforeStart = record.sets.size();
  };
  hooks.convertSet = [&record, outcome](const BatchSet& job) {
    {
      std::lock_guard lock(record.mutex);
      record.sets.push_back(job.set);
      record.prefixes.push_back(job.Prefix());
      record.threads.push_back(std::this_thread::get_id());
    }
    SetRun run;
    run.outcome = outcome(job.index);
    if (run.outcome != SetOutcome::kConverted) {
      run.messages = {"set " + std::to_string(job.index) + " a\n",
                      "set " + std::to_string(job.index) + " b\n"};
    }
    return run;
  };
  hooks.report = [&record](const std::vector<std::string>& messages) {
    std::lock_guard lock(record.mutex);
    record.blockSizes.push_back(messages.size());
    record.reported.insert(record.reported.end(), messages.begin(), messages.end());
  };
  return hooks;
}

TEST(batch_runner, sets_pair_by_line_up_to_the_shortest_list_in_order_on_the_caller) {
  Lists lists("a1.asf\r\n a2.asf\na3.asf\n", "m1.amc\nm2.amc \n\nm4.amc\n",
              "b1.bvh\nb2.bvh\nb3.bvh");
  Record record;
  const BatchResult result = RunBatch(lists.asf, lists.amc, lists.bvh, BatchOptions{},
                                      RecordingHooks(record, [](std::size_t i) {
                                        return i == 1   ? SetOutcome::kDeclined
                                               : i == 2 ? SetOutcome::kFailed
                                                        : SetOutcome::kConverted;
                                      }));

  ASSERT_EQ(record.sets.size(), 3u);
  EXPECT_EQ(record.sets[0].asfPath, "a1.asf");
  EXPECT_EQ(record.sets[1].asfPath, " a2.asf");  // paths exactly as written
  EXPECT_EQ(record.sets[1].amcPath, "m2.amc ");
  EXPECT_EQ(record.sets[2].amcPath, "");
  EXPECT_EQ(record.sets[2].bvhPath, "b3.bvh");
  EXPECT_EQ(record.prefixes, (std::vector<std::string>{"file 1/3 ", "file 2/3 ", "file 3/3 "}));
  for (std::thread::id id : record.threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(record.startedWith, 3u);
  EXPECT_EQ(record.setsBeforeStart, 0u);
  // A set's messages stay one block, as the callable returned them.
  EXPECT_EQ(record.reported,
            (std::vector<std::string>{"set 1 a\n", "set 1 b\n", "set 2 a\n", "set 2 b\n"}));
  EXPECT_EQ(record.blockSizes, (std::vector<std::size_t>{2, 2}));

  EXPECT_TRUE(result.allListsRead);
  EXPECT_EQ(result.sets, 3u);
  EXPECT_EQ(result.converted, 1u);
  EXPECT_EQ(result.declined, 1u);
  EXPECT_EQ(result.failed, 1u);
  EXPECT_EQ(result.summary.rfind("1/3 converted using ", 0), 0u) << result.summary;
}

TEST(batch_runner, missing_lists_are_reported_first_one_message_each) {
  test::TempDir dir;
  const std::string amc = dir.Write("amc.txt", "m1.amc\n");
  Record record;
  ScopedMessageSink elsewhere([](const std::string& m) { ADD_FAILURE() << "leaked: " << m; });
  const BatchResult result =
      RunBatch(dir.File("no_asf.txt"), amc, dir.File("no_bvh.txt"), BatchOptions{4, "x"},
               RecordingHooks(record, [](std::size_t) { return SetOutcome::kConverted; }));

  EXPECT_FALSE(result.allListsRead);
  EXPECT_EQ(result.sets, 0u);
  EXPECT_EQ(result.summary.rfind("0/0 converted using ", 0), 0u) << result.summary;
  EXPECT_EQ(record.startedWith, 0u);
  ASSERT_EQ(record.blockSizes, (std::vector<std::size_t>{2}));
  EXPECT_NE(record.reported[0].find("Can not open file " + dir.File("no_asf.txt")),
            std::string::npos)
      << record.reported[0];
  EXPECT_NE(record.reported[1].find("Can not open file " + dir.File("no_bvh.txt")),
            std::string::npos)
      << record.reported[1];
}

// Sets 1 and 2 share nothing, so two workers must be able to run them at
// once: each waits (for at most ten seconds) until the other has begun.
// Set 0 is slow; set 4 writes set 0's output, set 5 reads set 3's, and set
// 6 writes a wildcard name, so it waits for every earlier set and set 7
// waits for it. Every set but 1 and 2 fails, with messages that must come
// out in set order.
TEST(batch_runner, workers_keep_the_order_constraints_and_the_message_order) {
  const Lists lists(
      std::vector<std::string>(8, "a.asf"),
      {"0.amc", "1.amc", "2.amc", "3.amc", "4.amc", "o3.bvh", "6.amc", "7.amc"},
      {"o0.bvh", "o1.bvh", "o2.bvh", "o3.bvh", "o0.bvh", "o5.bvh", "o*.bvh", "o7.bvh"});
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::size_t, int> step;  // set -> 1 begun, 2 ended
  std::vector<std::string> violations;
  bool overlapped = true;
  const auto ended = [&](std::size_t set) { return step.count(set) && step[set] == 2; };
  const std::map<std::size_t, std::vector<std::size_t>> mustFollow = {
      {4, {0}}, {5, {3}}, {6, {0, 1, 2, 3, 4, 5}}, {7, {6}}};

  BatchHooks hooks;
  std::vector<std::string> reported;
  hooks.report = [&](const std::vector<std::string>& messages) {
    reported.insert(reported.end(), messages.begin(), messages.end());
  };
  hooks.convertSet = [&](const BatchSet& job) {
    const std::size_t i = job.index;
    {
      std::unique_lock lock(mutex);
      step[i] = 1;
      changed.notify_all();
      if (auto rule = mustFollow.find(i); rule != mustFollow.end()) {
        for (std::size_t earlier : rule->second) {
          if (!ended(earlier))
            violations.push_back(std::to_string(i) + " before " + std::to_string(earlier) +
                                 " ended");
        }
      }
      if (i == 1 || i == 2) {
        const std::size_t other = 3 - i;
        if (!changed.wait_for(lock, 10s, [&] { return step.count(other) > 0; })) overlapped = false;
      }
    }
    if (i == 0) std::this_thread::sleep_for(50ms);
    {
      std::lock_guard lock(mutex);
      step[i] = 2;
    }
    SetRun run;
    run.outcome = i == 1 || i == 2 ? SetOutcome::kConverted : SetOutcome::kFailed;
    if (run.outcome == SetOutcome::kFailed) run.messages = {"set " + std::to_string(i) + "\n"};
    return run;
  };

  const BatchResult result = RunBatch(lists.asf, lists.amc, lists.bvh, BatchOptions{4, "x"}, hooks);

  EXPECT_TRUE(overlapped) << "sets 1 and 2 never ran at the same time";
  EXPECT_EQ(violations, std::vector<std::string>());
  EXPECT_EQ(reported, (std::vector<std::string>{"set 0\n", "set 3\n", "set 4\n", "set 5\n",
                                                "set 6\n", "set 7\n"}));
  EXPECT_EQ(result.sets, 8u);
  EXPECT_EQ(result.converted, 2u);
  EXPECT_EQ(result.failed, 6u);
  EXPECT_EQ(result.summary.rfind("2/8 converted using ", 0), 0u) << result.summary;
}

}  // namespace
}  // namespace pellwick
