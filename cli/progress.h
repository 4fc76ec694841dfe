// The progress line on the terminal, and the one writer of standard error.
//
// When enabled, status texts are shown on one line of stderr that is
// rewritten in place ("\r", the text, then "clear to end of line"; where
// the terminal takes no escape sequences, a Windows console without its
// virtual terminal mode, blanks over the rest of the longer line before,
// so that no "[K" shows). Redraws
// are limited to about ten a second; the newest text is always the one on
// screen when Finish is called, followed by a newline. Texts wider than the
// terminal are cut so that the line never wraps.
//
// Message blocks (error messages, declined sets) go through PrintAbove,
// which lifts the progress line out of the way, writes the block and draws
// the line again, so that the two never mix. When disabled, status texts are
// dropped and PrintAbove writes the block as it is.
//
// Every member may be called from any thread.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pellwick::cli {

// True when a progress line belongs on stderr: it is a terminal and the
// user did not ask for quiet.
bool ProgressWanted(bool quiet);

class ProgressLine {
 public:
  // escapes: whether the stream takes "clear to end of line"; by default
  // as the terminal says (platform::TerminalTakesEscapes).
  ProgressLine(bool enabled, std::FILE* stream = stderr, std::optional<bool> escapes = {});
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool enabled() const { return enabled_; }

  // Makes prefix + text the current status text; redraws unless the last
  // redraw was less than a tenth of a second ago.
  void Show(std::string_view prefix, std::string_view text);

  // Writes block (whole lines) to the stream above the progress line.
  void PrintAbove(std::string_view block);

  // Draws the newest text and ends the line; nothing when no text was shown.
  // Later Show calls start a new line.
  void Finish();

  static constexpr std::chrono::milliseconds kMinRedrawInterval{100};

 private:
  void DrawLocked();
  void ClearLocked();
  void WriteLocked(std::string_view bytes);

  const bool enabled_;
  std::FILE* const stream_;
  const bool escapes_;
  std::size_t drawnColumns_ = 0;  // characters of the line on screen, without escapes
  std::mutex mutex_;
  std::string current_;
  bool visible_ = false;  // a progress line is on screen
  bool pending_ = false;  // current_ is newer than what is on screen
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace pellwick::cli
