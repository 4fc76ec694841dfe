// windows.h first, as shellapi.h builds on its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include "cli/platform/console.h"
#include "convert/wide_text.h"

namespace pellwick::cli::platform {
namespace {

HANDLE ConsoleOf(std::FILE* stream) {
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  if (handle == -1 || handle == -2) return INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  const HANDLE console = reinterpret_cast<HANDLE>(handle);
  return GetConsoleMode(console, &mode) ? console : INVALID_HANDLE_VALUE;
}

}  // namespace

std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(pellwick::Utf8Text(wide[i]));
  LocalFree(wide);
  return arguments;
}

ConsoleSession::ConsoleSession() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (ConsoleOf(stdout) != INVALID_HANDLE_VALUE || ConsoleOf(stderr) != INVALID_HANDLE_VALUE) {
    outputCodePage_ = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
  }
}

ConsoleSession::~ConsoleSession() {
  std::fflush(stdout);
  std::fflush(stderr);
  if (outputCodePage_ != 0) SetConsoleOutputCP(outputCodePage_);
}

bool StderrShowsProgress() {
  const HANDLE console = ConsoleOf(stderr);
  if (console == INVALID_HANDLE_VALUE) return false;
  // "\r" and "clear to end of line" need the virtual terminal mode; older
  // consoles without it get no progress line.
  DWORD mode = 0;
  GetConsoleMode(console, &mode);
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  return SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::size_t TerminalColumns(std::FILE* stream) {
  const HANDLE console = ConsoleOf(stream);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) return 0;
  const SHORT columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::size_t>(columns) : 0;
}

}  // namespace pellwick::cli::platform
