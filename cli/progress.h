// The progress line on the terminal, and the one writer of standard error.
//
// When enabled, one line of stderr shows how far the conversion has come,
// rewritten in place ("\r", the text, then "clear to end of line"; where
// the terminal takes no escape sequences, a Windows console without its
// virtual terminal mode, blanks over the rest of the longer line before,
// so that no "[K" shows). Redraws
// are limited to about ten a second; the newest text is always the one on
// screen when Finish is called, followed by a newline. Texts wider than the
// terminal are cut so that the line never wraps.
//
// The text comes from the conversion's progress numbers (convert/convert.h:
// ConversionProgress), made by SetProgressOnLine for one set:
//   walk.bvh: reading 01.asf          the skeleton
//   walk.bvh: reading frame 1200      the motion, read whole first
//   walk.bvh: frame 1200 of 2751      frames written (the total known)
// A batch puts "file i/n " in front. A text is made only when the line
// would be redrawn, and for the skeleton and the last frame, so that the
// numbers cost the conversion next to nothing.
//
// Message blocks (error messages, declined sets) go through PrintAbove,
// which lifts the progress line out of the way, writes the block and draws
// the line again, so that the two never mix. When disabled, status texts are
// dropped and PrintAbove writes the block as it is.
//
// Every member may be called from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "convert/convert.h"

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

  // Whether a Show now would redraw (a tenth of a second since the last
  // redraw, or nothing on screen); cheap, and safe from any thread.
  bool RedrawDue() const;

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
  // lastDraw_ as clock ticks, for RedrawDue; 0 while nothing is on screen.
  std::atomic<std::int64_t> lastDrawTicks_{0};
};

// The progress of the set that reads asfPath and writes bvhPath, shown on
// line with prefix in front (see above); empty when the line is disabled.
ConversionProgress SetProgressOnLine(ProgressLine& line, std::string prefix, std::string asfPath,
                                     std::string bvhPath);

}  // namespace pellwick::cli
