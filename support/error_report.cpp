#include "support/error_report.h"

#include <array>
#include <cstdio>
#include <utility>

#include "support/diagnostics.h"
#include "support/message_quoting.h"
#include "support/number_write.h"

namespace pellwick {
namespace {

// One entry per ErrorCode; several texts hold a TAB between two words.
constexpr std::array<std::string_view, kErrorCodeCount> kErrorTable = {
    "Succeed",
    "Can not allocate memory",
    "Can not create\tobject",
    "Image size\tis too small",
    "Can not get image information",
    "Color value should\trange from 0 to\t255",
    "Image should be either\tgrayscale or true color",
    "Can not open file",
    "Can not create\tfile",
    "File name can not be empty",
    "Can not open directory",
    "Can not create\tdirectory",
    "Directory name\tcan\tnot\tbe empty",
    "Can not create\twindow",
    "Can not create\tdialog",
    "The following item\tcan\tnot\tbe empty :",
    "Can not get active\tview",
    "Can not create\tdocument",
    "Can not get doc template",
    "Call stack\treturns\terror",
    "Can not initiate AVI file",
    "",
};

// Where the thread's reports are collected; null when they are shown.
std::vector<Diagnostic>* Collector() {
  const ScopedDiagnostics* const scope = ScopedDiagnostics::Innermost();
  return scope != nullptr ? &scope->into() : nullptr;
}

}  // namespace

std::string_view ErrorText(int code) {
  if (code < 0 || code >= kErrorCodeCount) return "Unknown error";
  return kErrorTable[static_cast<std::size_t>(code)];
}

namespace {

// The message as FormatErrorMessage builds it; detailEnd receives where its
// detail ends (where a front end's hint goes).
std::string BuildMessage(int code, std::string_view detail, const char* sourceFile, int line,
                         std::size_t& detailEnd) {
  std::string message = "Error: ";
  message += ErrorText(code);
  if (!detail.empty()) {
    message += ' ';
    AppendQuotedInput(message, detail);
  }
  detailEnd = message.size();
  message += " !\n";
  if (sourceFile != nullptr) {
    message += "This error is found in ";
    message += sourceFile;
    message += ", line ";
    AppendInt(message, line);
    message += ".\n";
  }
  return message;
}

}  // namespace

std::string FormatErrorMessage(int code, std::string_view detail, const char* sourceFile,
                               int line) {
  std::size_t detailEnd = 0;
  return BuildMessage(code, detail, sourceFile, line, detailEnd);
}

namespace {

// Hands a message to the diagnostics collector of this thread, or else to
// the sinks.
// hintAt: where a front end's hint goes when the place says that the
// tolerant reading would read the file.
bool Deliver(ErrorCode code, const std::string& message, const ReportPlace* place,
             bool warning = false, std::size_t hintAt = 0) {
  const bool tolerantReads = place != nullptr && place->tolerantReads;
  if (std::vector<Diagnostic>* const collector = Collector()) {
    Diagnostic diagnostic;
    diagnostic.warning = warning;
    diagnostic.code = code;
    diagnostic.text = message;
    if (place != nullptr) {
      diagnostic.file = std::string(place->file);
      diagnostic.line = place->line;
      diagnostic.frame = place->frame;
      diagnostic.bone = std::string(place->bone);
      diagnostic.tolerantReads = tolerantReads;
      diagnostic.hintAt = hintAt;
      diagnostic.boneNotInSkeleton = place->boneNotInSkeleton;
    }
    collector->push_back(std::move(diagnostic));
    return false;
  }
  std::string shown = message;
  if (tolerantReads) shown.insert(hintAt, kTolerantHint);
  ShowMessageText(shown);
  return false;
}

}  // namespace

bool ReportError(ErrorCode code, std::string detail, const char* sourceFile, int line) {
  if (code == kSucceed) return true;
  return Deliver(code, FormatErrorMessage(code, detail, sourceFile, line), nullptr);
}

bool ReportError(ErrorCode code, std::string detail, MessageSite where, const ReportPlace& place) {
  if (code == kSucceed) return true;
  std::size_t detailEnd = 0;
  std::string message = BuildMessage(code, detail, where.source, where.line, detailEnd);
  return Deliver(code, message, &place, false, detailEnd);
}

std::string Diagnostic::TextWithHint(std::string_view hint) const {
  std::string shown = text;
  if (tolerantReads && hintAt <= shown.size()) shown.insert(hintAt, hint);
  return shown;
}

std::string FileMessageText(std::string_view kind, std::string_view file, std::string_view text) {
  std::string message(kind);
  message += ": ";
  AppendQuotedInput(message, file);
  message += ": ";
  AppendQuotedInput(message, text);
  message += '\n';
  return message;
}

void ReportWarning(std::string_view text, const ReportPlace& place) {
  Deliver(kSucceed, FileMessageText("warning", place.file, text), &place, true);
}

void ShowMessageText(const std::string& text) {
  if (const MessageSink* const sink = ScopedMessageSink::Current()) {
    (*sink)(text);
  } else {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
}

void Redeliver(const Diagnostic& diagnostic) {
  if (std::vector<Diagnostic>* const collector = Collector()) {
    collector->push_back(diagnostic);
    return;
  }
  const ReportPlace place{.file = diagnostic.file,
                          .line = diagnostic.line,
                          .frame = diagnostic.frame,
                          .bone = diagnostic.bone,
                          .tolerantReads = diagnostic.tolerantReads};
  Deliver(diagnostic.code, diagnostic.text, &place, diagnostic.warning, diagnostic.hintAt);
}

}  // namespace pellwick
