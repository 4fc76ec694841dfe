#include "cli/commands.h"

#include <cstdio>

#include "cli/batch.h"
#include "cli/file_set.h"
#include "cli/progress.h"

namespace pellwick::cli {

int RunSingle(const Options& options) {
  ProgressLine progress(ProgressWanted(options.quiet));
  const FileSet set{options.asfPath, options.amcPath, options.bvhPath};
  std::string messages;
  StatusSink status;
  if (progress.enabled()) {
    status = [&progress](const std::string& text) { progress.Show({}, text); };
  }
  const SetResult result = ConvertSet(set, messages, std::move(status));
  progress.Finish();
  if (!messages.empty()) progress.PrintAbove(messages);
  return result == SetResult::kConverted ? kExitConverted : kExitNotAll;
}

int RunBatch(const Options& options) {
  ProgressLine progress(ProgressWanted(options.quiet));
  const FileSetList list = ReadFileSets(options.asfPath, options.amcPath, options.bvhPath);
  if (!list.messages.empty()) progress.PrintAbove(list.messages);

  const BatchTally tally = RunFileSets(list.sets, options.jobs, progress);
  progress.Finish();

  const std::string summary = FormatSummary(tally) + "\n";
  std::fwrite(summary.data(), 1, summary.size(), stdout);
  std::fflush(stdout);
  const bool allConverted = list.allListsRead && tally.converted == tally.total;
  return allConverted ? kExitConverted : kExitNotAll;
}

}  // namespace pellwick::cli
