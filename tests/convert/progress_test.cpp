#include "support/progress.h"

#include <gtest/gtest.h>

#include <stdexcept>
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
  const ScopedProgressSink sink([&](const Progress& p) {
    events.push_back({p.stage, p.frame, p.total});
  });
  const std::string asf = synthetic::SkeletonText();
  const std::string amc = synthetic::MotionText(frames);
  if (files) {
    test::TempDir dir;
    EXPECT_TRUE(ConvertFiles(dir.Write("t.asf", asf), dir.Write("t.amc", amc), dir.File("t.bvh"))
                    .converted());
  } else {
    std::string bvh;
    EXPECT_TRUE(ConvertText(asf, amc, bvh).converted());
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
    const ScopedProgressSink a([&](const Progress&) { ++outer; });
    {
      const ScopedProgressSink b([&](const Progress&) { ++inner; });
      ReportProgress(ProgressStage::kMotion, 1, 0);
    }
    ReportProgress(ProgressStage::kMotion, 2, 0);
  }
  ReportProgress(ProgressStage::kMotion, 3, 0);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 1);
  EXPECT_FALSE(ProgressSinkInstalled());
}

// A front end stops a conversion by throwing from its sink; in every stage
// the exception leaves the entry point and no file is left in the folder.
TEST(progress, a_sink_that_throws_stops_the_conversion_and_leaves_no_file) {
  struct Stop : std::runtime_error {
    Stop() : std::runtime_error("stop") {}
  };
  const std::vector<Event> stops = {{ProgressStage::kSkeleton, 0, 0},
                                    {ProgressStage::kMotion, 3, 0},
                                    {ProgressStage::kWriting, 1, 200},
                                    {ProgressStage::kWriting, 200, 200}};
  for (const Event& at : stops) {
    test::TempDir dir;
    const std::string asf = dir.Write("t.asf", synthetic::SkeletonText());
    const std::string amc = dir.Write("t.amc", synthetic::MotionText(200));
    const ScopedProgressSink sink([&](const Progress& p) {
      if (Event{p.stage, p.frame, p.total} == at) throw Stop();
    });
    EXPECT_THROW(ConvertFiles(asf, amc, dir.File("t.bvh")), Stop);
    EXPECT_EQ(test::ListDir(dir.path()), (std::vector<std::string>{"t.amc", "t.asf"}));
  }
}

}  // namespace
}  // namespace pellwick
