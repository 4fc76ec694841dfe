#include "support/new_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/open_temporaries.h"
#include "test_support.h"

namespace pellwick {
namespace {

using test::Exists;
using test::ListDir;
using test::ReadFile;
using test::TempDir;

constexpr TemporaryKind kKinds[] = {TemporaryKind::kUnnamedWhereSupported, TemporaryKind::kNamed};

const char* KindName(TemporaryKind kind) {
  return kind == TemporaryKind::kNamed ? "named temporary" : "unnamed temporary";
}

TEST(new_file, appears_complete_at_commit) {
  for (const TemporaryKind kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    TempDir dir;
    NewFile file(dir.File("out.png"), kind);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.named(), kind == TemporaryKind::kNamed);
    EXPECT_TRUE(file.Write("first "));
    EXPECT_TRUE(file.Write(std::string(3 << 20, 'x')));
    EXPECT_FALSE(Exists(dir.File("out.png")));
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(ReadFile(dir.File("out.png")), "first " + std::string(3 << 20, 'x'));
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.png"});
  }
}

// Whatever appears under the name while the file is written (a file, a
// directory, or a symbolic link planted there, to an existing file or to
// none) stays as it is: the new file is never written through it, Commit
// fails with EEXIST, and no temporary is left.
TEST(new_file, never_writes_through_a_name_taken_meanwhile) {
  for (const TemporaryKind kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    TempDir dir;
    const std::string victim = dir.Write("victim.txt", "keep me");
    struct Case {
      const char* what;
      void (*plant)(const std::string& path, const std::string& victim);
    };
    const Case cases[] = {
        {"a file",
         [](const std::string& p, const std::string&) {
           std::FILE* f = std::fopen(p.c_str(), "w");
           ASSERT_NE(f, nullptr);
           std::fclose(f);
         }},
        {"a directory", [](const std::string& p, const std::string&) { mkdir(p.c_str(), 0777); }},
        {"a link to a file",
         [](const std::string& p, const std::string& v) {
           ASSERT_EQ(symlink(v.c_str(), p.c_str()), 0);
         }},
        {"a dangling link",
         [](const std::string& p, const std::string& v) {
           ASSERT_EQ(symlink((v + ".none").c_str(), p.c_str()), 0);
         }},
    };
    int index = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string path = dir.File("out" + std::to_string(index++) + ".png");
      NewFile file(path, kind);
      ASSERT_TRUE(file.Write("picture"));
      c.plant(path, victim);
      EXPECT_FALSE(file.Commit());
      EXPECT_EQ(file.error(), EEXIST);
    }
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_FALSE(Exists(victim + ".none"));
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"out0.png", "out1.png", "out2.png",
                                                             "out3.png", "victim.txt"}));
  }
}

TEST(new_file, a_folder_that_cannot_hold_it_fails_without_leaving_anything) {
  for (const TemporaryKind kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    TempDir dir;
    dir.Write("file.txt", "x");
    for (const std::string& path : {dir.File("missing/out.png"), dir.File("file.txt/out.png")}) {
      NewFile file(path, kind);
      EXPECT_FALSE(file.ok());
      EXPECT_FALSE(file.Write("picture"));
      EXPECT_FALSE(file.Commit());
      EXPECT_NE(file.error(), 0);
    }
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"file.txt"});
  }
}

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

}  // namespace
}  // namespace pellwick
