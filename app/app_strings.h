// The texts of the Qt dialogs' widgets and menus, in one place.
//
// Every text listed here is shown through tr(), so a translation can
// replace it. The texts of the dialog's behaviour (the question after
// Convert, the message about an overlong path field, the names the fields
// start with) are in dialog/dialog_texts.h; the main dialog passes them
// through tr() as well (ViewHooks::translate). The texts are used exactly
// as written: tests compare against these constants.
#pragma once

#include "dialog/dialog_texts.h"
#include "pellwick/version.h"

namespace pellwick::app {

// The window-menu item that opens the About box. An empty text leaves the
// menu without the item (and without its separator).
inline constexpr char kAboutMenuText[] = "&About Pellwick...";

// Main dialog.
inline constexpr char kMainCaption[] = "Convert ASF/AMC to BVH format";
inline constexpr char kSettingsGroup[] = "Settings";
inline constexpr char kAsfLabel[] = "ASF file:";
inline constexpr char kAmcLabel[] = "AMC file:";
inline constexpr char kBvhLabel[] = "BVH file:";
inline constexpr char kBrowseButton[] = "...";
inline constexpr char kConvertButton[] = "Convert";
inline constexpr char kBatchConvertButton[] = "Batch Convert";
inline constexpr char kCloseButton[] = "Close";
inline constexpr char kCloseMenuText[] = "&Close\tAlt+F4";

// About box.
inline constexpr char kAboutCaption[] = "About Pellwick";
// The first two numbers of the version (pellwick/version.h) after the name.
inline constexpr char kVersionLabel[] = "Pellwick Version " PELLWICK_VERSION_MAJOR_MINOR;
inline constexpr char kOkButton[] = "OK";

// The longest text a path field takes (dialog/dialog_texts.h), as the edit
// fields count.
inline constexpr int kMaxPathChars = static_cast<int>(dialog::kMaxPathChars);

}  // namespace pellwick::app
