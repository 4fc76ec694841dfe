#include "cli/progress.h"

#include "cli/platform/console.h"
#include "convert/reporting.h"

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

bool ProgressLine::RedrawDue() const {
  const std::int64_t last = lastDrawTicks_.load(std::memory_order_relaxed);
  if (last == 0) return true;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  const auto interval =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(kMinRedrawInterval).count();
  return now - last >= interval;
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
  lastDrawTicks_.store(0, std::memory_order_relaxed);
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
  lastDrawTicks_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                       std::memory_order_relaxed);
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

namespace pellwick::cli {

ConversionProgress SetProgressOnLine(ProgressLine& line, std::string prefix, std::string asfPath,
                                     std::string bvhPath) {
  if (!line.enabled()) return {};
  // The clock is asked every 16th event only: frames come by the
  // thousands a second.
  // The names as every message shows them (bytes that could drive the
  // terminal written as \xNN), quoted once.
  return [&line, prefix = std::move(prefix), asfPath = QuoteInput(asfPath),
          bvhPath = QuoteInput(bvhPath), events = 0u](const Progress& event) mutable {
    const bool skeleton = event.stage == ProgressStage::kSkeleton;
    const bool writing = event.stage == ProgressStage::kWriting;
    // A read whose total is known is followed at once by the writing of
    // its frames, which says more.
    if (!skeleton && !writing && event.total > 0) return true;
    const bool last = writing && event.frame == event.total;
    if (!skeleton && !last && ((++events & 15u) != 0 || !line.RedrawDue())) return true;
    std::string text = bvhPath;
    if (skeleton) {
      text += ": reading ";
      text += asfPath;
    } else if (writing) {
      text += ": frame " + std::to_string(event.frame) + " of " + std::to_string(event.total);
    } else {
      text += ": reading frame " + std::to_string(event.frame);
    }
    line.Show(prefix, text);
    return true;
  };
}

}  // namespace pellwick::cli
