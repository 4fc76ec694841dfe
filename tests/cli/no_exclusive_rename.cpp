// Loaded with LD_PRELOAD, makes the file system look like one without an
// exclusive rename or hard links (as some FUSE and network file systems
// are): both fail the way such file systems fail them.
#include <cerrno>

extern "C" {

int renameat2(int, const char*, int, const char*, unsigned int) {
  errno = EINVAL;
  return -1;
}

int link(const char*, const char*) {
  errno = EPERM;
  return -1;
}

int linkat(int, const char*, int, const char*, int) {
  errno = EPERM;
  return -1;
}

}  // extern "C"
