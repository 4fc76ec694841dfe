// The progress line's bytes: with "clear to end of line", and without it
// (a Windows console without its virtual terminal mode), where blanks over
// the rest of the longer line before clear it and no "[K" may show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "cli/progress.h"

namespace pellwick::cli {
namespace {

// What the writes of `draw` leave in a file (TerminalColumns is 0 there:
// no text is cut).
template <typename Draw>
std::string Written(bool escapes, Draw draw) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  {
    ProgressLine line(true, file, escapes);
    draw(line);
  }
  std::rewind(file);
  std::string bytes;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) bytes += static_cast<char>(c);
  std::fclose(file);
  return bytes;
}

// Past the rate limit, so that the next Show draws at once.
void WaitOutRedrawLimit() {
  std::this_thread::sleep_for(ProgressLine::kMinRedrawInterval + std::chrono::milliseconds(20));
}

TEST(progress_line, clears_with_the_escape_or_with_blanks) {
  const auto draw = [](ProgressLine& line) {
    line.Show("file 1/2 ", "Converting to Zo\u00EB.bvh");  // 30 characters, 31 bytes
    WaitOutRedrawLimit();
    line.Show("", "short");
    line.PrintAbove("Error: x !\n");
    WaitOutRedrawLimit();
    line.Show("", "ab");
  };
  EXPECT_EQ(Written(true, draw),
            "\rfile 1/2 Converting to Zo\u00EB.bvh\033[K"
            "\rshort\033[K"
            "\r\033[KError: x !\n\rshort\033[K"
            "\rab\033[K\n");
  const std::string blanks25(25, ' ');
  EXPECT_EQ(Written(false, draw),
            "\rfile 1/2 Converting to Zo\u00EB.bvh"
            "\rshort" +
                blanks25 +
                "\r     \rError: x !\n\rshort"
                "\rab   \n");
}

}  // namespace
}  // namespace pellwick::cli
