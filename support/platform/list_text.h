// How a line of a list file becomes a path, one implementation per platform
// (list_text_posix.cpp, list_text_windows.cpp). The line comes in UTF-8 or
// in whatever bytes the file held; it leaves as the path to use.
//
// POSIX: the line as it is: a name may hold any byte but "/" and NUL,
// double quotes included.
//
// Windows, as lists are made there:
//   - one pair of double quotes around the whole line is dropped: no
//     Windows name holds a '"', and Explorer's "Copy as path" adds them;
//   - a line that is not valid UTF-8 was written in one of the system's
//     code pages (Notepad's "ANSI", cmd's "dir /b > list.txt" in the
//     console's OEM code page): it is read in the system's ANSI code page,
//     or in its OEM code page when that reading names an existing file and
//     the ANSI one does not, or (for an output still to be made) names an
//     existing folder where the ANSI one names none.
//     The system's code pages are those Windows was set up with, not the
//     UTF-8 code page that the programs' manifests ask for.
// WithoutPathQuotes is the first rule alone (the path fields of the
// dialogs): Windows drops one surrounding pair; POSIX keeps the text.
#pragma once

#include <string>

namespace pellwick::platform {

void MakeListPath(std::string& line);
std::string WithoutPathQuotes(std::string text);

}  // namespace pellwick::platform
