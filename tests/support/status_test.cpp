/*
 * Checks where ShowStatus sends a text: to the innermost ScopedStatusSink of the calling thread,
 * or nowhere if there is none or it is empty. The recording sinks append to local vectors, whose
 * content shows which sink got which text. Closing a block ends a sink, and what follows shows the
 * state restored.
 */
#include "support/status.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace pellwick {
namespace {

TEST(show_status, without_sinks_texts_are_dropped) {
  EXPECT_FALSE(StatusSinkInstalled());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  ShowStatus("Parsing walk.asf");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(show_status, scoped_sinks_nest_and_the_outer_one_is_restored) {
  {
    // Declared before the sink that refers to it: locals are destroyed in reverse order, so the
    // vector outlives the sink.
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
  EXPECT_FALSE(StatusSinkInstalled());
}

// An empty function installed as a sink silences the texts of its scope
// (as the check and the motion reader do) and hides the outer sink.
TEST(show_status, an_empty_scoped_sink_counts_as_none) {
  std::vector<std::string> outer;
  ScopedStatusSink outerSink([&](const std::string& t) { outer.push_back(t); });
  {
    ScopedStatusSink silent{StatusSink{}};
    EXPECT_FALSE(StatusSinkInstalled());
    ShowStatus("dropped");
  }
  EXPECT_TRUE(StatusSinkInstalled());
  ShowStatus("kept");
  EXPECT_EQ(outer, std::vector<std::string>{"kept"});
}

TEST(show_status, thread_sink_counts_as_installed_on_its_thread_only) {
  std::vector<std::string> mine;
  {
    ScopedStatusSink sink([&](const std::string& t) { mine.push_back(t); });
    EXPECT_TRUE(StatusSinkInstalled());
    // Starts as true so that the check below fails unless the thread stored false.
    bool otherSees = true;
    std::thread other([&] {
      otherSees = StatusSinkInstalled();
      ShowStatus("from the other thread");
    });
    // The join orders the thread's write to otherSees before the read below, so a plain bool is
    // enough.
    other.join();
    EXPECT_FALSE(otherSees);
    ShowStatus("mine");
  }
  EXPECT_FALSE(StatusSinkInstalled());
  EXPECT_EQ(mine, (std::vector<std::string>{"mine"}));
}

}  // namespace
}  // namespace pellwick
