#include "support/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "support/status.h"
#include "test_support.h"
#include "testing/synthetic_take.h"

namespace pellwick {
namespace {

struct Event {
  ProgressStage stage;
  int frame;
  int total;
  bool operator==(const Event&) const = default;
};

// The events of one conversion of a generated take of `frames` frames,
// from files or from memory; a status sink makes it take the three stages.
std::vector<Event> EventsOf(bool files, bool staged, int frames,
                            const ConversionProgress& stop = {},
                            ConversionOutcome* outcome = nullptr) {
  std::vector<Event> events;
  const ConversionProgress progress = [&](const Progress& p) {
    events.push_back({p.stage, p.frame, p.total});
    return !stop || stop(p);
  };
  std::optional<ScopedStatusSink> status;
  if (staged) status.emplace([](const std::string&) {});
  const std::string asf = synthetic::SkeletonText();
  const std::string amc = synthetic::MotionText(frames);
  ConversionResult result;
  if (files) {
    test::TempDir dir;
    result = ConvertFiles(dir.Write("t.asf", asf), dir.Write("t.amc", amc), dir.File("t.bvh"), {},
                          progress);
    EXPECT_EQ(result.converted(), !stop);
    if (stop) {
      EXPECT_EQ(test::ListDir(dir.path()), (std::vector<std::string>{"t.amc", "t.asf"}));
    }
  } else {
    std::string bvh;
    result = ConvertText(asf, amc, bvh, {}, {}, progress);
    EXPECT_EQ(bvh.empty(), static_cast<bool>(stop));
  }
  if (stop) {
    EXPECT_EQ(result.Messages(), "");
  }
  if (outcome != nullptr) *outcome = result.outcome;
  return events;
}

// The three stages: every motion frame block but the last, as the status
// texts count them, then every frame written. The one pass: a batch of 64
// frames read at a time, with the count, each followed by its frames
// written.
std::vector<Event> Expected(bool staged, int frames) {
  std::vector<Event> expected{{ProgressStage::kSkeleton, 0, 0}};
  if (staged) {
    for (int f = 1; f < frames; ++f) expected.push_back({ProgressStage::kMotion, f, 0});
    for (int f = 1; f <= frames; ++f) expected.push_back({ProgressStage::kWriting, f, frames});
    return expected;
  }
  for (int first = 1; first <= frames; first += 64) {
    const int last = std::min(first + 63, frames);
    expected.push_back({ProgressStage::kMotion, last, frames});
    for (int f = first; f <= last; ++f) expected.push_back({ProgressStage::kWriting, f, frames});
  }
  return expected;
}

TEST(progress, counts_the_units_of_the_work_with_the_total_where_known) {
  for (const bool staged : {false, true}) {
    for (const bool files : {true, false}) {
      for (const int frames : {1, 64, 70, 200}) {
        SCOPED_TRACE(std::string(staged ? "stages " : "one pass ") +
                     (files ? "files " : "memory ") + std::to_string(frames));
        EXPECT_EQ(EventsOf(files, staged, frames), Expected(staged, frames));
      }
    }
  }
}

TEST(progress, without_a_sink_nothing_is_reported_and_scopes_nest) {
  EXPECT_FALSE(ProgressSinkInstalled());
  int outer = 0;
  int inner = 0;
  {
    const ScopedProgressSink a([&](const Progress&) { return ++outer > 0; });
    {
      const ScopedProgressSink b([&](const Progress&) { return ++inner > 0; });
      EXPECT_TRUE(ReportProgress(ProgressStage::kMotion, 1, 0));
    }
    EXPECT_TRUE(ReportProgress(ProgressStage::kMotion, 2, 0));
  }
  EXPECT_TRUE(ReportProgress(ProgressStage::kMotion, 3, 0));
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 1);
  EXPECT_FALSE(ProgressSinkInstalled());
}

// A front end stops a conversion by answering false: at every kind of
// event of either path, from files and from memory, the outcome is
// kStopped without a message, nothing is left, and no event follows.
TEST(progress, a_callback_that_answers_false_stops_the_conversion_and_leaves_no_file) {
  for (const bool staged : {false, true}) {
    const std::vector<Event> all = Expected(staged, 200);
    const std::vector<Event> stops = {all[0], all[1], all[2], all[all.size() / 2], all.back()};
    for (const Event& at : stops) {
      for (const bool files : {true, false}) {
        SCOPED_TRACE(std::string(staged ? "stages " : "one pass ") +
                     (files ? "files " : "memory ") + std::to_string(static_cast<int>(at.stage)) +
                     " " + std::to_string(at.frame));
        const ConversionProgress stop = [&](const Progress& p) {
          return !(Event{p.stage, p.frame, p.total} == at);
        };
        ConversionOutcome outcome = ConversionOutcome::kConverted;
        const std::vector<Event> events = EventsOf(files, staged, 200, stop, &outcome);
        EXPECT_EQ(outcome, ConversionOutcome::kStopped);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), at);
        EXPECT_EQ(std::count(events.begin(), events.end(), at), 1);
      }
    }
  }
  // A conversion that fails on its own is no stop.
  std::string bvh;
  const ConversionProgress onward = [](const Progress&) { return true; };
  EXPECT_EQ(ConvertText("", "", bvh, {}, {}, onward).outcome, ConversionOutcome::kFailed);
}

}  // namespace
}  // namespace pellwick
