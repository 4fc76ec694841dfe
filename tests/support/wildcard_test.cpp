#include "support/wildcard.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pellwick {
namespace {

TEST(wildcard_match, stars_questions_and_plain_characters) {
  struct Case {
    std::string_view pattern;
    std::string_view name;
    bool match;
  } cases[] = {
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "anything", true},
      {"**", "x", true},
      {"?", "", false},
      {"?", "x", true},
      {"?", "xy", false},
      {"a*", "a", true},
      {"*.bvh", "walk.bvh", true},
      {"*.bvh", "walk.bvhx", false},
      {"*k.b*", "walk.bvh", true},
      {"w?lk.bvh", "walk.bvh", true},
      {"???.bvh", "run.bvh", true},
      {"??.bvh", "run.bvh", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*ab", "aab", true},  // the star must give back what it took
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"[ab]*", "a1", false},  // no classes: "[" is a character
      {"[ab]*", "[ab]1", true},
      {"a\\*", "a\\x", true},  // no escapes either
      {"A*", "a", false},      // case counts: callers fold it where needed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
  }
}

TEST(wildcard_match, a_question_mark_is_one_code_point_in_utf32) {
  EXPECT_TRUE(WildcardMatch<char32_t>(U"a?c", U"a\U0001F600c"));
  EXPECT_FALSE(WildcardMatch<char32_t>(U"a?c", U"a\u00E9\u0301c"));  // two code points
}

}  // namespace
}  // namespace pellwick
