// NewFile and POSIX signals: an interrupt removes the named temporaries.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/new_file.h"
#include "support/open_temporaries.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::ListDir;
using test::TempDir;

// In a child of a death test: two files being written under hidden names
// and one already in place when sig arrives.
void InterruptWhileWriting(const std::string& folder, int sig) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  signal(sig, SIG_DFL);
  InstallInterruptCleanup();
  NewFile done(folder + "/done.bvh", TemporaryKind::kNamed);
  done.Write("complete");
  done.Commit();
  NewFile first(folder + "/a.bvh", TemporaryKind::kNamed);
  NewFile second(folder + "/b.bvh", TemporaryKind::kNamed);
  first.Write(std::string(1 << 20, 'a'));
  second.Write("b");
  raise(sig);
  _exit(0);
}

// Where the temporary has a name, an interrupt removes it before the
// process ends by that signal; a file already in place stays.
TEST(new_file, an_interrupt_removes_the_named_temporaries) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    TempDir dir;
    EXPECT_EXIT(InterruptWhileWriting(dir.path(), sig), ::testing::KilledBySignal(sig), "");
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"done.bvh"}) << strsignal(sig);
  }
}

// Room asked for beyond the file size limit, with the limit's signal at its
// default (which ends the process): only room within the limit is taken, so
// a text that fits the limit is written whole and the process lives.
TEST(new_file, room_beyond_the_file_size_limit_is_not_taken) {
  TempDir dir;
  const std::string path = dir.File("out.bvh");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);
    const rlim_t bytes = 1 << 20;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    NewFile file(path);
    file.Reserve(64 << 20);
    const bool wrote = file.Write(std::string(bytes, 'a'));
    _exit(wrote && file.Commit() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(test::ReadFile(path), std::string(1 << 20, 'a'));
}

}  // namespace
}  // namespace pellwick
