#include "support/new_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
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
    EXPECT_EQ(file.named(), kind == TemporaryKind::kNamed || !test::UnnamedTemporaries());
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
      // False where the system cannot make the entry (links on Windows).
      bool (*plant)(const std::string& path, const std::string& victim);
    };
    const Case cases[] = {
        {"a file",
         [](const std::string& p, const std::string&) {
           std::FILE* f = std::fopen(p.c_str(), "w");
           return f != nullptr && std::fclose(f) == 0;
         }},
        {"a directory",
         [](const std::string& p, const std::string&) { return test::MakeFolder(p); }},
        {"a link to a file",
         [](const std::string& p, const std::string& v) { return test::MakeLink(v, p); }},
        {"a dangling link",
         [](const std::string& p, const std::string& v) { return test::MakeLink(v + ".none", p); }},
    };
    int index = 0;
    std::vector<std::string> planted;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string name = "out" + std::to_string(index++) + ".png";
      const std::string path = dir.File(name);
      NewFile file(path, kind);
      ASSERT_TRUE(file.Write("picture"));
      if (!c.plant(path, victim)) continue;
      planted.push_back(name);
      EXPECT_FALSE(file.Commit());
      EXPECT_EQ(file.error(), EEXIST);
      EXPECT_TRUE(file.nameTaken());
    }
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_FALSE(Exists(victim + ".none"));
    EXPECT_GE(planted.size(), 2u);
    planted.push_back("victim.txt");
    EXPECT_EQ(ListDir(dir.path()), planted);
  }
}

// Room asked for ahead (before any write, part way, more or less than the
// text comes to, twice) never shows in the file: it holds the text alone.
TEST(new_file, room_asked_for_ahead_leaves_exactly_the_text) {
  struct Case {
    std::uint64_t before;  // room asked for before the writes, 0 for none
    std::uint64_t after;   // and after the first write
  };
  const Case cases[] = {{8 << 20, 0}, {1000, 0}, {0, 5 << 20}, {0, 10}, {3 << 20, 9 << 20}};
  const std::string text = "head\n" + std::string(3 << 20, 'x');
  for (const TemporaryKind kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(KindName(kind)) + ", " + std::to_string(c.before) + ", " +
                   std::to_string(c.after));
      TempDir dir;
      NewFile file(dir.File("out.bvh"), kind);
      ASSERT_TRUE(file.ok());
      if (c.before != 0) file.Reserve(c.before);
      EXPECT_TRUE(file.Write(text.substr(0, 5)));
      if (c.after != 0) file.Reserve(c.after);
      EXPECT_TRUE(file.Write(text.substr(5)));
      EXPECT_TRUE(file.Commit());
      EXPECT_EQ(ReadFile(dir.File("out.bvh")), text);
      EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.bvh"});
    }
  }
}

// The free space that room asked ahead leaves to other writers: 5% of it,
// never less than 64 MiB.
TEST(new_file, room_leaves_a_margin_of_the_free_space) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  struct Case {
    std::uint64_t free;
    std::uint64_t margin;
  };
  const Case cases[] = {
      {0, 64 * kMiB},
      {10 * kMiB, 64 * kMiB},
      {1280 * kMiB, 64 * kMiB},
      {2048 * kMiB, 2048 * kMiB / 20},
      {std::uint64_t{1} << 40, (std::uint64_t{1} << 40) / 20},
  };
  for (const Case& c : cases) EXPECT_EQ(ReserveMargin(c.free), c.margin) << c.free;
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
      EXPECT_FALSE(file.nameTaken());
    }
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"file.txt"});
  }
}

}  // namespace
}  // namespace pellwick
