#include "support/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/convert.h"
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
// from files and from memory.
std::vector<Event> EventsOf(bool files, int frames) {
  std::vector<Event> events;
  const ConversionProgress progress = [&](const Progress& p) {
    events.push_back({p.stage, p.frame, p.total});
    return true;
  };
  const std::string asf = synthetic::SkeletonText();
  const std::string amc = synthetic::MotionText(frames);
  if (files) {
    test::TempDir dir;
    EXPECT_TRUE(ConvertFiles(dir.Write("t.asf", asf), dir.Write("t.amc", amc), dir.File("t.bvh"),
                             {}, progress)
                    .converted());
  } else {
    std::string bvh;
    EXPECT_TRUE(ConvertText(asf, amc, bvh, {}, {}, progress).converted());
  }
  return events;
}

TEST(progress, counts_the_units_of_the_status_texts_with_the_total_where_known) {
  for (const bool files : {true, false}) {
    const std::vector<Event> events = EventsOf(files, 70);
    std::vector<Event> expected{{ProgressStage::kSkeleton, 0, 0}};
    // Every motion frame block but the last, as the status texts count them.
    for (int f = 1; f < 70; ++f) expected.push_back({ProgressStage::kMotion, f, 0});
    for (int f = 1; f <= 70; ++f) expected.push_back({ProgressStage::kWriting, f, 70});
    EXPECT_EQ(events, expected) << (files ? "files" : "memory");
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

// A front end stops a conversion by answering false: in every stage, from
// files and from memory, the outcome is kStopped without a message, and no
// file is left in the folder.
TEST(progress, a_callback_that_answers_false_stops_the_conversion_and_leaves_no_file) {
  const std::vector<Event> stops = {{ProgressStage::kSkeleton, 0, 0},
                                    {ProgressStage::kMotion, 3, 0},
                                    {ProgressStage::kWriting, 1, 200},
                                    {ProgressStage::kWriting, 200, 200}};
  for (const Event& at : stops) {
    SCOPED_TRACE(at.frame);
    test::TempDir dir;
    const std::string asfText = synthetic::SkeletonText();
    const std::string amcText = synthetic::MotionText(200);
    const std::string asf = dir.Write("t.asf", asfText);
    const std::string amc = dir.Write("t.amc", amcText);
    const ConversionProgress progress = [&](const Progress& p) {
      return !(Event{p.stage, p.frame, p.total} == at);
    };
    const ConversionResult files = ConvertFiles(asf, amc, dir.File("t.bvh"), {}, progress);
    EXPECT_EQ(files.outcome, ConversionOutcome::kStopped);
    EXPECT_EQ(files.Messages(), "");
    EXPECT_EQ(test::ListDir(dir.path()), (std::vector<std::string>{"t.amc", "t.asf"}));
    std::string bvh;
    const ConversionResult text = ConvertText(asfText, amcText, bvh, {}, {}, progress);
    EXPECT_EQ(text.outcome, ConversionOutcome::kStopped);
    EXPECT_EQ(bvh, "");
  }
  // A conversion that fails on its own is no stop.
  std::string bvh;
  const ConversionProgress onward = [](const Progress&) { return true; };
  EXPECT_EQ(ConvertText("", "", bvh, {}, {}, onward).outcome, ConversionOutcome::kFailed);
}

}  // namespace
}  // namespace pellwick
