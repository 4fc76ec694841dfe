// Helpers shared by the tests: scratch folders, files written from inline
// text, and capture of the message and status sinks.
#pragma once

#include <string>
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
bool Exists(const std::string& path);
// Names of the entries of a folder, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string& path);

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

}  // namespace pellwick::test
