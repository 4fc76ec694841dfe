#include "app/main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <iterator>
#include <optional>

#include "app/about_dialog.h"
#include "app/app_strings.h"
#include "app/dialog_units.h"
#include "app/status_field.h"

#ifdef Q_OS_WIN
#define NOMINMAX
#include <windows.h>
#endif

namespace pellwick::app {

namespace {

// Texts cross to the controller, and paths through it to the core, as
// UTF-8: QString's std::string form, and what Qt 6 takes file names to be
// on Linux.
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }
std::string ToUtf8(const QString& text) { return text.toStdString(); }

// Lets a path edit take at most kMaxPathChars typed characters, and keeps a
// longer text written by the dialog itself (a browsed path) whole: the limit
// then stands at the text's length, so typing can only shorten it, until it
// is back within kMaxPathChars.
void SetPathText(QLineEdit* edit, const QString& text) {
  edit->setMaxLength(std::max<int>(kMaxPathChars, static_cast<int>(text.size())));
  edit->setText(text);
}

}  // namespace

MainDialog::MainDialog(DialogHooks dialogHooks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      hooks(std::move(dialogHooks)),
      icon(ApplicationIcon()),
      controller(MakeViewHooks()) {
  setObjectName(QStringLiteral("mainDialog"));
  setWindowTitle(tr(kMainCaption));
  setFont(DialogFont());
  setFixedSize(DialogUnits(font()).Size(333, 119));
  CreateControls();
  WriteFields();
  CreateWindowMenu();
  setWindowIcon(icon);
}

dialog::ViewHooks MainDialog::MakeViewHooks() {
  dialog::ViewHooks view;
  view.askYesNo = [this](const std::string& question) {
    return hooks.askYesNo(this, FromUtf8(question));
  };
  view.openDocument = [this](const std::string& path) { hooks.openDocument(FromUtf8(path)); };
  view.showMessage = [this](const std::string& message) {
    hooks.showMessage(this, FromUtf8(message));
  };
  view.showStatus = [this](const std::string& line) { ShowStatusLine(line); };
  view.translate = [](const char* text) { return ToUtf8(tr(text)); };
  return view;
}

QLineEdit* MainDialog::CreatePathEdit(const QString& name) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setMaxLength(kMaxPathChars);
  connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    if (text.size() <= kMaxPathChars) edit->setMaxLength(kMaxPathChars);
  });
  return edit;
}

QPushButton* MainDialog::CreateButton(const QString& name, const char* text,
                                      const QRect& geometry) {
  auto* button = new QPushButton(tr(text), this);
  button->setObjectName(name);
  button->setGeometry(geometry);
  // Qt would make the first auto-default button the dialog's default one;
  // this dialog has none (keyPressEvent gives Enter to a focused button).
  button->setAutoDefault(false);
  return button;
}

void MainDialog::CreateControls() {
  const DialogUnits units(font());

  // The group box comes first so that it lies beneath the controls it
  // frames and never takes their clicks.
  settingsGroup = new QGroupBox(tr(kSettingsGroup), this);
  settingsGroup->setObjectName(QStringLiteral("settingsGroup"));
  settingsGroup->setGeometry(units.Rect(6, 4, 320, 89));

  const auto label = [&](const QString& name, const char* text, const QRect& geometry) {
    auto* result = new QLabel(tr(text), this);
    result->setObjectName(name);
    result->setGeometry(geometry);
    return result;
  };
  asfLabel = label(QStringLiteral("asfLabel"), kAsfLabel, units.Rect(17, 20, 27, 8));
  amcLabel = label(QStringLiteral("amcLabel"), kAmcLabel, units.Rect(17, 39, 29, 8));
  bvhLabel = label(QStringLiteral("bvhLabel"), kBvhLabel, units.Rect(17, 58, 28, 8));

  asfPathEdit = CreatePathEdit(QStringLiteral("asfPathEdit"));
  asfPathEdit->setGeometry(units.Rect(51, 19, 249, 12));
  asfBrowseButton =
      CreateButton(QStringLiteral("asfBrowseButton"), kBrowseButton, units.Rect(305, 19, 14, 12));
  amcPathEdit = CreatePathEdit(QStringLiteral("amcPathEdit"));
  amcPathEdit->setGeometry(units.Rect(51, 38, 249, 12));
  amcBrowseButton =
      CreateButton(QStringLiteral("amcBrowseButton"), kBrowseButton, units.Rect(305, 38, 14, 12));
  bvhPathEdit = CreatePathEdit(QStringLiteral("bvhPathEdit"));
  bvhPathEdit->setGeometry(units.Rect(51, 57, 249, 12));
  bvhBrowseButton =
      CreateButton(QStringLiteral("bvhBrowseButton"), kBrowseButton, units.Rect(305, 57, 14, 12));
  convertButton =
      CreateButton(QStringLiteral("convertButton"), kConvertButton, units.Rect(121, 99, 60, 14));
  batchConvertButton = CreateButton(QStringLiteral("batchConvertButton"), kBatchConvertButton,
                                    units.Rect(193, 99, 60, 14));
  closeButton =
      CreateButton(QStringLiteral("closeButton"), kCloseButton, units.Rect(265, 99, 60, 14));

  // The status line: read-only, frameless, reachable by the mouse (to select
  // and copy) but not by Tab.
  statusEdit = new StatusField(this);
  statusEdit->setObjectName(QStringLiteral("statusEdit"));
  statusEdit->setReadOnly(true);
  statusEdit->setFrame(false);
  statusEdit->setFocusPolicy(Qt::ClickFocus);
  // A read-only field shows what lies beneath it, not an input field's
  // background.
  QPalette palette = statusEdit->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  statusEdit->setPalette(palette);
  statusEdit->setGeometry(units.Rect(17, 75, 301, 12));

  QWidget* const tabOrder[] = {asfPathEdit,     asfBrowseButton,    amcPathEdit,
                               amcBrowseButton, bvhPathEdit,        bvhBrowseButton,
                               convertButton,   batchConvertButton, closeButton};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
    setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }
  asfPathEdit->setFocus();

  connect(asfBrowseButton, &QPushButton::clicked, this, &MainDialog::OnBrowseAsf);
  connect(amcBrowseButton, &QPushButton::clicked, this, &MainDialog::OnBrowseAmc);
  connect(bvhBrowseButton, &QPushButton::clicked, this, &MainDialog::OnBrowseBvh);
  connect(convertButton, &QPushButton::clicked, this, &MainDialog::OnConvert);
  connect(batchConvertButton, &QPushButton::clicked, this, &MainDialog::OnBatchConvert);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MainDialog::CreateWindowMenu() {
  windowMenu = new QMenu(this);
  windowMenu->setObjectName(QStringLiteral("windowMenu"));
  QAction* close = windowMenu->addAction(tr(kCloseMenuText));
  close->setObjectName(QStringLiteral("closeAction"));
  connect(close, &QAction::triggered, this,
          [this] { OnWindowMenuCommand(WindowMenuCommand::kClose); });

  const QString aboutText = tr(kAboutMenuText);
  if (aboutText.isEmpty()) return;
  windowMenu->addSeparator();
  QAction* about = windowMenu->addAction(aboutText);
  about->setObjectName(QStringLiteral("aboutAction"));
  connect(about, &QAction::triggered, this,
          [this] { OnWindowMenuCommand(WindowMenuCommand::kAbout); });

#ifdef Q_OS_WIN
  // The native window menu gets the same separator and item; its command
  // comes back through nativeEvent.
  if (HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE)) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kNativeAboutItemId,
                reinterpret_cast<const wchar_t*>(aboutText.utf16()));
  }
#endif
}

void MainDialog::ShowStatusLine(const std::string& line) {
  // Pending events first, so that painting and input catch up and the new
  // text is the one left on screen. Between two such rounds the texts only
  // replace the field's status text, which the next paint shows.
  const bool pump = !sincePump.isValid() || sincePump.elapsed() >= statusPumpInterval;
  if (pump) {
    QCoreApplication::processEvents();
    sincePump.start();
  }
  statusEdit->ShowText(FromUtf8(line), pump);
}

QString MainDialog::BrowseForFile(const QString& extension, bool openDialog) {
  return hooks.chooseFile(this, FileDialogFilter(extension), openDialog);
}

QLineEdit* MainDialog::PathEdit(dialog::PathField field) const {
  switch (field) {
    case dialog::PathField::kAsf: return asfPathEdit;
    case dialog::PathField::kAmc: return amcPathEdit;
    case dialog::PathField::kBvh: break;
  }
  return bvhPathEdit;
}

bool MainDialog::ReadFields() {
  const std::optional<dialog::PathField> tooLong = controller.ReadBack(
      ToUtf8(asfPathEdit->text()), ToUtf8(amcPathEdit->text()), ToUtf8(bvhPathEdit->text()));
  if (!tooLong) return true;
  QLineEdit* edit = PathEdit(*tooLong);
  edit->setFocus();
  edit->selectAll();
  return false;
}

void MainDialog::WriteFields() {
  SetPathText(amcPathEdit, FromUtf8(controller.amcPath));
  SetPathText(asfPathEdit, FromUtf8(controller.asfPath));
  SetPathText(bvhPathEdit, FromUtf8(controller.bvhPath));
}

void MainDialog::Browse(dialog::PathField field, const QString& extension) {
  if (controller.Busy()) return;
  ReadFields();
  const QString chosen = BrowseForFile(extension, true);
  if (!chosen.isEmpty()) controller.Path(field) = ToUtf8(chosen);
  WriteFields();
}

void MainDialog::OnBrowseAsf() { Browse(dialog::PathField::kAsf, QStringLiteral("asf")); }
void MainDialog::OnBrowseAmc() { Browse(dialog::PathField::kAmc, QStringLiteral("amc")); }
void MainDialog::OnBrowseBvh() { Browse(dialog::PathField::kBvh, QStringLiteral("bvh")); }

// A failed read-back has shown its message; the commands go on with the
// texts as read. A command pressed while one runs is not taken, and leaves
// the fields as the running one read them.
void MainDialog::OnConvert() {
  if (controller.Busy()) return;
  ReadFields();
  controller.Convert();
}

void MainDialog::OnBatchConvert() {
  if (controller.Busy()) return;
  ReadFields();
  controller.BatchConvert();
}

void MainDialog::OnWindowMenuCommand(WindowMenuCommand command) {
  switch (command) {
    case WindowMenuCommand::kClose: reject(); break;
    case WindowMenuCommand::kAbout: {
      AboutDialog about(this);
      about.exec();
      break;
    }
  }
}

void MainDialog::OnOk() {
  if (ReadFields()) accept();
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
  // Enter clicks the focused button; from anywhere else (the edit fields)
  // it stands for OK.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      button->click();
    } else {
      OnOk();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

void MainDialog::contextMenuEvent(QContextMenuEvent* event) {
#ifdef Q_OS_WIN
  QDialog::contextMenuEvent(event);
#else
  windowMenu->exec(event->globalPos());
#endif
}

#ifdef Q_OS_WIN
bool MainDialog::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  const MSG* msg = static_cast<const MSG*>(message);
  if (msg->message == WM_SYSCOMMAND) {
    if (const std::optional<WindowMenuCommand> command =
            NativeWindowMenuCommand(static_cast<std::uintptr_t>(msg->wParam))) {
      OnWindowMenuCommand(*command);
      *result = 0;
      return true;
    }
  }
  return QDialog::nativeEvent(eventType, message, result);
}
#endif

}  // namespace pellwick::app
