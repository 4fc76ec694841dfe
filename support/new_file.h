// NewFile: a file that appears under its name only once it is complete, and
// never replaces anything that exists.
//
// The bytes go to a temporary in the target's folder. Where the file system
// supports it, the temporary has no name at all (O_TMPFILE): it is linked
// under the target name at Commit, which fails if the name is taken, and a
// process killed before that leaves nothing. Elsewhere it is a hidden file
// ".<name>.<pid>.<n>.tmp", registered as an open temporary (removed when the
// process is interrupted, see open_temporaries.h), and moved to the name at
// Commit by the first of these that the file system offers:
//   1. a rename that refuses an existing name;
//   2. a hard link, which also refuses one, then removal of the temporary;
//   3. a plain rename after a check that the name is free. The name shows
//      complete content from the moment it appears, but a file created
//      under the same name in the instant between check and rename is
//      replaced.
// On failure (or when the object is destroyed uncommitted) the temporary is
// removed. Nothing is reported: callers say what failed in their own terms.
//
// Paths are used as the file system takes them; the folder of a path without
// "/" is the current folder.
//
// On Windows (platform/new_file_windows.cpp) there are no unnamed
// temporaries: every temporary is the hidden named file, created with the
// hidden attribute, and moved with MoveFileExW, which refuses an existing
// name; "\" separates folders too, and "C:name" lies in drive C:'s current
// folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/open_temporaries.h"

namespace pellwick {

enum class TemporaryKind {
  kUnnamedWhereSupported,  // O_TMPFILE, else a hidden named file
  kNamed,                  // always a hidden named file
};

// The free space that NewFile::Reserve leaves to others on a file system
// with `freeBytes` free: 5% of it, and at least 64 MiB.
constexpr std::uint64_t ReserveMargin(std::uint64_t freeBytes) {
  constexpr std::uint64_t kLeast = std::uint64_t{64} << 20;
  return freeBytes / 20 > kLeast ? freeBytes / 20 : kLeast;
}

class NewFile {
 public:
  // Creates the temporary for a new file at path; ok() tells whether it
  // could be made.
  explicit NewFile(std::string path, TemporaryKind kind = TemporaryKind::kUnnamedWhereSupported);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // The temporary exists and every write so far succeeded.
  bool ok() const { return fd_ >= 0; }
  // The temporary is a hidden named file (for tests).
  bool named() const { return !tempPath_.empty(); }
  // The errno of the first failure, 0 before any: EEXIST when Commit found
  // the name taken.
  int error() const { return error_; }
  // Commit failed because the name was taken (by a file, a folder or a link
  // that appeared after the caller's check): a decline rather than a
  // failure to write (new_file_watch.h).
  bool nameTaken() const { return nameTaken_; }

  // Appends bytes to the temporary. On failure the temporary is removed
  // and every later call fails.
  bool Write(std::string_view bytes);

  // A hint that the file will hold about `bytes` in all. Where the file
  // system allocates room ahead in one piece at little cost (ext4 on
  // Linux), the temporary gets that room now, which spares the writes the
  // file system's bookkeeping of allocating page by page; Commit then cuts
  // the file back to what was written. Anywhere else, and when the room
  // cannot be had (a full disk), nothing changes: the writes allocate as
  // they go. The room is never more than the file system's free space
  // less ReserveMargin of it, so that a guess too large cannot fill the
  // disk for other writers while the file is written. Never fails.
  void Reserve(std::uint64_t bytes);

  // Puts the complete file under its name. False when the temporary
  // failed, the name is taken (nameTaken), or the move fails; nothing is
  // left then. Call it once, last.
  bool Commit();

 private:
  void Abandon();
  bool Fail();  // keeps errno as the failure, abandons, returns false
  bool LinkUnnamed();
  bool MoveNamed();
  bool Moved();  // the temporary has become the file: nothing to remove

  std::string path_;
  std::string tempPath_;  // empty for an unnamed temporary
  OpenTemporary registration_;
  int fd_ = -1;
  int error_ = 0;
  bool nameTaken_ = false;
  std::uint64_t written_ = 0;  // bytes written so far
  bool reserved_ = false;      // room beyond them may have been allocated
};

}  // namespace pellwick
