// The two requests that Pellwick answers on its command line without
// opening a window: --help (or -h) and --version.
//
// main() asks before it makes the QApplication, so that both work without
// a display (the manual page is made at build time from their output).
// When any argument is one of them, the answer goes to out and the exit
// status is returned: 0, with the help text or "Pellwick <version>".
// Otherwise nothing is written and the result is empty; every other
// argument is left to Qt (its own options, such as -platform or -style) and
// is otherwise ignored, as it always was. Standard C++ only.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace pellwick::app {

std::optional<int> AnswerInformationRequest(int argc, const char* const* argv, std::ostream& out);

// Where Qt would find no display and abort (on X11/Wayland systems: no
// DISPLAY, no WAYLAND_DISPLAY, and no platform chosen by QT_QPA_PLATFORM or
// -platform), the one line Pellwick prints instead, to exit with status 1;
// empty where Qt is left to open the window. environment reads a variable
// (null when unset), as getenv does.
std::optional<std::string> MissingDisplay(
    int argc, const char* const* argv, const std::function<const char*(const char*)>& environment);

}  // namespace pellwick::app
