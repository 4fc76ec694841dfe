// The texts and limits of the dialog's behaviour (dialog_controller.h).
//
// The texts pass through ViewHooks::translate before they are shown, so a
// view can put a translation in their place. %s stands for the one value
// put in.
#pragma once

#include <cstddef>

namespace pellwick::dialog {

// The question after a successful Convert; %s is the BVH path.
inline constexpr char kConvertedQuestion[] = "Converted successfully!\nOpen %s now?";
// The status line after a Convert whose output exists (no box is shown);
// %s is the BVH path. The command line's wording of the same case is
// DeclinedMessage (convert/convert.h).
inline constexpr char kDeclinedStatus[] =
    "Not converted: %s already exists; nothing was overwritten.";
// Shown when a path field holds more characters than a path may have; %s
// is kMaxPathChars.
inline constexpr char kPathTooLong[] = "This field holds at most %s characters.";

// The longest text a path field takes, in characters as the fields count
// them (FieldLength, path_fields.h).
inline constexpr std::size_t kMaxPathChars = 256;

// The dialog converts by the fixed rules only; where a message says that the
// tolerant reading would read the file, it says so in the dialog's terms.
inline constexpr char kTolerantHintInDialog[] =
    "; the command-line converter, pellwick-convert, reads such files with --tolerant";

// The path fields start with the names of the batch list files.
inline constexpr char kDefaultAsfList[] = "list_asf.txt";
inline constexpr char kDefaultAmcList[] = "list_amc.txt";
inline constexpr char kDefaultBvhList[] = "list_bvh.txt";

}  // namespace pellwick::dialog
