#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "support/new_file.h"

namespace pellwick {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

struct PathParts {
  std::string folder;  // with its final "/"; empty for the current folder
  std::string name;
};

PathParts Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

int CreateUnnamed(const std::string& target) {
  const PathParts parts = Split(target);
  const std::string folder = parts.folder.empty() ? "." : parts.folder;
  // Readable too, for the copy where it cannot be linked.
  return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

// Creates a fresh hidden file next to target; returns its descriptor and
// sets tempPath, or -1.
int CreateNamed(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const PathParts parts = Split(target);
  // Only a prefix of the name, so that the temporary fits the 255-byte name
  // limit whenever the target name does.
  const std::string stem = parts.name.substr(0, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = parts.folder + "." + stem + "." + std::to_string(getpid()) + "." +
               std::to_string(counter.fetch_add(1)) + ".tmp";
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Copies what fd holds from its start to the descriptor to.
bool CopyContent(int fd, int to) {
  constexpr std::size_t kBytes = std::size_t{1} << 20;
  const std::unique_ptr<char[]> buffer(new char[kBytes]);
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(fd, buffer.get(), kBytes, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, std::string_view(buffer.get(), static_cast<std::size_t>(got)))) {
      return false;
    }
    offset += got;
  }
}

bool NameIsFree(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace

NewFile::NewFile(std::string path, TemporaryKind kind) : path_(std::move(path)) {
  if (kind == TemporaryKind::kUnnamedWhereSupported) fd_ = CreateUnnamed(path_);
  if (fd_ < 0) {
    fd_ = CreateNamed(path_, tempPath_);
    if (fd_ >= 0) {
      registration_.Register(tempPath_);
    } else {
      error_ = errno;
      tempPath_.clear();
    }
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
    close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    unlink(tempPath_.c_str());
    registration_.Release();
    tempPath_.clear();
  }
}

bool NewFile::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (WriteAll(fd_, bytes)) {
    written_ += bytes.size();
    return true;
  }
  return Fail();
}

void NewFile::Reserve(std::uint64_t bytes) {
#if defined(__linux__)
  if (fd_ < 0 || reserved_) return;
  // Only where it was measured to pay: ext4 (and ext2 and ext3, which share
  // its number). In memory (tmpfs) the room would be zeroed pages written
  // over again.
  constexpr long kExt4 = 0xEF53;
  struct statfs system;
  if (fstatfs(fd_, &system) != 0 || system.f_type != kExt4) return;
  // Never beyond the file size limit, where the room alone would fail the
  // process (a signal) that its text would not.
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  if (limit.rlim_cur != RLIM_INFINITY && bytes > limit.rlim_cur) bytes = limit.rlim_cur;
  // Never beyond the free space less a margin (ReserveMargin): ext4 takes
  // every free block before it refuses room it has not got, and other
  // writers on the file system would find it full meanwhile.
  struct statvfs space;
  if (fstatvfs(fd_, &space) != 0) return;
  const std::uint64_t freeBytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  const std::uint64_t margin = ReserveMargin(freeBytes);
  if (freeBytes <= margin) return;
  bytes = std::min(bytes, written_ + (freeBytes - margin));
  if (bytes <= written_ || bytes > static_cast<std::uint64_t>(INT64_MAX)) return;
  reserved_ = true;
  const int saved = errno;
  if (fallocate(fd_, 0, 0, static_cast<off_t>(bytes)) != 0) {
    // Whatever part of the room was had goes again; the file holds what was
    // written.
    if (ftruncate(fd_, static_cast<off_t>(written_)) != 0) Fail();
  }
  errno = saved;
#else
  (void)bytes;
#endif
}

bool NewFile::Commit() {
  if (fd_ < 0) return false;
  // The file ends where the writes ended, not where the room did.
  if (reserved_ && ftruncate(fd_, static_cast<off_t>(written_)) != 0) return Fail();
  if (!(named() ? MoveNamed() : LinkUnnamed())) {
    nameTaken_ = errno == EEXIST;
    return Fail();
  }
  Abandon();
  return true;
}

bool NewFile::LinkUnnamed() {
  // The descriptor itself (for the privileged), else its name in /proc;
  // either refuses an existing name.
  if (linkat(fd_, "", AT_FDCWD, path_.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  if (errno == EEXIST) return false;
  // No /proc: the content goes through a named temporary instead.
  std::string tempPath;
  const int named = CreateNamed(path_, tempPath);
  if (named < 0) return false;
  tempPath_ = std::move(tempPath);
  registration_.Register(tempPath_);
  const bool copied = CopyContent(fd_, named);
  close(fd_);
  fd_ = named;
  return copied && MoveNamed();
}

bool NewFile::MoveNamed() {
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return false;
  const char* const from = tempPath_.c_str();
  const char* const to = path_.c_str();
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return Moved();
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (link(from, to) == 0) return true;  // Abandon removes the temporary
  if (errno == EEXIST) return false;
  // Neither (some FUSE and network file systems): the whole file appears at
  // once, but a name taken in the instant after the check is replaced.
  if (!NameIsFree(path_)) {
    errno = EEXIST;
    return false;
  }
  return rename(from, to) == 0 && Moved();
}

bool NewFile::Moved() {
  registration_.Release();
  tempPath_.clear();
  return true;
}

}  // namespace pellwick
