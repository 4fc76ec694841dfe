// MainDialog: the converter's one working window.
//
// The user names an ASF skeleton file, an AMC motion file and a BVH output
// file in three path fields and presses Convert, or names three list files
// and presses Batch Convert. The dialog holds no conversion logic: it hands
// the paths to pellwick::ConvertFileSet and shows what the core reports on
// its status line and in message boxes.
//
// Layout: template 102, 333 x 119 dialog units in the dialog font, every
// control at its template position (see DialogUnits). Controls, in tab
// order, with their object names:
//   asfPathEdit, asfBrowseButton, amcPathEdit, amcBrowseButton,
//   bvhPathEdit, bvhBrowseButton, convertButton, batchConvertButton,
//   closeButton
// and, outside the tab order, settingsGroup, asfLabel, amcLabel, bvhLabel
// and statusEdit (read-only, no frame). No button is the default button.
//
// Fields and controls: asfPath, amcPath and bvhPath hold the texts of the
// path fields as last read back. Commands read them back from the controls
// first (ReadFields); only the browse commands write them to the controls.
// A path field takes at most 256 typed characters. A longer text can only
// get there through browsing; reading it back then shows one message, and
// the command goes on with the texts as read.
//
// Status line: ShowStatus(text) first handles the pending events of the
// application (painting, input: a button pressed meanwhile runs its command
// inside the running one), then shows statusPrefix + text. Every text reaches
// the field, in order (StatusField); the events are handled at most every
// statusPumpInterval milliseconds, since a conversion reports every frame
// and painting each of a hundred thousand texts would take far longer than
// the conversion itself. Convert clears
// statusPrefix, Batch Convert sets it to "file i/n " per set and to its
// summary at the end. No control is disabled while a conversion runs.
//
// theMainDialog: the dialog that receives the core's status texts and
// messages. A dialog sets it to itself when its construction ends and
// clears it when it is destroyed, if it is still the one registered.
// Constructing a dialog installs the core's process-wide status and
// message sinks, which forward to theMainDialog (messages go to stderr
// while there is none).
//
// Window menu: on Windows the native window menu gets a separator and the
// item "&About Pellwick..."; elsewhere the window menu belongs to the window
// manager, and the dialog's own context menu (right click on the dialog)
// carries Close, a separator and the item. The item opens the About box.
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
  ~MainDialog() override;

  // Milliseconds between two rounds of event handling in ShowStatus; 0
  // handles the events at every text.
  int statusPumpInterval = 15;

  // Shows statusPrefix + text on the status line, after the pending events.
  void ShowStatus(const std::string& text);
  // Shows a message of the conversion core in a message box on the dialog.
  void ShowMessage(const std::string& message);
  // The chosen file for an extension ("asf", "amc", "bvh", or empty for all
  // files), or the empty text when the user cancels.
  QString BrowseForFile(const QString& extension, bool openDialog);

  // Commands.
  void OnConvert();
  void BatchConvert();
  void OnBrowseAsf();
  void OnBrowseAmc();
  void OnBrowseBvh();
  // A window-menu command; kAboutBoxCommand (low four bits ignored) opens
  // the About box.
  void OnSysCommand(int command);

  // The dialog's own window menu (the context menu); it ends with a
  // separator and the About item (objectName aboutAction).
  QMenu* WindowMenu() const { return windowMenu; }

  DialogHooks hooks;
  std::string statusPrefix;
  QString amcPath;
  QString asfPath;
  QString bvhPath;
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
  // Reads the three path fields into the path texts, in the order AMC,
  // ASF, BVH. False (after one message) when a field holds more than 256
  // characters; every field is read all the same.
  bool ReadFields();
  // Writes the path texts into the path fields.
  void WriteFields();
  void Browse(const QString& extension, QString& path);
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
  // Time since ShowStatus last handled the pending events.
  QElapsedTimer sincePump;
};

extern MainDialog* theMainDialog;

}  // namespace pellwick::app
