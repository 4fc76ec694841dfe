#include "dialog/dialog_controller.h"

#include <utility>
#include <vector>

#include "convert/batch_lists.h"
#include "convert/batch_runner.h"
#include "convert/convert.h"
#include "convert/files.h"
#include "convert/reporting.h"
#include "dialog/dialog_texts.h"

namespace pellwick::dialog {

DialogController::DialogController(ViewHooks viewHooks) : hooks(std::move(viewHooks)) {}

std::string& DialogController::Path(PathField field) {
  switch (field) {
    case PathField::kAsf: return asfPath;
    case PathField::kAmc: return amcPath;
    case PathField::kBvh: break;
  }
  return bvhPath;
}

std::optional<PathField> DialogController::ReadBack(std::string asf, std::string amc,
                                                    std::string bvh) {
  asfPath = std::move(asf);
  amcPath = std::move(amc);
  bvhPath = std::move(bvh);
  const std::optional<PathField> overlong = FirstOverlongField(asfPath, amcPath, bvhPath);
  if (overlong) ShowMessage(Text(kPathTooLong, std::to_string(kMaxPathChars)));
  return overlong;
}

namespace {

// Marks the controller busy for the lifetime of the object.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

}  // namespace

bool DialogController::Convert() {
  if (busy_) return false;
  const BusyScope busy(busy_);
  statusPrefix.clear();
  const std::string asf = TypedPath(asfPath);
  const std::string amc = TypedPath(amcPath);
  const std::string bvh = TypedPath(bvhPath);
  const ScopedStatusSink status([this](const std::string& text) { ShowStatus(text); });
  const ScopedMessageSink messages([this](const std::string& text) { ShowMessage(text); });
  const SetOutcome outcome = ConvertShowingMessages(asf, amc, bvh, {}, kTolerantHintInDialog);
  if (outcome == SetOutcome::kDeclined) ShowStatus(Text(kDeclinedStatus, bvh));
  if (outcome != SetOutcome::kConverted) return true;
  if (hooks.askYesNo(Text(kConvertedQuestion, bvh))) hooks.openDocument(bvh);
  return true;
}

bool DialogController::BatchConvert() {
  if (busy_) return false;
  const BusyScope busy(busy_);
  const ScopedStatusSink status([this](const std::string& text) { ShowStatus(text); });
  const ScopedMessageSink messages([this](const std::string& text) { ShowMessage(text); });
  BatchHooks batch;
  batch.convertSet = [this](const BatchSet& job) {
    statusPrefix = job.Prefix();
    SetRun run;
    const ScopedMessageSink collect(
        [&run](const std::string& text) { run.messages.push_back(text); });
    if (!job.set.unusable.empty()) {
      ReportUnusableSet(job.set);
      run.outcome = SetOutcome::kFailed;
    } else {
      run.outcome = ConvertShowingMessages(job.set.asfPath, job.set.amcPath, job.set.bvhPath, {},
                                           kTolerantHintInDialog);
    }
    return run;
  };
  batch.report = [this](const std::vector<std::string>& texts) {
    for (const std::string& text : texts) ShowMessage(text);
  };
  const BatchResult result =
      RunBatch(TypedPath(asfPath), TypedPath(amcPath), TypedPath(bvhPath), BatchOptions{}, batch);
  statusPrefix = result.summary;
  ShowStatus(std::string());
  return true;
}

void DialogController::ShowStatus(const std::string& text) {
  hooks.showStatus(statusPrefix + text);
}

void DialogController::ShowMessage(const std::string& message) { hooks.showMessage(message); }

std::string DialogController::Text(const char* text, const std::string& value) const {
  std::string shown = hooks.translate ? hooks.translate(text) : std::string(text);
  if (const std::size_t at = shown.find("%s"); at != std::string::npos) {
    shown.replace(at, 2, value);
  }
  return shown;
}

}  // namespace pellwick::dialog
