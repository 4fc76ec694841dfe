// ViewHooks: what the dialog's behaviour (dialog_controller.h) asks of the
// view that shows it. Every text is UTF-8.
//
//   askYesNo      a modal question with Yes and No; true for Yes.
//   openDocument  opens the file with the program the desktop associates
//                 with its type; the result is not examined.
//   showMessage   a modal message with OK; returns when it is closed.
//   showStatus    puts the text on the status line (the whole line: any
//                 prefix is already in front). May handle the view's
//                 pending events first, and so run other commands inside
//                 the one that reports.
//   translate     the text to show for one of the texts of dialog_texts.h,
//                 before its value is put in; empty shows them as written.
//
// Every hook but translate must be set before a command runs.
#pragma once

#include <functional>
#include <string>

namespace pellwick::dialog {

struct ViewHooks {
  std::function<bool(const std::string& question)> askYesNo;
  std::function<void(const std::string& path)> openDocument;
  std::function<void(const std::string& message)> showMessage;
  std::function<void(const std::string& line)> showStatus;
  std::function<std::string(const char* text)> translate;
};

}  // namespace pellwick::dialog
