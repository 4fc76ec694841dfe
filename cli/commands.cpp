#include "cli/commands.h"

#include <cstdio>

#include "cli/batch.h"
#include "cli/file_set.h"
#include "cli/preview.h"
#include "cli/progress.h"
#include "convert/files.h"

namespace pellwick::cli {
namespace {

SetOptions SetOptionsOf(const Options& options) {
  SetOptions set;
  set.conversion = options.conversion;
  set.check = options.check;
  return set;
}

void PrintLine(const std::string& line) {
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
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
    std::fflush(stdout);
    if (!check.passed) exitCode = kExitCheckFailed;
  }
  if (preview) {
    std::string problem;
    if (!WritePreview(options.bvhPath, options.previewPath, problem)) {
      progress.PrintAbove("Preview not written: " + problem + "\n");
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
  std::fflush(stdout);
  const bool allConverted =
      batch.result.allListsRead && batch.result.converted == batch.result.sets;
  if (!allConverted) return kExitNotAll;
  return allPassed ? kExitConverted : kExitCheckFailed;
}

}  // namespace pellwick::cli
