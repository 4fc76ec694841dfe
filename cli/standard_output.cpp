#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/options.h"

namespace pellwick::cli {
namespace {

// The error of the first failed write to standard output, 0 while none
// failed: a later flush that has nothing left to write no longer tells.
int outputError = 0;

void NoteOutputError() {
  if (outputError == 0) outputError = errno != 0 ? errno : EIO;
}

}  // namespace

void PrintLine(const std::string& line) {
  const std::string text = line + "\n";
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) NoteOutputError();
}

void FlushOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0) NoteOutputError();
}

int FinishOutput(int exitCode) {
  FlushOutput();
  if (outputError == 0 && std::ferror(stdout) == 0) return exitCode;
  // Without a recorded error the failed write was one made elsewhere
  // (--help, --version), whose reason is gone.
  if (outputError != 0) {
    std::fprintf(stderr, "pellwick-convert: standard output could not be written: %s\n",
                 std::strerror(outputError));
  } else {
    std::fprintf(stderr, "pellwick-convert: standard output could not be written\n");
  }
  return exitCode == kExitConverted || exitCode == kExitCheckFailed ? kExitNotAll : exitCode;
}

}  // namespace pellwick::cli
