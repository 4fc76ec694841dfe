#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/folder_entries.h"

namespace pellwick {
namespace {

// The kind of an entry whose type readdir did not give, or a link's.
EntryKind KindByStat(const std::string& path, bool link) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return EntryKind::kFile;
  if (link) return EntryKind::kFolderLink;
  struct stat own;
  if (lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) return EntryKind::kFolderLink;
  return EntryKind::kFolder;
}

}  // namespace

bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries, std::string& problem) {
  entries.clear();
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) {
    problem = std::strerror(errno);
    return false;
  }
  const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry listed{name, EntryKind::kFile};
#ifdef DT_DIR
    if (entry->d_type == DT_DIR) {
      listed.kind = EntryKind::kFolder;
    } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      listed.kind = KindByStat(prefix + name, entry->d_type == DT_LNK);
    }
#else
    listed.kind = KindByStat(prefix + name, false);
#endif
    entries.push_back(std::move(listed));
    errno = 0;
  }
  const int failure = errno;
  closedir(dir);
  if (failure != 0) {
    problem = std::strerror(failure);
    return false;
  }
  return true;
}

bool MakeFolder(const std::string& path, std::string& problem) {
  problem.clear();
  if (mkdir(path.c_str(), 0777) == 0) return true;
  const int failure = errno;
  struct stat info;
  if (failure == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
  problem = std::strerror(failure);
  return false;
}

void RemoveEmptyFolder(const std::string& path) { rmdir(path.c_str()); }

}  // namespace pellwick
