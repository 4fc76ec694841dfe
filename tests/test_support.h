// Helpers shared by the tests: scratch folders, files written from inline
// text, and capture of the message and status sinks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/error_report.h"
#include "support/status.h"

namespace pellwick::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes content byte for byte and returns the file's path.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);

// The bytes of a UTF-16 text with its byte order mark first, in either
// byte order (lists as Windows PowerShell 5.1 writes them).
std::string Utf16WithMark(std::u16string_view text, bool bigEndian);
bool Exists(const std::string& path);
// Names of the entries of a folder, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string& path);

// What differs between the systems, in test_support_posix.cpp and
// test_support_windows.cpp.
// Creates a folder; mode is its POSIX permission bits (ignored on Windows).
bool MakeFolder(const std::string& path, unsigned mode = 0755);
// Creates a symbolic link; false where the system (or the user) cannot.
bool MakeLink(const std::string& target, const std::string& link);
// Whether a folder's permission bits can stop this process writing into it
// (false for root, and on Windows, whose permissions are lists, not bits).
bool PermissionBitsBind();
void SetEnvironment(const std::string& name, const std::string& value);
void ClearEnvironment(const std::string& name);
// Whether NewFile's kUnnamedWhereSupported gets an unnamed temporary here
// (Linux's O_TMPFILE; Windows has none: every temporary is a hidden file).
bool UnnamedTemporaries();
// A device that opens like a file ("/dev/zero"; "NUL" on Windows).
std::string DevicePath();
// Creates a FIFO; false where the system has none.
bool MakeFifo(const std::string& path);
// A folder in which this process cannot create files ("/proc"); empty where
// the tests know of none.
std::string FolderWithoutWrites();

// A regular file that opens but whose every read fails, while the object
// lives: the process's own memory file at offset 0 on Linux; on Windows a
// scratch file whose bytes another handle holds locked. Where the system
// reads locked bytes all the same (wine does), there is none: path() is
// empty.
class UnreadableFile {
 public:
  UnreadableFile();
  ~UnreadableFile();
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  void* lock_ = nullptr;  // Windows: the handle that holds the lock
  TempDir* dir_ = nullptr;
};

// Collects every message and status text shown while it lives.
class Capture {
 public:
  Capture();
  std::vector<std::string> messages;
  std::vector<std::string> statuses;

 private:
  ScopedMessageSink messageSink_;
  ScopedStatusSink statusSink_;
};

// The message ReportError builds for a format error from the core; the line
// number is not compared.
bool IsCoreMessage(const std::string& message, const std::string& firstLine);

// True when message is exactly first + "\nThis error is found in common,
// line N.\n" for some decimal N: a message of the file and support code.
bool IsSupportMessage(const std::string& message, const std::string& first);

}  // namespace pellwick::test
