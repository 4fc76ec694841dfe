// ListFolder and its neighbours on Windows, through the wide API. A
// reparse point that is a folder (a symbolic link or a junction) is a
// kFolderLink: the walk does not enter it.
#include <windows.h>

#include <string>

#include "support/folder_entries.h"
#include "support/platform/wide_path.h"

namespace pellwick {
namespace {

std::string SystemReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? platform::ToUtf8(std::wstring_view(text, length)) : "";
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

}  // namespace

bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries, std::string& problem) {
  entries.clear();
  const bool separated = !path.empty() && (path.back() == '/' || path.back() == '\\');
  std::wstring pattern;
  if (!platform::ToWide((separated ? path : path + "\\") + "*", pattern)) {
    problem = "the name is no valid UTF-8";
    return false;
  }
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    problem = SystemReason(GetLastError());
    return false;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    FolderEntry entry{platform::ToUtf8(name), EntryKind::kFile};
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      entry.kind = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                       ? EntryKind::kFolderLink
                       : EntryKind::kFolder;
    }
    entries.push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  const DWORD failure = GetLastError();
  FindClose(search);
  if (failure != ERROR_NO_MORE_FILES) {
    problem = SystemReason(failure);
    return false;
  }
  return true;
}

bool MakeFolder(const std::string& path, std::string& problem) {
  problem.clear();
  std::wstring wide;
  if (!platform::ToWide(path, wide)) {
    problem = "the name is no valid UTF-8";
    return false;
  }
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  const DWORD failure = GetLastError();
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (failure == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  problem = SystemReason(failure);
  return false;
}

void RemoveEmptyFolder(const std::string& path) {
  std::wstring wide;
  if (platform::ToWide(path, wide)) RemoveDirectoryW(wide.c_str());
}

}  // namespace pellwick
