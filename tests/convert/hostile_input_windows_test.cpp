// Hostile inputs against the limits Windows can set on a process: a job
// object whose memory limit is too small for the take. The process itself
// joins the job for the test and the limit is lifted after it. Where the
// system does not hold a process to a job's memory limit (wine), the test
// is skipped.
// windows.h first, as psapi.h builds on its types.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>

#include "convert/convert.h"
#include "small_take.h"
#include "test_support.h"
#include "testing/convert_file_set.h"

namespace pellwick {
namespace {

bool LimitMemory(HANDLE job, SIZE_T bytes) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
  limit.BasicLimitInformation.LimitFlags = bytes == 0 ? 0 : JOB_OBJECT_LIMIT_PROCESS_MEMORY;
  limit.ProcessMemoryLimit = bytes;
  return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit) != 0;
}

TEST(hostile_input_windows, a_take_too_large_for_the_job_memory_limit_fails_with_a_message) {
  test::TempDir dir;
  const std::string asf = dir.Write("in.asf", test::kSmallAsf);
  std::string motion;
  for (int i = 1; i <= 400000; ++i) motion += test::SmallFrame(i);
  const std::string amc = dir.Write("in.amc", motion);
  const std::string bvh = dir.File("out.bvh");

  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(AssignProcessToJobObject(job, GetCurrentProcess()));
  // What the process has committed now plus 16 MB: the frame tables of this
  // motion alone need about 36 MB.
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  ASSERT_TRUE(K32GetProcessMemoryInfo(
      GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters));
  ASSERT_TRUE(LimitMemory(job, counters.PrivateUsage + (16u << 20)));
  void* probe = VirtualAlloc(nullptr, 64u << 20, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (probe != nullptr) {
    VirtualFree(probe, 0, MEM_RELEASE);
    LimitMemory(job, 0);
    GTEST_SKIP() << "this system does not hold the process to the job's memory limit";
  }
  std::string message;
  bool converted = false;
  {
    ScopedMessageSink sink([&](const std::string& m) { message += m; });
    converted = ConvertFileSet(asf, amc, bvh);
  }
  LimitMemory(job, 0);
  EXPECT_FALSE(converted);
  EXPECT_EQ(message.rfind("Error: Can not allocate memory !\n", 0), 0u) << message;
  EXPECT_FALSE(test::Exists(bvh));
}

}  // namespace
}  // namespace pellwick
