#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "support/process_setup.h"

namespace pellwick {
namespace {

// Whether fd is open on the null device.
bool IsNullDevice(int fd) {
  struct stat info;
  struct stat null;
  return fstat(fd, &info) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(info.st_mode) &&
         info.st_rdev == null.st_rdev;
}

// In a child with some standard descriptors closed: after the start-up,
// each closed one is the null device, an open one is left alone, and the
// first file opened gets a number above 2. SIGXFSZ is ignored from then on.
TEST(process_setup, closed_standard_descriptors_get_the_null_device) {
  const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int keep = dup(1);  // stands for an open standard descriptor
      for (const int fd : closed) close(fd);
      if (closed.size() < 3 && std::find(closed.begin(), closed.end(), 1) == closed.end()) {
        dup2(keep, 1);
      }
      PrepareProcess();
      bool ok = true;
      for (int fd = 0; fd <= 2; ++fd) {
        const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
        ok = ok && fcntl(fd, F_GETFD) != -1 && (IsNullDevice(fd) == wasClosed || fd == 0);
      }
      const int file = open("/proc/self/status", O_RDONLY);
      struct sigaction xfsz {};
      sigaction(SIGXFSZ, nullptr, &xfsz);
      _exit(ok && file > 2 && xfsz.sa_handler == SIG_IGN ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "closed: " << closed.size();
  }
}

}  // namespace
}  // namespace pellwick
