// Loaded with LD_PRELOAD by the process tests, to watch and steer two file
// calls of the converter:
// - PELLWICK_SPY_ROOM_LOG=FILE: every fallocate appends "LENGTH FREE\n" to
//   FILE: the bytes asked for and the bytes free for unprivileged use on
//   that file system just before.
// - PELLWICK_SPY_TAKE_NAME=NAME: just before a file is linked or renamed to
//   a path whose last part is NAME, a file of its own ("taken\n") is created
//   there, as another process might do between the converter's check that
//   the name is free and its commit.
// Each call then goes on to the C library's own.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void LogRoom(int fd, off_t length) {
  const char* log = getenv("PELLWICK_SPY_ROOM_LOG");
  if (log == nullptr) return;
  struct statvfs space;
  unsigned long long available = 0;
  if (fstatvfs(fd, &space) == 0) {
    available = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
  }
  char line[64];
  const int n =
      snprintf(line, sizeof line, "%lld %llu\n", static_cast<long long>(length), available);
  const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (out < 0) return;
  if (write(out, line, static_cast<size_t>(n)) != n) {
  }
  close(out);
}

void TakeName(const char* path) {
  const char* name = getenv("PELLWICK_SPY_TAKE_NAME");
  if (name == nullptr || path == nullptr) return;
  const char* slash = strrchr(path, '/');
  if (strcmp(slash == nullptr ? path : slash + 1, name) != 0) return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, "taken\n", 6) != 6) {
  }
  close(fd);
}

}  // namespace

extern "C" {

int fallocate(int fd, int mode, off_t offset, off_t length) {
  LogRoom(fd, length);
  return Next<int (*)(int, int, off_t, off_t)>("fallocate")(fd, mode, offset, length);
}

int fallocate64(int fd, int mode, off_t offset, off_t length) {
  LogRoom(fd, length);
  return Next<int (*)(int, int, off_t, off_t)>("fallocate64")(fd, mode, offset, length);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  TakeName(to);
  return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromFolder, from,
                                                                          toFolder, to, flags);
}

int link(const char* from, const char* to) {
  TakeName(to);
  return Next<int (*)(const char*, const char*)>("link")(from, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  TakeName(to);
  return Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(
      fromFolder, from, toFolder, to, flags);
}

int rename(const char* from, const char* to) {
  TakeName(to);
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

}  // extern "C"
