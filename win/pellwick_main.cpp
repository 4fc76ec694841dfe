// Pellwick.exe: the native Windows dialog of the converter.
// windows.h first, as commctrl.h builds on its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "dialog/process_start.h"
#include "win/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  pellwick::PrepareProcess();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  return static_cast<int>(pellwick::win::RunMainDialog(instance));
}
