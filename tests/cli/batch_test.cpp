// batch.h: list reading, the summary line and the set prefix.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <clocale>

#include "test_support.h"

namespace pellwick::cli {
namespace {

TEST(batch_test, summary_has_three_decimals_in_any_locale) {
  struct Case {
    BatchTally tally;
    const char* text;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0.0}, "0/0 converted using 0.000 seconds"},
      {{9, 0, 1, 10, 12.3454}, "9/10 converted using 12.345 seconds"},
      {{3, 1, 1, 5, 0.0005}, "3/5 converted using 0.001 seconds"},
      {{200, 0, 0, 200, 1234.5678}, "200/200 converted using 1234.568 seconds"},
  };
  // A comma-decimal locale must not reach the summary; skip it when absent.
  const char* locales[] = {"C", "de_DE.UTF-8"};
  for (const char* name : locales) {
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    SCOPED_TRACE(name);
    for (const Case& c : cases) EXPECT_EQ(FormatSummary(c.tally), c.text);
  }
  std::setlocale(LC_ALL, "C");
}

TEST(batch_test, set_prefix_numbers_from_one) {
  EXPECT_EQ(SetPrefix(1, 1), "file 1/1 ");
  EXPECT_EQ(SetPrefix(3, 10), "file 3/10 ");
}

TEST(batch_test, lists_pair_by_line_and_keep_paths_as_written) {
  test::TempDir dir;
  const std::string asf = dir.Write("asf.txt", "a1.asf\r\n a2.asf\na3.asf\n");
  const std::string amc = dir.Write("amc.txt", "m1.amc\nm2.amc \n\nm4.amc\n");
  const std::string bvh = dir.Write("bvh.txt", "b1.bvh\nb2.bvh\nb3.bvh");
  const FileSetList list = ReadFileSets(asf, amc, bvh);
  EXPECT_TRUE(list.allListsRead);
  EXPECT_EQ(list.messages, "");
  ASSERT_EQ(list.sets.size(), 3u);
  EXPECT_EQ(list.sets[0].asfPath, "a1.asf");
  EXPECT_EQ(list.sets[1].asfPath, " a2.asf");
  EXPECT_EQ(list.sets[1].amcPath, "m2.amc ");
  EXPECT_EQ(list.sets[2].amcPath, "");
  EXPECT_EQ(list.sets[2].bvhPath, "b3.bvh");
}

TEST(batch_test, every_missing_list_is_reported_in_order) {
  test::TempDir dir;
  const std::string amc = dir.Write("amc.txt", "m1.amc\n");
  const FileSetList list = ReadFileSets(dir.File("no_asf.txt"), amc, dir.File("no_bvh.txt"));
  EXPECT_FALSE(list.allListsRead);
  EXPECT_TRUE(list.sets.empty());
  const std::size_t first = list.messages.find("Can not open file " + dir.File("no_asf.txt"));
  const std::size_t second = list.messages.find("Can not open file " + dir.File("no_bvh.txt"));
  EXPECT_NE(first, std::string::npos) << list.messages;
  EXPECT_NE(second, std::string::npos) << list.messages;
  EXPECT_LT(first, second);
}

}  // namespace
}  // namespace pellwick::cli
