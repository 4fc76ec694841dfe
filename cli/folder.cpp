// The folder mode: the takes under IN, paired by convert/pairing.h's rule,
// converted to the same relative places under OUT as a batch, or with
// --dry-run listed as "SKELETON<TAB>MOTION<TAB>OUTPUT" lines on stdout.
#include <cstdio>
#include <string>

#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/progress.h"
#include "cli/standard_output.h"
#include "convert/folder_batch.h"
#include "convert/reporting.h"

namespace pellwick::cli {
namespace {

void Write(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// The message of a motion without a skeleton, as its set reports it.
std::string UnpairedMessage(const ListedSet& set) {
  return FormatErrorMessage(kFormatError, set.unusable, nullptr, 0);
}

int DryRun(const FolderPlan& plan) {
  bool allPaired = plan.problems.empty() && !plan.sets.empty();
  for (const std::string& problem : plan.problems) Write(stderr, problem);
  for (const ListedSet& set : plan.sets) {
    if (!set.unusable.empty()) {
      Write(stderr, UnpairedMessage(set));
      allPaired = false;
      continue;
    }
    // Names as the messages show them: bytes that could drive a terminal
    // are written as \xNN.
    PrintLine(QuoteInput(set.asfPath) + "\t" + QuoteInput(set.amcPath) + "\t" +
              QuoteInput(set.bvhPath));
  }
  FlushOutput();
  return allPaired ? kExitConverted : kExitNotAll;
}

}  // namespace

int RunFolder(const Options& options) {
  const FolderPlan plan =
      PlanFolder(options.inFolder, options.outFolder, !options.topOnly,
                 OutputExtension(options.conversion.format.value_or(OutputFormat::kBvh)));
  if (plan.sets.empty() && plan.problems.empty()) {
    Write(stderr, "pellwick-convert: there is no motion (.amc file) in " +
                      QuoteInput(options.inFolder) + (options.topOnly ? "" : " or its subfolders") +
                      "\n");
    return kExitNotAll;
  }
  if (options.dryRun) return DryRun(plan);

  ProgressLine progress(ProgressWanted(options.quiet));
  for (const std::string& problem : plan.problems) progress.PrintAbove(problem);
  OutputFolders folders(options.outFolder);
  ListBatch batch =
      RunSetBatch(plan.sets, options.jobs, progress, SetOptionsOf(options),
                  [&folders](const ListedSet& set) { return folders.Prepare(set.bvhPath); });
  folders.RemoveUnused();
  progress.Finish();
  // A folder that could not be read counts as a list that could not be.
  if (!plan.problems.empty()) batch.result.allListsRead = false;
  return FinishBatch(batch);
}

}  // namespace pellwick::cli
