#include "cli/progress.h"

#include "cli/platform/console.h"

namespace pellwick::cli {
namespace {

constexpr std::string_view kClearToEnd = "\033[K";

// The longest prefix of text with at most `limit` bytes that does not end
// inside a UTF-8 sequence.
std::string_view CutToWidth(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The characters of UTF-8 text: the bytes that start one.
std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// "\r", blanks over the `columns` characters drawn before, "\r".
std::string BlankedLine(std::size_t columns) {
  std::string line = "\r";
  line.append(columns, ' ');
  line += '\r';
  return line;
}

}  // namespace

bool ProgressWanted(bool quiet) { return !quiet && platform::StderrShowsProgress(); }

ProgressLine::ProgressLine(bool enabled, std::FILE* stream, std::optional<bool> escapes)
    : enabled_(enabled),
      stream_(stream),
      escapes_(escapes ? *escapes : enabled && platform::TerminalTakesEscapes(stream)) {}

ProgressLine::~ProgressLine() { Finish(); }

void ProgressLine::Show(std::string_view prefix, std::string_view text) {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  current_.assign(prefix);
  current_.append(text);
  pending_ = true;
  const auto now = std::chrono::steady_clock::now();
  if (!visible_ || now - lastDraw_ >= kMinRedrawInterval) {
    DrawLocked();
    lastDraw_ = now;
  }
}

void ProgressLine::PrintAbove(std::string_view block) {
  std::lock_guard lock(mutex_);
  const bool redraw = visible_;
  if (redraw) ClearLocked();
  WriteLocked(block);
  if (redraw) DrawLocked();
}

void ProgressLine::Finish() {
  std::lock_guard lock(mutex_);
  if (!visible_) return;
  if (pending_) DrawLocked();
  WriteLocked("\n");
  visible_ = false;
  drawnColumns_ = 0;
}

void ProgressLine::DrawLocked() {
  std::string line = "\r";
  // One column stays free: a line that fills the last column would wrap on
  // some terminals, and "\r" could then no longer reach its start.
  const std::size_t columns = platform::TerminalColumns(stream_);
  const std::string_view shown =
      columns > 1 ? CutToWidth(current_, columns - 1) : std::string_view(current_);
  line += shown;
  const std::size_t width = Characters(shown);
  if (escapes_) {
    line += kClearToEnd;
  } else if (width < drawnColumns_) {
    line.append(drawnColumns_ - width, ' ');
  }
  drawnColumns_ = width;
  WriteLocked(line);
  visible_ = true;
  pending_ = false;
}

void ProgressLine::ClearLocked() {
  if (escapes_) {
    std::string line = "\r";
    line += kClearToEnd;
    WriteLocked(line);
  } else {
    WriteLocked(BlankedLine(drawnColumns_));
  }
  drawnColumns_ = 0;
  visible_ = false;
  // What was on screen has to come back after the block.
  pending_ = true;
}

void ProgressLine::WriteLocked(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream_);
  std::fflush(stream_);
}

}  // namespace pellwick::cli
