#include "support/error_report.h"

#include <array>
#include <cstdio>
#include <utility>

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

}  // namespace

std::string_view ErrorText(int code) {
  if (code < 0 || code >= kErrorCodeCount) return "Unknown error";
  return kErrorTable[static_cast<std::size_t>(code)];
}

std::string FormatErrorMessage(int code, std::string_view detail, const char* sourceFile,
                               int line) {
  std::string message = "Error: ";
  message += ErrorText(code);
  if (!detail.empty()) {
    message += ' ';
    message += detail;
  }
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

bool ReportError(int code, std::string detail, const char* sourceFile, int line) {
  if (code == kSucceed) return true;
  const std::string message = FormatErrorMessage(code, detail, sourceFile, line);
  if (const MessageSink* const sink = ScopedMessageSink::Current()) {
    (*sink)(message);
  } else {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
  }
  return false;
}

void SetMessageSink(MessageSink sink) { ScopedMessageSink::SetProcessWide(std::move(sink)); }

}  // namespace pellwick
