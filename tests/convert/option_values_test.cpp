// The option table and its rules below the front ends: every option has
// one entry that names it both ways, and a number given as a number reads
// as the shortest text of that very double. The values every front end
// must answer alike are in option_cases.tsv, run through each of them.
#include "convert/option_values.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pellwick {
namespace {

TEST(option_list, every_option_has_one_entry_found_by_either_spelling) {
  std::set<std::string_view> names;
  for (const OptionSpec& option : AllOptions()) {
    EXPECT_TRUE(names.insert(option.name).second) << option.name;
    EXPECT_EQ(&Option(option.id), &option) << option.name;
    EXPECT_EQ(FindOption(option.name), &option);
    EXPECT_EQ(FindOption(KeywordName(option)), &option);
    EXPECT_FALSE(option.help.empty() || option.label.empty()) << option.name;
    if (!option.excludes.empty()) {
      EXPECT_NE(FindOption(option.excludes), nullptr);
    }
    EXPECT_EQ(option.choices.empty(), option.value != OptionValue::kChoice) << option.name;
  }
  EXPECT_EQ(FindOption("frame_time"), FindOption("frame-time"));
  EXPECT_EQ(FindOption("frame"), nullptr);
  EXPECT_EQ(CommandLineName(Option(OptionId::kFrameTime)), "--frame-time");
}

TEST(option_values, a_number_reads_as_the_shortest_text_of_its_double) {
  struct Case {
    double value;
    std::string reason;  // of --scale, which shows the text it read
  };
  const Case cases[] = {
      {2e6, "s needs a factor from 0.000001 to 1000000, not \"2e+06\""},
      {1e6 + 0.1, "s needs a factor from 0.000001 to 1000000, not \"1000000.1\""},
      {1e6 * (1 + 0x1p-52),
       "s needs a factor from 0.000001 to 1000000, not \"1000000.0000000002\""},
      {-0.5, "s needs a factor from 0.000001 to 1000000, not \"-0.5\""},
      {1e-300, "s needs a factor from 0.000001 to 1000000, not \"1e-300\""},
  };
  const OptionSpec& scale = Option(OptionId::kScale);
  for (const Case& c : cases) {
    OptionSettings settings;
    EXPECT_EQ(SetOptionNumber(scale, c.value, "s", settings), c.reason);
  }
  OptionSettings settings;
  EXPECT_EQ(SetOptionNumber(scale, 0.1 * 3, "s", settings), "");
  EXPECT_EQ(settings.conversion.scale, 0.1 * 3);
  EXPECT_EQ(SetOptionNumber(Option(OptionId::kFps), 1.0 / 3, "f", settings), "");
  EXPECT_EQ(*settings.conversion.frameTime, 1.0 / (1.0 / 3));
}

TEST(option_values, options_that_exclude_each_other_are_named_as_given) {
  const std::vector<const OptionSpec*> given = {&Option(OptionId::kFrameTime),
                                                &Option(OptionId::kScale), &Option(OptionId::kFps)};
  EXPECT_EQ(ExcludedPair(given, KeywordName), "frame_time and fps cannot be given together");
  EXPECT_EQ(ExcludedPair({&Option(OptionId::kFps)}, KeywordName), "");
}

}  // namespace
}  // namespace pellwick
