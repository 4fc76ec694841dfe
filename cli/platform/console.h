// What the command line needs of the system it runs on, one implementation
// per platform (console_posix.cpp, console_windows.cpp).
//
// - Arguments: the command line's arguments in UTF-8. POSIX passes argv on
//   as it is; Windows reads the wide command line, since its argv comes in
//   the ANSI code page, which loses every character outside it (and turns
//   some into "?", a wildcard). On Windows "/?" asks for the help, as with
//   every command there: it becomes "--help" (no Windows name holds "?").
// - StartedOnItsOwn: true when the program has a console window of its own
//   that nobody else uses (Windows: it was double-clicked in Explorer, and
//   the window would close before its text could be read); never on POSIX.
//   WaitForKey waits for a key press in that window.
// - ConsoleSession: for its lifetime, standard output and error pass bytes
//   as they are (Windows: binary mode, so "\n" stays one byte in pipes and
//   files, and a console shows UTF-8); the console's previous state comes
//   back at the end.
// - The terminal: whether standard error is one that can show the
//   progress line (a terminal; on Windows a console), whether it takes the
//   escape sequence "clear to end of line" (POSIX terminals do; a Windows
//   console only in its virtual terminal mode, which is turned on where it
//   can be: without it the line is cleared with blanks), and its width in
//   columns (0 when unknown).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace pellwick::cli::platform {

std::vector<std::string> Arguments(int argc, char** argv);

class ConsoleSession {
 public:
  ConsoleSession();
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

 private:
  unsigned outputCodePage_ = 0;  // Windows: the console's code page before, 0 when none
};

bool StartedOnItsOwn();
void WaitForKey();

bool StderrShowsProgress();
bool TerminalTakesEscapes(std::FILE* stream);
std::size_t TerminalColumns(std::FILE* stream);

}  // namespace pellwick::cli::platform
