#include "support/error_report.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace pellwick {
namespace {

using test::Capture;

TEST(error_text, table_of_all_codes) {
  const char* const texts[kErrorCodeCount] = {
      "Succeed",
      "Can not allocate memory",
      "Can not create\tobject",
      "Image size\tis too small",
      "Can not get image information",
      "Color value should\trange from 0 to\t255",
      "Image should be either\tgrayscale or true color",
      "Can not open file",
      "Can not create\tfile",
      "File name can not be empty",
      "Can not open directory",
      "Can not create\tdirectory",
      "Directory name\tcan\tnot\tbe empty",
      "Can not create\twindow",
      "Can not create\tdialog",
      "The following item\tcan\tnot\tbe empty :",
      "Can not get active\tview",
      "Can not create\tdocument",
      "Can not get doc template",
      "Call stack\treturns\terror",
      "Can not initiate AVI file",
      "",
  };
  for (int code = 0; code < kErrorCodeCount; ++code) {
    EXPECT_EQ(ErrorText(code), texts[code]) << code;
    if (code == 0) continue;
    // Every non-zero code is shown with its text and gives false.
    Capture capture;
    EXPECT_FALSE(ReportError(static_cast<ErrorCode>(code), "d", "common", 5)) << code;
    ASSERT_EQ(capture.messages.size(), 1u) << code;
    EXPECT_EQ(capture.messages[0], std::string("Error: ") + texts[code] +
                                       " d !\nThis error is found in common, line 5.\n")
        << code;
  }
  EXPECT_EQ(ErrorText(-1), "Unknown error");
  EXPECT_EQ(ErrorText(kErrorCodeCount), "Unknown error");
}

TEST(format_error_message, forms_of_the_message) {
  struct Case {
    int code;
    const char* detail;
    const char* source;
    int line;
    const char* message;
  } cases[] = {
      {7, "C:\\motion\\walk.amc", nullptr, 0, "Error: Can not open file C:\\motion\\walk.amc !\n"},
      {7, "/data/walk.amc", "common", 42,
       "Error: Can not open file /data/walk.amc !\nThis error is found in common, line 42.\n"},
      {2, "", nullptr, 0, "Error: Can not create\tobject !\n"},
      {2, "", "ASFAMC", 7,
       "Error: Can not create\tobject !\nThis error is found in ASFAMC, line 7.\n"},
      {21, "Invalid AMC format", nullptr, 0, "Error:  Invalid AMC format !\n"},
      {21, "Invalid AMC format", "ASFAMC", 310,
       "Error:  Invalid AMC format !\nThis error is found in ASFAMC, line 310.\n"},
      {21, "", nullptr, 0, "Error:  !\n"},
      {8, "a\tb !", "common", 0,
       "Error: Can not create\tfile a\tb ! !\nThis error is found in common, line 0.\n"},
      {8, "x", "", 123456789,
       "Error: Can not create\tfile x !\nThis error is found in , line 123456789.\n"},
      {1, "x", "common", -3,
       "Error: Can not allocate memory x !\nThis error is found in common, line -3.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatErrorMessage(c.code, c.detail, c.source, c.line), c.message) << c.message;
  }
}

TEST(format_error_message, long_detail_is_kept_whole) {
  const std::string detail = "/" + std::string(5000, 'p') + ".amc";
  const std::string message = FormatErrorMessage(7, detail, "common", 9);
  EXPECT_EQ(message,
            "Error: Can not open file " + detail + " !\nThis error is found in common, line 9.\n");
}

TEST(report_error, code_0_shows_nothing_and_succeeds) {
  Capture capture;
  EXPECT_TRUE(ReportError(static_cast<ErrorCode>(0), "", "common", 1));
  EXPECT_TRUE(ReportError(static_cast<ErrorCode>(0), "some detail", "ASFAMC", 2));
  EXPECT_TRUE(ReportError(static_cast<ErrorCode>(0), "no source", nullptr, 0));
  EXPECT_TRUE(capture.messages.empty());
}

TEST(report_error, without_source_one_line_with_source_two) {
  Capture capture;
  EXPECT_FALSE(
      ReportError(static_cast<ErrorCode>(21), "Invalid ASF Hierarchy format", nullptr, 17));
  EXPECT_FALSE(
      ReportError(static_cast<ErrorCode>(21), "Invalid ASF Hierarchy format", "ASFAMC", 17));
  ASSERT_EQ(capture.messages.size(), 2u);
  EXPECT_EQ(capture.messages[0], "Error:  Invalid ASF Hierarchy format !\n");
  EXPECT_EQ(capture.messages[1],
            "Error:  Invalid ASF Hierarchy format !\nThis error is found in ASFAMC, line 17.\n");
}

TEST(message_sink, scoped_sinks_nest_and_stderr_takes_what_comes_after) {
  {
    std::vector<std::string> outer;
    ScopedMessageSink outerSink([&](const std::string& m) { outer.push_back(m); });
    ReportError(static_cast<ErrorCode>(9), "a", nullptr, 0);
    {
      std::vector<std::string> inner;
      ScopedMessageSink innerSink([&](const std::string& m) { inner.push_back(m); });
      ReportError(static_cast<ErrorCode>(9), "b", nullptr, 0);
      EXPECT_EQ(inner, (std::vector<std::string>{"Error: File name can not be empty b !\n"}));
    }
    ReportError(static_cast<ErrorCode>(9), "c", nullptr, 0);
    EXPECT_EQ(outer, (std::vector<std::string>{"Error: File name can not be empty a !\n",
                                               "Error: File name can not be empty c !\n"}));
  }
  ::testing::internal::CaptureStderr();
  ReportError(static_cast<ErrorCode>(9), "d", nullptr, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: File name can not be empty d !\n");
}

TEST(message_sink, thread_sink_holds_only_on_its_thread) {
  std::vector<std::string> mine;
  {
    ScopedMessageSink sink([&](const std::string& m) { mine.push_back(m); });
    ::testing::internal::CaptureStderr();
    std::thread other([] { ReportError(static_cast<ErrorCode>(10), "other", nullptr, 0); });
    other.join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Can not open directory other !\n");
    ReportError(static_cast<ErrorCode>(10), "main", nullptr, 0);
  }
  EXPECT_EQ(mine, (std::vector<std::string>{"Error: Can not open directory main !\n"}));
}

TEST(message_sink, without_sinks_the_message_goes_to_stderr) {
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ReportError(static_cast<ErrorCode>(7), "f.asf", "common", 3));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: Can not open file f.asf !\nThis error is found in common, line 3.\n");
}

}  // namespace
}  // namespace pellwick
