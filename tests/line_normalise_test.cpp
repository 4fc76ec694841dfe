#include "core/line_normalise.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace pellwick {
namespace {

std::string Normalised(std::string text) { return std::string(NormaliseLine(text)); }

// The rule written plainly: TABs to blanks, white space trimmed at both
// ends, A to Z lower-cased.
std::string Reference(std::string text) {
  for (char& c : text) {
    if (c == '\t') c = ' ';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const char* kSpace = " \r\n\v\f";
  const std::size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(kSpace) - begin + 1);
}

TEST(normalise_line, tabs_trimming_and_case) {
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"root 1 2 3", "root 1 2 3"},
      {"ROOT\t1\t2", "root 1 2"},
      {"  lfemur -0.629535 4.65229 22.5467 \r", "lfemur -0.629535 4.65229 22.5467"},
      {"abcdefghijklmnopqrstuvwxyZ", "abcdefghijklmnopqrstuvwxyz"},
      {"@[`{AZaz09", "@[`{azaz09"},
      {"long line without changes at all!", "long line without changes at all!"},
      {"caf\xc3\xa9 \xc3\x89T\xc3\xa9", "caf\xc3\xa9 \xc3\x89t\xc3\xa9"},
      {"a\tb", "a b"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Normalised(c.text), c.expected) << c.text;
}

TEST(normalise_line, seeded_random_lines_match_the_plain_rule) {
  std::mt19937 random(11);
  const std::string kAlphabet = "aZ\t \r\v\f\n09.-#@[`{\x80\xff";
  for (int i = 0; i < 100000; ++i) {
    std::string text(random() % 40, ' ');
    for (char& c : text) {
      c = random() % 2 ? kAlphabet[random() % kAlphabet.size()] : static_cast<char>(random());
    }
    ASSERT_EQ(Normalised(text), Reference(text)) << i;
  }
}

}  // namespace
}  // namespace pellwick
