// DialogController: what the desktop dialog does, without any toolkit.
//
// The user names an ASF skeleton, an AMC motion and a BVH output in three
// path fields and chooses Convert, or names three list files and chooses
// Batch Convert. The controller holds the fields' texts, runs the commands
// through the conversion core and reaches the user only through its
// ViewHooks (view_hooks.h); the view (app/main_dialog.h) owns the widgets,
// reads the fields back before a command and writes them after browsing.
//
// Path fields: asfPath, amcPath and bvhPath are UTF-8 and start with the
// names of the list files (dialog_texts.h). ReadBack takes the texts the
// view read from its fields; when one holds more than kMaxPathChars
// characters it shows kPathTooLong once and names the first such field in
// the order AMC, ASF, BVH, so that the view can select it. The texts are
// taken all the same, and a command goes on with them. A command uses each
// text as the path it names (TypedPath, convert/files.h: on Windows one
// surrounding pair of double quotes is dropped).
//
// Convert: clears statusPrefix and converts the set the fields name
// (copies of them: a command run meanwhile, from inside showStatus, may
// change the fields). When the BVH file was written it asks
// kConvertedQuestion with the BVH path and, on Yes, opens the file. A set
// whose output exists is declined without a box: the status line says so
// (kDeclinedStatus with the BVH path), so that no earlier conversion's
// status stays there as if the file were made again. A failing set shows
// its messages, one box each, and asks nothing.
//
// One command at a time: while Convert or Batch Convert runs (Busy), a
// command started from inside it (the view handles its events while the
// status line changes, so a button pressed meanwhile reaches the
// controller) is refused without a trace; the running one goes on. The
// views also refuse their own commands (browsing, closing at once) while
// Busy.
//
// Batch Convert: the three fields name list files, run by the shared batch
// runner (convert/batch_runner.h) with one job, so every set runs on the
// calling thread in set order. Each set's status texts carry its
// "file i/n " prefix; its messages are shown one box each when the set
// ends, and the next set follows once they are closed. At the end
// statusPrefix becomes the summary ("C/N converted using S seconds") and
// the status line shows it alone.
//
// Status line: ShowStatus(text) shows statusPrefix + text through
// showStatus. While a command runs, the core's status texts and messages on
// the calling thread reach this controller (ShowStatus, ShowMessage)
// through sinks the command installs on that thread for its duration. The
// core reports only inside the commands, so nothing else needs a way to
// the dialog.
#pragma once

#include <optional>
#include <string>

#include "dialog/dialog_texts.h"
#include "dialog/path_fields.h"
#include "dialog/view_hooks.h"

namespace pellwick::dialog {

class DialogController {
 public:
  explicit DialogController(ViewHooks viewHooks);

  ViewHooks hooks;
  std::string asfPath = kDefaultAsfList;
  std::string amcPath = kDefaultAmcList;
  std::string bvhPath = kDefaultBvhList;
  std::string statusPrefix;

  std::string& Path(PathField field);

  // Takes the fields' texts as read back; the first overlong field, after
  // one message, or none.
  std::optional<PathField> ReadBack(std::string asf, std::string amc, std::string bvh);

  // Both return false, doing nothing, when a command is already running.
  bool Convert();
  bool BatchConvert();
  // True while Convert or BatchConvert runs.
  bool Busy() const { return busy_; }

  // Shows statusPrefix + text on the status line.
  void ShowStatus(const std::string& text);
  // Shows a message (of the core, or of the dialog) in a box.
  void ShowMessage(const std::string& message);

 private:
  // A text of dialog_texts.h through translate, with %s replaced by value.
  std::string Text(const char* text, const std::string& value) const;

  bool busy_ = false;
};

}  // namespace pellwick::dialog
