#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/batch.h"
#include "cli/file_set.h"
#include "cli/preview.h"
#include "cli/progress.h"
#include "convert/files.h"
#include "convert/reporting.h"

namespace pellwick::cli {
namespace {

SetOptions SetOptionsOf(const Options& options) {
  SetOptions set;
  set.conversion = options.conversion;
  set.check = options.check;
  return set;
}

// The error of the first failed write to standard output, 0 while none
// failed: a later flush that has nothing left to write no longer tells.
int outputError = 0;

void NoteOutputError() {
  if (outputError == 0) outputError = errno != 0 ? errno : EIO;
}

void PrintLine(const std::string& line) {
  const std::string text = line + "\n";
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) NoteOutputError();
}

void FlushOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0) NoteOutputError();
}

}  // namespace

int RunSingle(const Options& options) {
  const bool preview = !options.previewPath.empty();
  std::string previewProblem;
  if (preview && !PreviewAvailable(previewProblem)) {
    std::fprintf(stderr, "pellwick-convert: --preview is not available: %s\n",
                 previewProblem.c_str());
    return kExitUsage;
  }
  // The preview, like the BVH file, never replaces anything; decline before
  // converting so that no half-finished run is left.
  if (preview && FileExists(options.previewPath)) {
    const std::string text = DeclinedMessage("the preview " + options.previewPath);
    std::fwrite(text.data(), 1, text.size(), stderr);
    return kExitNotAll;
  }
  ProgressLine progress(ProgressWanted(options.quiet));
  const ListedSet set{options.asfPath, options.amcPath, options.bvhPath, {}};
  std::string messages;
  StatusSink status;
  if (progress.enabled()) {
    status = [&progress](const std::string& text) { progress.Show({}, text); };
  }
  CheckOutcome check;
  const SetOutcome result =
      RunFileSet(set, messages, std::move(status), SetOptionsOf(options), check);
  progress.Finish();
  if (!messages.empty()) progress.PrintAbove(messages);
  if (result != SetOutcome::kConverted) return kExitNotAll;

  int exitCode = kExitConverted;
  if (check.ran) {
    PrintLine(check.line);
    FlushOutput();
    if (!check.passed) exitCode = kExitCheckFailed;
  }
  if (preview) {
    std::string problem;
    if (!WritePreview(options.bvhPath, options.previewPath, problem)) {
      progress.PrintAbove("Preview not written: " + QuoteInput(problem) + "\n");
      return kExitNotAll;
    }
  }
  return exitCode;
}

int RunBatch(const Options& options) {
  ProgressLine progress(ProgressWanted(options.quiet));
  const ListBatch batch = RunListBatch(options.asfPath, options.amcPath, options.bvhPath,
                                       options.jobs, progress, SetOptionsOf(options));
  progress.Finish();

  // The check lines in set order, then the summary as the last line.
  bool allPassed = true;
  for (const CheckOutcome& check : batch.checks) {
    if (!check.ran) continue;
    PrintLine(check.line);
    allPassed = allPassed && check.passed;
  }
  PrintLine(batch.result.summary);
  FlushOutput();
  const bool allConverted =
      batch.result.allListsRead && batch.result.converted == batch.result.sets;
  if (!allConverted) return kExitNotAll;
  return allPassed ? kExitConverted : kExitCheckFailed;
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
