#include "cli/file_set.h"

#include <exception>
#include <new>

#include "check/bvh_check.h"
#include "convert/convert.h"
#include "convert/pairing.h"
#include "convert/reporting.h"

namespace pellwick::cli {

SetOutcome RunFileSet(const ListedSet& set, std::string& messages,
                      const ConversionProgress& progress, const SetOptions& options,
                      CheckOutcome& check) {
  ScopedMessageSink messageSink([&messages](const std::string& text) { messages += text; });
  try {
    if (!set.unusable.empty()) {
      ReportUnusableSet(set);
      return SetOutcome::kFailed;
    }
    if (options.check && OutputFormatFor(options.conversion, set.bvhPath) != OutputFormat::kBvh) {
      messages += "Not converted: ";
      messages += QuoteInput(set.bvhPath);
      messages += " is glTF, and --check reads BVH files back.\n";
      return SetOutcome::kFailed;
    }
    ConversionResult result =
        ConvertFiles(set.asfPath, set.amcPath, set.bvhPath, options.conversion, progress);
    if (options.pairedByRule && !result.converted()) {
      AddPairingHint(result.diagnostics, set.asfPath);
    }
    messages += result.Messages();
    if (result.outcome == ConversionOutcome::kDeclined) {
      // The core declines an existing output in silence; a terminal user
      // needs to be told, and needs to know the old file is intact.
      messages += DeclinedMessage(set.bvhPath);
      return SetOutcome::kDeclined;
    }
    if (!result.converted()) return SetOutcome::kFailed;
    if (options.check) {
      const CheckReport report =
          CheckConversion(set.asfPath, set.amcPath, set.bvhPath, options.conversion);
      check.ran = true;
      check.passed = report.passed;
      check.line.clear();
      for (const Diagnostic& note : report.notes) check.line += note.text;
      check.line += FormatCheckReport(report, set.bvhPath);
    }
    return SetOutcome::kConverted;
  } catch (const std::bad_alloc&) {
    ReportError(kCannotAllocateMemory, set.bvhPath, nullptr, 0);
  } catch (const std::exception& e) {
    messages += ExceptionMessage(set.bvhPath, e.what());
  }
  return SetOutcome::kFailed;
}

}  // namespace pellwick::cli
