// windows.h first, as shellapi.h builds on its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <string_view>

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
  for (int i = 0; i < count; ++i) {
    arguments.push_back(i > 0 && std::wstring_view(wide[i]) == L"/?" ? std::string("--help")
                                                                     : pellwick::Utf8Text(wide[i]));
  }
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

bool StartedOnItsOwn() {
  // A console shared with a shell lists two processes or more; one that
  // Windows made for this program alone lists only it.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

void WaitForKey() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(input);
  INPUT_RECORD record;
  DWORD read = 0;
  while (ReadConsoleInputW(input, &record, 1, &read) && read == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

bool StderrShowsProgress() {
  const HANDLE console = ConsoleOf(stderr);
  if (console == INVALID_HANDLE_VALUE) return false;
  // "Clear to end of line" needs the virtual terminal mode: turned on where
  // the console has it (Windows 10 and later); older consoles show the
  // line all the same, cleared with blanks (TerminalTakesEscapes).
  DWORD mode = 0;
  GetConsoleMode(console, &mode);
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
    SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  return true;
}

bool TerminalTakesEscapes(std::FILE* stream) {
  const HANDLE console = ConsoleOf(stream);
  DWORD mode = 0;
  return console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode) &&
         (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::size_t TerminalColumns(std::FILE* stream) {
  const HANDLE console = ConsoleOf(stream);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) return 0;
  const SHORT columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::size_t>(columns) : 0;
}

}  // namespace pellwick::cli::platform
