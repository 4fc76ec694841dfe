// pellwick-convert in a hostile environment: closed standard descriptors,
// limits on file size and threads, and signals while it writes.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "small_take.h"
#include "test_support.h"

namespace pellwick::test {
namespace {

const std::string kConverter = PELLWICK_CONVERT_PATH;

// A motion for kSmallAsf of `frames` frames (about 60 bytes each).
std::string Amc(int frames) {
  std::string text = ":FULLY-SPECIFIED\n:DEGREES\n";
  for (int f = 1; f <= frames; ++f) {
    const std::string a = std::to_string(f % 360);
    text += std::to_string(f) + "\nroot 1 2 " + a + " 10 20 30\nlfemur -" + a + " 5 3\nltibia " +
            a + "\n";
  }
  return text;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether process pid has a file open in folder other than an input: the
// output it is writing, under whatever name (or none).
bool WritesInto(pid_t pid, const std::string& folder) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(fds.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    char target[4096];
    const ssize_t n = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string link(target, static_cast<std::size_t>(n));
    if (link.rfind(folder + "/", 0) == 0 && !EndsWith(link, ".asf") && !EndsWith(link, ".amc")) {
      found = true;
    }
  }
  closedir(dir);
  return found;
}

class EnvironmentProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("tiny.asf", kSmallAsf);
    dir.Write("small.amc", Amc(3));
  }
  ProcessResult Run(const std::vector<std::string>& args, const ChildSetup& setup = {}) const {
    return RunProcess(kConverter, args, dir.path(), setup);
  }
  // The BVH file of tiny.asf with amc, converted in a plain environment.
  std::string Reference(const std::string& amc) const {
    const std::string name = "reference-" + amc + ".bvh";
    if (!Exists(dir.File(name))) {
      EXPECT_EQ(Run({"tiny.asf", amc, name}).exitCode, 0);
    }
    return ReadFile(dir.File(name));
  }

  TempDir dir;
};

// With standard descriptors closed (as cron jobs and daemons start
// programs), no message of one set may land in another set's output: every
// converted file is byte-identical to a plain conversion, and the batch
// still tells its outcome by the exit status.
TEST_F(EnvironmentProcess, closed_standard_descriptors_never_reach_an_output) {
  dir.Write("take.amc", Amc(3000));
  const std::string expected = Reference("take.amc");
  std::vector<std::string> asf;
  std::vector<std::string> amc;
  std::vector<std::string> bvh;
  for (int i = 0; i < 40; ++i) {
    asf.push_back("tiny.asf");
    amc.push_back(i % 2 == 0 ? "take.amc" : "missing" + std::to_string(i) + ".amc");
    bvh.push_back("out/" + std::to_string(i) + ".bvh");
  }
  dir.Write("a.txt", Lines(asf));
  dir.Write("m.txt", Lines(amc));
  dir.Write("b.txt", Lines(bvh));
  struct Case {
    const char* what;
    std::vector<int> closed;
  };
  const Case cases[] = {{"standard error closed", {2}}, {"all three closed", {0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 3; ++round) {
      ASSERT_EQ(mkdir(dir.File("out").c_str(), 0777), 0);
      const ProcessResult result = Run({"--batch", "-j", "4", "a.txt", "m.txt", "b.txt"}, [&] {
        for (const int fd : c.closed) close(fd);
      });
      EXPECT_EQ(result.exitCode, 1);
      for (int i = 0; i < 40; i += 2) {
        EXPECT_TRUE(ReadFile(dir.File(bvh[static_cast<std::size_t>(i)])) == expected)
            << bvh[static_cast<std::size_t>(i)];
      }
      EXPECT_EQ(ListDir(dir.File("out")).size(), 20u);
      ASSERT_EQ(std::system(("rm -r '" + dir.File("out") + "'").c_str()), 0);
    }
  }
}

// Standard output on a full device: the check line, the summary or the
// help is lost, which the exit status and a message on stderr say; the
// BVH file itself is written all the same.
TEST_F(EnvironmentProcess, a_failed_write_to_standard_output_fails_the_run) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  dir.Write("a.txt", "tiny.asf\n");
  dir.Write("m.txt", "small.amc\n");
  dir.Write("b.txt", "batch.bvh\n");
  dir.Write("c.txt", "checked_batch.bvh\n");
  const std::string message = "pellwick-convert: standard output could not be written";
  struct Case {
    std::vector<std::string> args;
    std::string output;  // the BVH file written, or empty
  } cases[] = {
      {{"--check", "tiny.asf", "small.amc", "checked.bvh"}, "checked.bvh"},
      {{"-q", "--batch", "a.txt", "m.txt", "b.txt"}, "batch.bvh"},
      {{"--check", "--batch", "a.txt", "m.txt", "c.txt"}, "checked_batch.bvh"},
      {{"--help"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ProcessResult result = Run(c.args, [] {
      const int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
      close(full);
    });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.find(message), 0u) << result.err;
    if (!c.output.empty()) {
      EXPECT_EQ(result.err, message + ": No space left on device\n");
      EXPECT_TRUE(ReadFile(dir.File(c.output)) == Reference("small.amc"));
    }
  }
  // Where standard output takes what is written, the same runs succeed.
  EXPECT_EQ(Run({"--check", "tiny.asf", "small.amc", "again.bvh"}).exitCode, 0);
  EXPECT_EQ(Run({"--help"}).exitCode, 0);
}

// A skeleton file beyond the cap (sparse files of NUL bytes here) is
// refused by its size before it is read: in an address space far smaller
// than the file, with the size and the cap named; one at the cap is read
// in one copy (and refused for what it holds).
TEST_F(EnvironmentProcess, a_skeleton_beyond_the_cap_is_refused_before_it_is_read) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizers need an address space beyond any limit";
#endif
  const auto sparse = [&](const std::string& name, std::uintmax_t bytes) {
    dir.Write(name, "");
    std::filesystem::resize_file(dir.File(name), bytes);
  };
  constexpr std::uintmax_t kCap = std::uintmax_t{64} << 20;
  sparse("huge.asf", std::uintmax_t{1} << 30);
  sparse("over.asf", kCap + 1);
  sparse("at.asf", kCap);
  const auto limited = [] {
    const rlim_t space = rlim_t{3} << 27;  // 384 MB, for a 1 GB file
    const rlimit spaceLimit{space, space};
    setrlimit(RLIMIT_AS, &spaceLimit);
  };
  struct Case {
    const char* file;
    std::string err;  // the first line of stderr
  } cases[] = {
      {"huge.asf",
       "Error:  Invalid ASF Hierarchy format: huge.asf: the file holds 1073741824 bytes, more "
       "than the 67108864 (64 MB) a skeleton file may hold !"},
      {"over.asf",
       "Error:  Invalid ASF Hierarchy format: over.asf: the file holds 67108865 bytes, more than "
       "the 67108864 (64 MB) a skeleton file may hold !"},
      {"at.asf",
       "Error:  Invalid ASF Hierarchy format: at.asf: the file holds NUL bytes, so it is no text "
       "file !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ProcessResult result = Run({"-q", c.file, "small.amc", "out.bvh"}, limited);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.err);
    EXPECT_FALSE(Exists(dir.File("out.bvh")));
  }
}

// A file size limit makes the write fail like a full disk: the message
// that names the output, exit status 1, nothing left, and a batch goes on
// with its next set.
TEST_F(EnvironmentProcess, a_file_size_limit_fails_the_write_with_a_message) {
  dir.Write("large.amc", Amc(3000));
  const rlim_t bytes = 20000;
  const ChildSetup limited = [&] {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  const std::vector<std::string> inputs = ListDir(dir.path());

  const ProcessResult single = Run({"tiny.asf", "large.amc", "out.bvh"}, limited);
  EXPECT_EQ(single.signal, 0);
  EXPECT_EQ(single.exitCode, 1);
  EXPECT_EQ(single.err.rfind("Error: Can not create\tfile out.bvh !\n", 0), 0u) << single.err;
  EXPECT_EQ(ListDir(dir.path()), inputs);

  dir.Write("a.txt", Lines({"tiny.asf", "tiny.asf"}));
  dir.Write("m.txt", Lines({"large.amc", "small.amc"}));
  dir.Write("b.txt", Lines({"large.bvh", "small.bvh"}));
  const ProcessResult batch = Run({"--batch", "-j", "1", "a.txt", "m.txt", "b.txt"}, limited);
  EXPECT_EQ(batch.signal, 0);
  EXPECT_EQ(batch.exitCode, 1);
  EXPECT_NE(batch.out.find("1/2 converted"), std::string::npos) << batch.out;
  EXPECT_FALSE(Exists(dir.File("large.bvh")));
  EXPECT_EQ(ReadFile(dir.File("small.bvh")), Reference("small.amc"));
}

// Interrupted while it writes (Ctrl-C, a closed terminal, a scheduler's
// SIGTERM, or kill -9), the converter ends by that signal and leaves
// nothing: no output and no temporary.
TEST_F(EnvironmentProcess, an_interrupted_conversion_leaves_nothing) {
  dir.Write("long.amc", Amc(200000));
  const std::vector<std::string> inputs = ListDir(dir.path());
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    RunningProcess process(kConverter, {"tiny.asf", "long.amc", "out.bvh"}, dir.path(), [] {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!WritesInto(process.pid(), dir.path()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(process.pid(), sig);
    const ProcessResult result = process.Wait();
    EXPECT_EQ(result.signal, sig) << "exit status " << result.exitCode << ": " << result.err;
    EXPECT_EQ(ListDir(dir.path()), inputs);
  }
}

// On a file system without an exclusive rename or hard links the output
// still appears only with its whole content: stopped at the first moment
// its name exists, the file is already complete.
TEST_F(EnvironmentProcess, without_exclusive_rename_the_name_appears_complete) {
  dir.Write("long.amc", Amc(200000));
  const std::string expected = Reference("long.amc");
  const std::string output = dir.File("out.bvh");
  RunningProcess process(kConverter, {"tiny.asf", "long.amc", "out.bvh"}, dir.path(), [] {
    setenv("LD_PRELOAD", PELLWICK_NO_EXCLUSIVE_RENAME, 1);
    // A sanitizer runtime must come first among the libraries; here the
    // shim does, which is fine for what it replaces.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
  });
  struct stat info;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (lstat(output.c_str(), &info) != 0 && std::chrono::steady_clock::now() < deadline) {
  }
  kill(process.pid(), SIGSTOP);
  const bool appeared = lstat(output.c_str(), &info) == 0;
  EXPECT_TRUE(appeared);
  if (appeared) {
    EXPECT_EQ(static_cast<std::size_t>(info.st_size), expected.size());
  }
  kill(process.pid(), SIGCONT);
  const ProcessResult result = process.Wait();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(ReadFile(output) == expected);
  EXPECT_EQ(ListDir(dir.path()).size(), 5u);  // inputs, reference and output
}

// When fewer worker threads can be made than asked for, the batch goes on
// with those it has, says so once, and converts every set. Here each thread
// stack takes 1 GB (the stack limit sets its size) and the address space
// limit leaves room for two of them.
TEST_F(EnvironmentProcess, a_batch_goes_on_with_the_threads_it_can_start) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizers need an address space beyond any limit";
#endif
  std::vector<std::string> asf;
  std::vector<std::string> amc;
  std::vector<std::string> bvh;
  for (int i = 0; i < 12; ++i) {
    asf.push_back("tiny.asf");
    amc.push_back("small.amc");
    bvh.push_back(std::to_string(i) + ".bvh");
  }
  dir.Write("a.txt", Lines(asf));
  dir.Write("m.txt", Lines(amc));
  dir.Write("b.txt", Lines(bvh));
  const ProcessResult result = Run({"--batch", "-j", "1000", "a.txt", "m.txt", "b.txt"}, [] {
    const rlim_t stack = rlim_t{1} << 30;
    const rlimit stackLimit{stack, stack};
    setrlimit(RLIMIT_STACK, &stackLimit);
    const rlim_t space = rlim_t{5} << 29;
    const rlimit spaceLimit{space, space};
    setrlimit(RLIMIT_AS, &spaceLimit);
  });
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("12/12 converted"), std::string::npos) << result.out;
  const std::string said =
      "pellwick-convert: only 3 of 12 worker threads could be started; the batch goes on with 3.\n";
  const std::size_t at = result.err.find(said);
  EXPECT_NE(at, std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(said, at + 1), std::string::npos) << result.err;
  for (const std::string& name : bvh) EXPECT_EQ(ReadFile(dir.File(name)), Reference("small.amc"));
}

}  // namespace
}  // namespace pellwick::test
