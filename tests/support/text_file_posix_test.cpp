// Text file writing where POSIX limits a process: a file size limit set
// in a child process makes a write fail part way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/text_file.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::IsSupportMessage;
using test::ListDir;
using test::TempDir;

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// A write that fails after whole chunks went out (the file size limit is
// reached part way): nothing is reported until Finish, which reports error
// 8 once and leaves nothing.
TEST(text_file_writer, a_write_failing_part_way_is_reported_at_finish) {
  TempDir dir;
  const std::string path = dir.File("out.bvh");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlim_t bytes = 2 * TextFileWriter::kChunkBytes + 100;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<std::string> messages;
    ScopedMessageSink sink([&](const std::string& m) { messages.push_back(m); });
    bool silent = true;
    TextFileWriter file(path);
    for (int i = 0; i < 40; ++i) {
      file.AddLine(Repeat('a', 200000));
      silent = silent && messages.empty();
    }
    const bool finished = file.Finish();
    const bool reported =
        messages.size() == 1 &&
        IsSupportMessage(messages[0], "Error: Can not create\tfile " + path + " !");
    _exit(silent && !finished && reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(ListDir(dir.path()).empty());
}

}  // namespace
}  // namespace pellwick
