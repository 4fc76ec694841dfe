#include "convert/convert.h"

#include <new>
#include <optional>

#include "convert/one_pass.h"
#include "convert/take.h"
#include "edit/edited_bvh.h"
#include "edit/gltf_writer.h"
#include "formats/amc_reader.h"
#include "formats/asf_reader.h"
#include "formats/bvh_writer.h"
#include "model/mocap_model.h"
#include "support/error_report.h"
#include "support/file_exists.h"
#include "support/message_quoting.h"
#include "support/new_file_watch.h"

namespace pellwick {
namespace {

// The three stages on one model. A take too large for memory fails like
// any other input: with a message, and with nothing written, since the
// output is written last.
template <typename ReadSkeleton, typename ReadMotion, typename Write>
bool RunStages(ReadSkeleton readSkeleton, ReadMotion readMotion, Write write) {
  try {
    MocapModel model;
    return readSkeleton(model) && readMotion(model) && write(model);
  } catch (const std::bad_alloc&) {
    return ReportError(kCannotAllocateMemory, "", site::kOutOfMemory);
  }
}

// --up-axis z turns a take to glTF's Y up; BVH output refuses it rather
// than write the skeleton's axes unturned under a choice that says
// otherwise. BVH has no up axis of its own: its readers take the axes as
// written or as their import settings say (Blender's BVH import has an Up
// axis), and turning a BVH root would rewrite its Euler angles.
bool UpAxisFits(const ConversionOptions& options, const std::string& outputPath) {
  if (!options.zUp || OutputFormatFor(options, outputPath) != OutputFormat::kBvh) return true;
  return ReportError(kFormatError, std::string(kBvhUpAxisRefusal), site::kGltfUpAxis);
}

// The writer of a conversion: glTF when the options or the output's name
// ask for it, else the standard BVH writer, or with the edits of
// options.edit made first (skeletonName names the skeleton in their notes).
bool WriteModel(const MocapModel& model, const std::string& bvhPath,
                const ConversionOptions& options, const std::string& skeletonName,
                std::string* memory = nullptr) {
  const OutputFormat format = OutputFormatFor(options, bvhPath);
  if (format != OutputFormat::kBvh) {
    return WriteGltf(model, bvhPath, options, format, skeletonName, memory);
  }
  if (options.edit.Any()) return WriteEditedBvh(model, bvhPath, options, skeletonName, memory);
  return memory != nullptr ? WriteBvhText(model, *memory, bvhPath, options)
                           : WriteBvh(model, bvhPath, options);
}

bool ConvertPaths(const std::string& asfPath, const std::string& amcPath,
                  const std::string& bvhPath, const ConversionOptions& options) {
  // Converting while reading gives the same file, messages and progress
  // units when it takes the set at all, in less time and memory, with or
  // without edits, as BVH or glTF; the three stages convert what it
  // declines (convert/one_pass.h).
  if (!UpAxisFits(options, bvhPath)) return false;
  const OnePassOutcome onePass = ConvertInOnePass(asfPath, amcPath, bvhPath, options);
  if (onePass != OnePassOutcome::kDeclined) return onePass == OnePassOutcome::kConverted;
  const ReadOptions read{.tolerant = options.tolerant,
                         .maxSkeletonBytes = options.maxSkeletonBytes};
  const AmcReadOptions motion = WithReadOptions(read);
  return RunStages(
      [&](MocapModel& model) { return ReadAsf(asfPath, model, read); },
      [&](MocapModel& model) { return ReadAmc(amcPath, model, motion); },
      [&](const MocapModel& model) { return WriteModel(model, bvhPath, options, asfPath); });
}

// The outcome of a conversion that ran under progress: a stop asked for
// by the callback is no failure.
ConversionOutcome Outcome(bool converted, const std::optional<ScopedProgressSink>& progress) {
  if (converted) return ConversionOutcome::kConverted;
  return progress && progress->stopped() ? ConversionOutcome::kStopped : ConversionOutcome::kFailed;
}

// A conversion to the file bvhPath: declined when something is there, else
// convert() with the messages collected and the progress callback
// installed. A name taken by another process while the file was written
// declines it too: what is there stays, and nothing else is left.
template <typename Convert>
ConversionResult ConvertToFile(const std::string& bvhPath, const ConversionProgress& progress,
                               Convert convert) {
  ConversionResult result;
  if (FileExists(bvhPath)) {
    result.outcome = ConversionOutcome::kDeclined;
    return result;
  }
  ScopedDiagnostics collect(result.diagnostics);
  std::optional<ScopedProgressSink> sink;
  if (progress) sink.emplace(progress);
  const ScopedTakenNameWatch taken;
  const bool converted = convert();
  result.outcome = taken.taken() ? ConversionOutcome::kDeclined : Outcome(converted, sink);
  return result;
}

}  // namespace

std::string_view OutcomeName(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::kConverted: return "converted";
    case ConversionOutcome::kDeclined: return "declined";
    case ConversionOutcome::kStopped: return "stopped";
    case ConversionOutcome::kFailed: break;
  }
  return "failed";
}

std::string DeclinedMessage(std::string_view bvhPath) {
  std::string text = "Not converted: ";
  AppendQuotedInput(text, bvhPath);
  text += " already exists; nothing was overwritten.\n";
  return text;
}

std::string ExceptionMessage(std::string_view bvhPath, std::string_view what) {
  std::string text = "Error: ";
  AppendQuotedInput(text, bvhPath);
  text += ": ";
  AppendQuotedInput(text, what);
  text += '\n';
  return text;
}

std::string ConversionResult::Messages(std::string_view tolerantHint) const {
  std::string text;
  for (const Diagnostic& diagnostic : diagnostics) text += diagnostic.TextWithHint(tolerantHint);
  return text;
}

ConversionResult ConvertFiles(const std::string& asfPath, const std::string& amcPath,
                              const std::string& bvhPath, const ConversionOptions& options,
                              const ConversionProgress& progress) {
  return ConvertToFile(bvhPath, progress,
                       [&] { return ConvertPaths(asfPath, amcPath, bvhPath, options); });
}

ConversionResult WriteTake(const MocapModel& model, const std::string& bvhPath,
                           const ConversionOptions& options, const ConversionProgress& progress,
                           const std::string& skeletonName) {
  return ConvertToFile(bvhPath, progress, [&] {
    try {
      if (!UpAxisFits(options, bvhPath)) return false;
      return WriteModel(model, bvhPath, options, skeletonName);
    } catch (const std::bad_alloc&) {
      return ReportError(kCannotAllocateMemory, "", site::kOutOfMemory);
    }
  });
}

ConversionResult ConvertText(std::string_view asfText, std::string_view amcText,
                             std::string& bvhText, const ConversionOptions& options,
                             const TextNames& names, const ConversionProgress& progress) {
  ConversionResult result;
  ScopedDiagnostics collect(result.diagnostics);
  std::optional<ScopedProgressSink> sink;
  if (progress) sink.emplace(progress);
  if (!UpAxisFits(options, names.bvh)) {
    result.outcome = ConversionOutcome::kFailed;
    return result;
  }
  const OnePassOutcome onePass = ConvertTextInOnePass(asfText, amcText, bvhText, options, names);
  bool converted = onePass == OnePassOutcome::kConverted;
  if (onePass == OnePassOutcome::kDeclined) {
    std::string text;
    const ReadOptions read{.tolerant = options.tolerant,
                           .maxSkeletonBytes = options.maxSkeletonBytes};
    const AmcReadOptions motion = WithReadOptions(read);
    converted =
        RunStages([&](MocapModel& model) { return ReadAsfText(asfText, names.asf, model, read); },
                  [&](MocapModel& model) { return ReadAmcText(amcText, names.amc, model, motion); },
                  [&](const MocapModel& model) {
                    return WriteModel(model, names.bvh, options, names.asf, &text);
                  });
    if (converted) bvhText += text;
  }
  result.outcome = Outcome(converted, sink);
  return result;
}

ConversionOutcome ConvertShowingMessages(const std::string& asfPath, const std::string& amcPath,
                                         const std::string& bvhPath,
                                         const ConversionOptions& options,
                                         std::string_view tolerantHint) {
  if (FileExists(bvhPath)) return ConversionOutcome::kDeclined;
  std::vector<Diagnostic> found;
  bool converted = false;
  const ScopedTakenNameWatch taken;
  {
    ScopedDiagnostics collect(found);
    converted = ConvertPaths(asfPath, amcPath, bvhPath, options);
  }
  // A failure ends the conversion, so its messages come at its end either
  // way; they go on as found, in the caller's words.
  for (const Diagnostic& diagnostic : found) ShowMessageText(diagnostic.TextWithHint(tolerantHint));
  if (taken.taken()) return ConversionOutcome::kDeclined;
  return converted ? ConversionOutcome::kConverted : ConversionOutcome::kFailed;
}

}  // namespace pellwick
