#include "support/status.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace pellwick {
namespace {

TEST(show_status, without_sinks_texts_are_dropped) {
  SetStatusSink({});
  EXPECT_FALSE(StatusSinkInstalled());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  ShowStatus("Parsing walk.asf");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(show_status, thread_sink_wins_over_process_sink_and_is_restored) {
  std::vector<std::string> process;
  SetStatusSink([&](const std::string& t) { process.push_back(t); });
  EXPECT_TRUE(StatusSinkInstalled());
  {
    std::vector<std::string> outer;
    ScopedStatusSink outerSink([&](const std::string& t) { outer.push_back(t); });
    ShowStatus("a");
    {
      std::vector<std::string> inner;
      ScopedStatusSink innerSink([&](const std::string& t) { inner.push_back(t); });
      ShowStatus("b");
      EXPECT_EQ(inner, (std::vector<std::string>{"b"}));
    }
    ShowStatus("c");
    EXPECT_EQ(outer, (std::vector<std::string>{"a", "c"}));
  }
  EXPECT_TRUE(process.empty());
  ShowStatus("Converting to out.bvh, frame 3");
  EXPECT_EQ(process, (std::vector<std::string>{"Converting to out.bvh, frame 3"}));
  SetStatusSink({});
  EXPECT_FALSE(StatusSinkInstalled());
}

TEST(show_status, thread_sink_alone_counts_as_installed_on_its_thread_only) {
  SetStatusSink({});
  std::vector<std::string> mine;
  {
    ScopedStatusSink sink([&](const std::string& t) { mine.push_back(t); });
    EXPECT_TRUE(StatusSinkInstalled());
    bool otherSees = true;
    std::thread other([&] {
      otherSees = StatusSinkInstalled();
      ShowStatus("from the other thread");
    });
    other.join();
    EXPECT_FALSE(otherSees);
    ShowStatus("mine");
  }
  EXPECT_FALSE(StatusSinkInstalled());
  EXPECT_EQ(mine, (std::vector<std::string>{"mine"}));
}

}  // namespace
}  // namespace pellwick
