/*
 * Cuts one table of texts with NextToken twice, as string_view and as std::string, so both forms
 * must give the same results. A call returns what stands before the first separator and leaves in
 * its argument what follows that whole run of separators. The last two tests check that a view
 * token is not a copy and that repeated calls reach the end of a line.
 */
#include "support/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pellwick {
namespace {

struct TokenCase {
  const char* text;
  char separator;
  const char* token;
  const char* rest;
};

const TokenCase kTokenCases[] = {
    {"a b", ' ', "a", "b"},
    {"a   b", ' ', "a", "b"},
    {" a", ' ', "", "a"},
    {"   a", ' ', "", "a"},
    {"a ", ' ', "a", ""},
    {"a   ", ' ', "a", ""},
    {"a", ' ', "a", ""},
    {"", ' ', "", ""},
    {" ", ' ', "", ""},
    {"a b c", ' ', "a", "b c"},
    {"a  b  c", ' ', "a", "b  c"},  // only the run after the token goes
    {"a\tb c", ' ', "a\tb", "c"},   // a TAB is no blank
    {"\ta", ' ', "\ta", ""},
    {"limits (-1 2)", '(', "limits ", "-1 2)"},
    {"((x", '(', "", "x"},
    {"a b", '(', "a b", ""},
};

TEST(next_token, string_view_cases) {
  for (const TokenCase& c : kTokenCases) {
    // A fresh text for each case, since NextToken shortens its argument.
    std::string_view text = c.text;
    const std::string_view token = NextToken(text, c.separator);
    EXPECT_EQ(token, c.token) << '"' << c.text << '"';
    EXPECT_EQ(text, c.rest) << '"' << c.text << '"';
  }
}

TEST(next_token, string_cases) {
  for (const TokenCase& c : kTokenCases) {
    std::string text = c.text;
    const std::string token = NextToken(text, c.separator);
    EXPECT_EQ(token, c.token) << '"' << c.text << '"';
    EXPECT_EQ(text, c.rest) << '"' << c.text << '"';
  }
}

TEST(next_token, view_token_points_into_the_text) {
  const std::string line = "alpha  beta";
  std::string_view text = line;
  const std::string_view token = NextToken(text, ' ');
  EXPECT_EQ(token.data(), line.data());
  // 7 is the five letters of "alpha" plus both blanks.
  EXPECT_EQ(text.data(), line.data() + 7);
}

TEST(next_token, repeated_cutting_walks_a_line) {
  // An empty token appears only for leading separators or an empty rest.
  std::string text = "  root 1 2   3 ";
  std::vector<std::string> tokens;
  // The blank after "3" goes with that token, so calls six and seven both cut an empty text.
  for (int i = 0; i < 7; ++i) tokens.push_back(NextToken(text, ' '));
  EXPECT_EQ(tokens, (std::vector<std::string>{"", "root", "1", "2", "3", "", ""}));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace pellwick
