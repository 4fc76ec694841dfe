#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/platform/console.h"

namespace pellwick::cli::platform {

std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

ConsoleSession::ConsoleSession() = default;
ConsoleSession::~ConsoleSession() = default;

bool StartedOnItsOwn() { return false; }
void WaitForKey() {}

bool StderrShowsProgress() { return isatty(STDERR_FILENO) == 1; }
bool TerminalTakesEscapes(std::FILE*) { return true; }

std::size_t TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0) return size.ws_col;
  return 0;
}

}  // namespace pellwick::cli::platform
