// Hostile inputs against the limits POSIX can set on a process: an address
// space too small for the take, set in a child process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "convert/convert.h"
#include "small_take.h"
#include "support/status.h"
#include "test_support.h"
#include "testing/convert_file_set.h"

namespace pellwick {
namespace {

using test::Exists;
using test::TempDir;

const std::string kAsf = test::kSmallAsf;

// Runs ConvertFileSet in a child process allowed what it has now plus
// 16 MB of address space, with status texts shown when `statusTexts`;
// returns the child's exit status: 0 when the outcome and the first
// message are the ones given, 1 otherwise.
[[maybe_unused]] int ConvertWithLittleMemory(const std::string& asf, const std::string& amc,
                                             const std::string& bvh, bool statusTexts,
                                             bool wantConverted, const std::string& wantMessage) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t bytes = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (16 << 20);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
    std::string message;
    ScopedMessageSink sink([&](const std::string& m) { message += m; });
    std::optional<ScopedStatusSink> status;
    if (statusTexts) status.emplace([](const std::string&) {});
    const bool converted = ConvertFileSet(asf, amc, bvh);
    _exit(converted == wantConverted && message.rfind(wantMessage, 0) == 0 ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The frame tables of this motion alone need about 36 MB.
TEST(hostile_input, a_take_too_large_for_memory_fails_with_a_message) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  TempDir dir;
  const std::string asf = dir.Write("in.asf", kAsf);
  std::string motion;
  for (int i = 1; i <= 400000; ++i) motion += test::SmallFrame(i);
  const std::string amc = dir.Write("in.amc", motion);
  const std::string bvh = dir.File("out.bvh");
  // Converting while reading needs the memory of one batch of frames; the
  // whole motion in memory, as a conversion that shows its progress reads
  // it, does not fit.
  EXPECT_EQ(ConvertWithLittleMemory(asf, amc, bvh, false, true, ""), 0);
  EXPECT_TRUE(Exists(bvh));
  const std::string unlimited = dir.File("unlimited.bvh");
  {
    ScopedStatusSink status([](const std::string&) {});
    ASSERT_TRUE(ConvertFileSet(asf, amc, unlimited));
  }
  EXPECT_EQ(test::ReadFile(bvh), test::ReadFile(unlimited));
  const std::string staged = dir.File("staged.bvh");
  EXPECT_EQ(
      ConvertWithLittleMemory(asf, amc, staged, true, false, "Error: Can not allocate memory !\n"),
      0);
  EXPECT_FALSE(Exists(staged));
#endif
}

}  // namespace
}  // namespace pellwick
