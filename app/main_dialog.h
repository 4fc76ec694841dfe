// MainDialog: the converter's one working window, a Qt view over the
// dialog's behaviour (dialog/dialog_controller.h).
//
// The user names an ASF skeleton file, an AMC motion file and a BVH output
// file in three path fields and presses Convert, or names three list files
// and presses Batch Convert. What the commands do (the 256-character rule,
// the conversion, the batch, the status prefix, the question after a
// conversion) is the controller's; the dialog owns the widgets and the
// layout, browses with the file chooser, handles events while the status
// line changes and turns the controller's hooks into Qt calls through its
// own DialogHooks (dialog_hooks.h). Texts cross between the two as UTF-8.
//
// Layout: 333 x 119 dialog units in the dialog font, every control placed
// in dialog units (see DialogUnits) by CreateControls. Controls, in tab
// order, with their object names:
//   asfPathEdit, asfBrowseButton, amcPathEdit, amcBrowseButton,
//   bvhPathEdit, bvhBrowseButton, convertButton, batchConvertButton,
//   closeButton
// and, outside the tab order, settingsGroup, asfLabel, amcLabel, bvhLabel
// and statusEdit (read-only, no frame). No button is the default button.
//
// Fields: the controller holds the texts of the path fields as last read
// back. Commands read them back from the controls first (ReadFields); only
// the browse commands write them to the controls. A path field takes at
// most 256 typed characters. A longer text can only get there through
// browsing; reading it back then shows one message, selects the field, and
// the command goes on with the texts as read.
//
// Status line: the controller's status lines go to ShowStatusLine, which
// first handles the pending events of the application (painting, input: a
// button pressed meanwhile runs its command inside the running one), then
// shows the line. Every line reaches the field, in order (StatusField); the
// events are handled at most every statusPumpInterval milliseconds, since a
// conversion reports every frame and painting each of a hundred thousand
// texts would take far longer than the conversion itself. No control is
// disabled while a conversion runs, but the commands (Convert, Batch
// Convert, browsing) are not taken then (DialogController::Busy); Close
// hides the dialog and the conversion still ends.
//
// Window menu: on Windows the native window menu gets a separator and the
// item "&About Pellwick..."; elsewhere the window menu belongs to the window
// manager, and the dialog's own context menu (right click on the dialog)
// carries Close, a separator and the item. Both end in OnWindowMenuCommand
// (window_menu.h).
//
// Enter (while the focus is not on a button) reads the fields back and, if
// that succeeds, accepts the dialog; Escape, Close and the close box reject
// it.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QString>
#include <string>

#include "app/dialog_hooks.h"
#include "app/window_menu.h"
#include "dialog/dialog_controller.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace pellwick::app {
class StatusField;
}

namespace pellwick::app {

class MainDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MainDialog(DialogHooks dialogHooks = DialogHooks::Desktop(), QWidget* parent = nullptr);

  // Milliseconds between two rounds of event handling in ShowStatusLine; 0
  // handles the events at every text.
  int statusPumpInterval = 15;

  // The dialog's behaviour, with the fields' texts and the status prefix.
  dialog::DialogController& Controller() { return controller; }

  // Shows a whole status line (prefix included), after the pending events.
  void ShowStatusLine(const std::string& line);
  // The chosen file for an extension ("asf", "amc", "bvh", or empty for all
  // files), or the empty text when the user cancels.
  QString BrowseForFile(const QString& extension, bool openDialog);

  // Commands.
  void OnConvert();
  void OnBatchConvert();
  void OnBrowseAsf();
  void OnBrowseAmc();
  void OnBrowseBvh();
  void OnWindowMenuCommand(WindowMenuCommand command);

  // The dialog's own window menu (the context menu); it ends with a
  // separator and the About item (objectName aboutAction).
  QMenu* WindowMenu() const { return windowMenu; }

  DialogHooks hooks;
  QIcon icon;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
#ifdef Q_OS_WIN
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

 private:
  void CreateControls();
  void CreateWindowMenu();
  QLineEdit* CreatePathEdit(const QString& name);
  QPushButton* CreateButton(const QString& name, const char* text, const QRect& geometry);
  // The controller's hooks, turned into calls of hooks and of the widgets.
  dialog::ViewHooks MakeViewHooks();
  QLineEdit* PathEdit(dialog::PathField field) const;
  // Reads the three path fields back into the controller. False (after one
  // message) when a field holds more than 256 characters; that field then
  // has the focus with its text selected.
  bool ReadFields();
  // Writes the controller's path texts into the path fields.
  void WriteFields();
  void Browse(dialog::PathField field, const QString& extension);
  void OnOk();

  QGroupBox* settingsGroup;
  QLabel* asfLabel;
  QLabel* amcLabel;
  QLabel* bvhLabel;
  QLineEdit* asfPathEdit;
  QLineEdit* amcPathEdit;
  QLineEdit* bvhPathEdit;
  QPushButton* asfBrowseButton;
  QPushButton* amcBrowseButton;
  QPushButton* bvhBrowseButton;
  QPushButton* convertButton;
  QPushButton* batchConvertButton;
  QPushButton* closeButton;
  StatusField* statusEdit;
  QMenu* windowMenu;
  // Time since ShowStatusLine last handled the pending events.
  QElapsedTimer sincePump;
  dialog::DialogController controller;
};

}  // namespace pellwick::app
