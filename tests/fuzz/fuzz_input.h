// Shared plumbing of the fuzz targets: fuzz bytes become files the readers
// open by path, without touching the disk, and messages are swallowed.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_skeleton.h"
#include "support/error_report.h"
#include "support/status.h"

namespace pellwick::fuzz {

// An in-memory file reachable by a path; rewritten for every input.
class MemoryFile {
 public:
  explicit MemoryFile(const char* name) : fd_(memfd_create(name, MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const std::string& Hold(std::string_view bytes) {
    if (ftruncate(fd_, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put =
          pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (put <= 0) std::abort();
      done += static_cast<std::size_t>(put);
    }
    return path_;
  }

 private:
  int fd_;
  std::string path_;
};

// A scratch folder for outputs, made once per process.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern = "/tmp/pellwick-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return dir;
}

// Messages and status texts go nowhere while an input is fuzzed: make one
// of these on the stack of the fuzz entry point.
class Silence {
 public:
  Silence() : messages_([](const std::string&) {}), status_([](const std::string&) {}) {}

 private:
  ScopedMessageSink messages_;
  ScopedStatusSink status_;
};

}  // namespace pellwick::fuzz
