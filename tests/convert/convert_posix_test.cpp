// Conversions against the limits POSIX can set on a process: a file size
// limit, set in a child process, makes the write of the BVH text fail.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "convert/convert.h"
#include "small_take.h"
#include "test_support.h"
#include "testing/convert_file_set.h"

namespace pellwick {
namespace {

using test::ListDir;
using test::TempDir;

using FileSet = test::SmallFileSet;

TEST(convert_showing_messages, a_failing_write_reports_error_8_and_leaves_nothing) {
  FileSet set;
  // A child process whose files may not grow beyond 64 bytes: the write of
  // the BVH text fails part way.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string message;
    ScopedMessageSink sink([&](const std::string& m) { message += m; });
    const bool converted = ConvertFileSet(set.asf, set.amc, set.bvh);
    const bool reported = message.rfind("Error: Can not create\tfile " + set.bvh + " !\n", 0) == 0;
    _exit(!converted && reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ListDir(set.dir.path()), (std::vector<std::string>{"small.amc", "small.asf"}));
}

}  // namespace
}  // namespace pellwick
