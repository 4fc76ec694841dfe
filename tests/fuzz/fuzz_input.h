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

// Messages and status texts go nowhere while fuzzing.
inline void Silence() {
  static const bool done = [] {
    SetMessageSink([](const std::string&) {});
    SetStatusSink([](const std::string&) {});
    return true;
  }();
  (void)done;
}

// A small skeleton with varied channels and axis frames. Written out rather
// than built (testing/fixture_texts.h): the seed corpus and the regressions
// of the motion target were found against exactly this text, and the fuzz
// targets link nothing but the conversion library.
inline constexpr const char* kSkeleton = R"(:units
mass 1
length 1
angle deg
:documentation
:root
order TX TY TZ RX RY RZ
axis XYZ
position 0 0 0
orientation 0 0 0
:bonedata
begin
name a
direction 0 1 0
length 2
axis 0 0 20 XYZ
dof rx ry rz
end
begin
name b
direction 1 0 0
length 1.5
axis 90 0 -45 ZYX
dof rz rx
end
begin
name c
direction 0 0 1
length 1
end
begin
name d
direction 0 -1 0
length 3
axis 10 20 30 YXZ
dof tx ry l
end
:hierarchy
begin
root a c
a b d
end
)";

}  // namespace pellwick::fuzz
