// DialogHooks: the desktop services the main dialog calls out to.
//
// Each hook stands for one thing that leaves the dialog: a message box with
// OK, a question with Yes and No, the file chooser and the desktop's opener
// for a document. The dialog never calls them by another way, so a test can
// replace every one and run the dialog without modal boxes, file choosers
// or a desktop. Desktop() gives the real ones:
//
//   showMessage   modal message box with an OK button, no icon, caption the
//                 application name; the text is shown as plain text.
//   askYesNo      modal box with Yes and No, no icon; true for Yes.
//   chooseFile    QFileDialog, an open dialog when openDialog is true, else
//                 a save dialog, with the given filter list; the chosen file
//                 need not exist. The full path, or the empty text on cancel.
//   openDocument  asks the desktop to open the file with the program that
//                 its type is associated with (QDesktopServices); a relative
//                 path is taken against the current directory. The result
//                 is not examined.
//
// owner is the window the box belongs to; it may be null.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace pellwick::app {

struct DialogHooks {
  std::function<void(QWidget* owner, const QString& message)> showMessage;
  std::function<bool(QWidget* owner, const QString& question)> askYesNo;
  std::function<QString(QWidget* owner, const QString& filter, bool openDialog)> chooseFile;
  std::function<void(const QString& path)> openDocument;

  static DialogHooks Desktop();
};

// The file chooser's filter list for an extension, in QFileDialog's form
// (entries separated by ";;"): "asf file(*.asf);;All Files(*.*)" for "asf",
// "All Files(*.*)" alone for the empty extension.
QString FileDialogFilter(const QString& extension);

}  // namespace pellwick::app
