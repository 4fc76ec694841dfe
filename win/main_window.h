// Pellwick.exe's dialogs: the native Win32 view over the dialog's behaviour
// (dialog/dialog_controller.h), made from the resource templates of
// pellwick_win.rc. The view owns the controls and turns the controller's
// hooks into Win32 calls; what the dialog does lives in the controller.
//
// - The three path fields take kMaxPathChars characters as typed; a longer
//   text that the controller writes raises the limit until the field is
//   back within it (as the Qt dialog's fields do).
// - The browse buttons open GetOpenFileNameW with the filters "asf
//   file(*.asf)", "amc file(*.amc)" or "bvh file(*.bvh)", then "All
//   Files(*.*)"; the chosen file need not exist.
// - Questions and messages are message boxes captioned "Pellwick", with the
//   question and the warning icon; the converted file is opened with the
//   shell's association.
// - While a command runs, the buttons pressed meanwhile (their messages are
//   handled with the status texts) are not taken: Convert, Batch Convert
//   and browsing do nothing, and Close (or OK) ends the dialog once the
//   running command is done.
// - Status texts: the newest is put on the status line, and the dialog's
//   pending messages are handled, at most every kStatusPumpMilliseconds
//   while a command runs (a conversion reports every frame); the last one is
//   always shown when the command ends or a box opens.
// - The window menu gets "&About Pellwick..." below a separator; Enter in a
//   field is OK, which reads the fields back and closes the dialog, as does
//   Close.
#pragma once

#include <windows.h>

#include <string>

namespace pellwick::win {

inline constexpr DWORD kStatusPumpMilliseconds = 15;
inline constexpr wchar_t kBoxCaption[] = L"Pellwick";

// Runs the main dialog modally; returns when it is closed.
INT_PTR RunMainDialog(HINSTANCE instance);

// The main dialog without its own message loop, for tests: it is destroyed
// (DestroyWindow) where the modal one would end.
HWND CreateMainDialog(HINSTANCE instance);

// Opens the About box, modal to owner.
void ShowAboutBox(HWND owner);

// The filter list of GetOpenFileNameW for files of extension (without the
// dot): pairs of texts, each ending with a NUL, the list with one more.
std::wstring FileFilter(const std::wstring& extension);

}  // namespace pellwick::win
