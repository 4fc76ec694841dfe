// NewFile on Windows. The system has no unnamed temporaries, so every
// temporary is the hidden named file of new_file.h, created with the hidden
// attribute. MoveFileExW without MOVEFILE_REPLACE_EXISTING moves it to the
// name and refuses one that is taken, on every Windows file system. A virus
// scanner often holds a freshly closed file for a moment; the move is tried
// again for a short while when it is refused that way.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "support/new_file.h"
#include "support/platform/wide_path.h"

namespace pellwick {
namespace {

constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t part = bytes.size() < kMostPerCall ? bytes.size() : kMostPerCall;
    const int put = _write(fd, bytes.data(), static_cast<unsigned>(part));
    if (put < 0) return false;
    if (put == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

struct PathParts {
  std::string folder;  // with its final separator (or the drive "C:"); empty for the current folder
  std::string name;
};

// "/" and "\" both separate folders, and "C:name" is name in the current
// folder of drive C:.
PathParts Split(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  if (cut == std::string::npos) return {"", path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

// The first `limit` bytes of name or fewer, never ending inside a UTF-8
// sequence.
std::string Prefix(const std::string& name, std::size_t limit) {
  if (name.size() <= limit) return name;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

// Creates a fresh hidden file next to target; returns its descriptor and
// sets tempPath, or -1 with errno set.
int CreateNamed(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const PathParts parts = Split(target);
  const std::string stem = Prefix(parts.name, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = parts.folder + "." + stem + "." + std::to_string(GetCurrentProcessId()) + "." +
               std::to_string(counter.fetch_add(1)) + ".tmp";
    std::wstring wide;
    if (!platform::ToWide(tempPath, wide)) {
      errno = ENOENT;
      return -1;
    }
    // Others may read it and remove it (the interrupt clean-up does that
    // while a writer thread still holds it open).
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      errno = ErrnoOf(error);
      return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(file);
      DeleteFileW(wide.c_str());
      errno = EIO;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// The finished file is shown like any other: the hidden attribute goes
// before the move.
void Unhide(int fd) {
  FILE_BASIC_INFO info{};
  info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (file != INVALID_HANDLE_VALUE)
    SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info);
}

bool MoveWithoutReplacing(const std::wstring& from, const std::wstring& to) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
    if (!held || attempt == 10) {
      errno = ErrnoOf(error);
      return false;
    }
    Sleep(20);
  }
}

}  // namespace

NewFile::NewFile(std::string path, TemporaryKind) : path_(std::move(path)) {
  fd_ = CreateNamed(path_, tempPath_);
  if (fd_ >= 0) {
    registration_.Register(tempPath_);
  } else {
    error_ = errno;
    tempPath_.clear();
  }
}

NewFile::~NewFile() { Abandon(); }

bool NewFile::Fail() {
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  Abandon();
  return false;
}

void NewFile::Abandon() {
  if (fd_ >= 0) {
    _close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    std::wstring wide;
    if (platform::ToWide(tempPath_, wide)) DeleteFileW(wide.c_str());
    registration_.Release();
    tempPath_.clear();
  }
}

bool NewFile::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (WriteAll(fd_, bytes)) return true;
  return Fail();
}

// The writes allocate as they go.
void NewFile::Reserve(std::uint64_t) {}

bool NewFile::Commit() {
  if (fd_ < 0) return false;
  if (!MoveNamed()) {
    nameTaken_ = errno == EEXIST;
    return Fail();
  }
  Abandon();
  return true;
}

bool NewFile::MoveNamed() {
  const int fd = fd_;
  fd_ = -1;
  Unhide(fd);
  if (_close(fd) != 0) return false;
  std::wstring from;
  std::wstring to;
  if (!platform::ToWide(tempPath_, from) || !platform::ToWide(path_, to)) {
    errno = ENOENT;
    return false;
  }
  return MoveWithoutReplacing(from, to) && Moved();
}

bool NewFile::Moved() {
  registration_.Release();
  tempPath_.clear();
  return true;
}

}  // namespace pellwick
