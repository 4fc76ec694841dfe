#include "formats/line_normalise.h"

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

// Lines of every length with nothing to change but one byte, at every
// place (the word checks must find it wherever it lies), and with white
// space around them.
TEST(normalise_line, one_byte_to_change_anywhere_matches_the_plain_rule) {
  const std::string kQuiet = "lfemur -0.629535 4.65229 22.5467 ltibia 1.5";
  for (std::size_t length = 1; length <= 40; ++length) {
    const std::string line = kQuiet.substr(0, length);
    ASSERT_EQ(Normalised(line), Reference(line)) << line;
    ASSERT_EQ(Normalised(" " + line + " \r"), Reference(" " + line + " \r")) << line;
    for (std::size_t at = 0; at < length; ++at) {
      for (const char c : {'\t', 'A', 'Z', '\x80'}) {
        std::string changed = line;
        changed[at] = c;
        ASSERT_EQ(Normalised(changed), Reference(changed)) << changed;
        ASSERT_EQ(Normalised("\t" + changed + "\n"), Reference("\t" + changed + "\n")) << changed;
      }
    }
  }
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
