// Folders for the folder mode: listing one folder's entries, and making and
// removing folders. One implementation per platform
// (platform/folder_entries_posix.cpp, platform/folder_entries_windows.cpp).
//
// ListFolder gives the names of a folder's entries (without "." and "..")
// in the order the system lists them, each with its kind: a folder, a file
// (any entry that is no folder: regular files, devices, FIFOs), or a
// symbolic link to a folder, which a walk does not enter (so that no link
// leads a walk round in circles). A link to a file counts as a file, and a
// dangling link too. Paths and names are UTF-8 (UTF-16 only inside the
// Windows calls); on failure it returns false with the system's reason in
// `problem` ("Permission denied").
//
// MakeFolder makes the folder `path` whose parent exists; it returns true
// when it made it, false when it did not (an entry of the name exists, or
// the system refused), with the reason in `problem` then, or "" when a
// folder of the name was there already. RemoveEmptyFolder removes `path`
// only when it is an empty folder; it never fails loudly.
#pragma once

#include <string>
#include <vector>

namespace pellwick {

enum class EntryKind { kFile, kFolder, kFolderLink };

struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::kFile;
};

bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries, std::string& problem);

bool MakeFolder(const std::string& path, std::string& problem);

void RemoveEmptyFolder(const std::string& path);

}  // namespace pellwick
