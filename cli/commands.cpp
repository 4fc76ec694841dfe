#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/batch.h"
#include "cli/file_set.h"
#include "cli/preview.h"
#include "cli/progress.h"
#include "cli/standard_output.h"
#include "convert/files.h"
#include "convert/reporting.h"

namespace pellwick::cli {

SetOptions SetOptionsOf(const Options& options) {
  SetOptions set;
  set.conversion = options.conversion;
  set.check = options.check;
  set.pairedByRule = options.folder;
  return set;
}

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
  CheckOutcome check;
  const SetOutcome result =
      RunFileSet(set, messages, SetProgressOnLine(progress, {}, set.asfPath, set.bvhPath),
                 SetOptionsOf(options), check);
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
  return FinishBatch(batch);
}

}  // namespace pellwick::cli
