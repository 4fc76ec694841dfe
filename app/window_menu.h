// The commands of the main dialog's window menu, and where the native
// Windows window menu's numbers turn into them.
//
// Elsewhere than on Windows the window menu is the dialog's own context
// menu and its actions call MainDialog::OnWindowMenuCommand directly. On
// Windows the native window menu gets the About item too; its clicks come
// back as WM_SYSCOMMAND messages whose wParam carries the item's id, and
// NativeWindowMenuCommand is the one place that reads such a number.
#pragma once

#include <cstdint>
#include <optional>

namespace pellwick::app {

enum class WindowMenuCommand {
  kClose,  // ends the dialog like Close
  kAbout,  // opens the About box
};

// The id of the About item in the native window menu. Ids there keep their
// low four bits for the system; 16 is the first free id.
inline constexpr unsigned kNativeAboutItemId = 0x0010;

// The command of a native window-menu message (WM_SYSCOMMAND's wParam),
// when it is one of the dialog's own items; none for the system's own
// commands (move, size, close, ...), which the system carries out itself.
constexpr std::optional<WindowMenuCommand> NativeWindowMenuCommand(std::uintptr_t wParam) {
  if ((wParam & 0xFFF0) == kNativeAboutItemId) return WindowMenuCommand::kAbout;
  return std::nullopt;
}

}  // namespace pellwick::app
