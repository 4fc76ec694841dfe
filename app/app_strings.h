// The texts of the desktop dialog, in one place (the dialog's string table).
//
// Every visible text of the two dialogs and their menus is listed here and
// shown through tr(), so a translation can replace them. The texts are used
// exactly as written: tests compare against these constants.
#pragma once

#include "pellwick/version.h"

namespace pellwick::app {

// The window-menu item that opens the About box. An empty text leaves the
// menu without the item (and without its separator).
inline constexpr char kAboutMenuText[] = "&About Pellwick...";
// The command number of that item in the window menu. Window-menu commands
// keep their low four bits for the system; 16 is the first free number.
inline constexpr int kAboutBoxCommand = 0x0010;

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

// The path fields start with the names of the batch list files.
inline constexpr char kDefaultAsfList[] = "list_asf.txt";
inline constexpr char kDefaultAmcList[] = "list_amc.txt";
inline constexpr char kDefaultBvhList[] = "list_bvh.txt";

// The question after a successful Convert; %1 is the BVH path.
inline constexpr char kConvertedQuestion[] = "Converted successfully!\nOpen %1 now?";
// Shown when a path field holds more characters than a path may have.
inline constexpr char kPathTooLong[] = "This field holds at most %1 characters.";

// About box.
inline constexpr char kAboutCaption[] = "About Pellwick";
// The first two numbers of the version (pellwick/version.h) after the name.
inline constexpr char kVersionLabel[] = "Pellwick Version " PELLWICK_VERSION_MAJOR_MINOR;
inline constexpr char kOkButton[] = "OK";

// The longest path a path field takes.
inline constexpr int kMaxPathChars = 256;

}  // namespace pellwick::app
