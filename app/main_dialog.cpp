#include "app/main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "app/about_dialog.h"
#include "app/app_strings.h"
#include "app/dialog_units.h"
#include "app/status_field.h"
#include "convert/batch_lists.h"
#include "convert/batch_texts.h"
#include "convert/convert.h"
#include "support/error_report.h"
#include "support/status.h"

#ifdef Q_OS_WIN
#define NOMINMAX
#include <windows.h>
#endif

namespace pellwick::app {

MainDialog* theMainDialog = nullptr;

namespace {

// Paths cross to the core as the bytes the file system uses for them.
std::string ToCorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromCoreText(std::string_view text) {
  return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

// The core's sinks forward to whichever dialog is registered.
void InstallCoreSinks() {
  pellwick::SetStatusSink([](const std::string& text) {
    if (theMainDialog != nullptr) theMainDialog->ShowStatus(text);
  });
  pellwick::SetMessageSink([](const std::string& message) {
    if (theMainDialog != nullptr) {
      theMainDialog->ShowMessage(message);
    } else {
      std::fputs(message.c_str(), stderr);
    }
  });
}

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
      amcPath(QString::fromLatin1(kDefaultAmcList)),
      asfPath(QString::fromLatin1(kDefaultAsfList)),
      bvhPath(QString::fromLatin1(kDefaultBvhList)),
      icon(ApplicationIcon()) {
  setObjectName(QStringLiteral("mainDialog"));
  setWindowTitle(tr(kMainCaption));
  setFont(DialogFont());
  setFixedSize(DialogUnits(font()).Size(333, 119));
  CreateControls();
  WriteFields();
  CreateWindowMenu();
  setWindowIcon(icon);
  InstallCoreSinks();
  theMainDialog = this;
}

MainDialog::~MainDialog() {
  if (theMainDialog == this) theMainDialog = nullptr;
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
  connect(batchConvertButton, &QPushButton::clicked, this, &MainDialog::BatchConvert);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MainDialog::CreateWindowMenu() {
  windowMenu = new QMenu(this);
  windowMenu->setObjectName(QStringLiteral("windowMenu"));
  QAction* close = windowMenu->addAction(tr(kCloseMenuText));
  close->setObjectName(QStringLiteral("closeAction"));
  connect(close, &QAction::triggered, this, &QDialog::reject);

  const QString aboutText = tr(kAboutMenuText);
  if (aboutText.isEmpty()) return;
  windowMenu->addSeparator();
  QAction* about = windowMenu->addAction(aboutText);
  about->setObjectName(QStringLiteral("aboutAction"));
  connect(about, &QAction::triggered, this, [this] { OnSysCommand(kAboutBoxCommand); });

#ifdef Q_OS_WIN
  // The native window menu gets the same separator and item; its command
  // comes back through nativeEvent.
  if (HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE)) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutBoxCommand,
                reinterpret_cast<const wchar_t*>(aboutText.utf16()));
  }
#endif
}

void MainDialog::ShowStatus(const std::string& text) {
  // Pending events first, so that painting and input catch up and the new
  // text is the one left on screen. Between two such rounds the texts only
  // replace the field's status text, which the next paint shows.
  const bool pump = !sincePump.isValid() || sincePump.elapsed() >= statusPumpInterval;
  if (pump) {
    QCoreApplication::processEvents();
    sincePump.start();
  }
  statusEdit->ShowText(FromCoreText(statusPrefix) + FromCoreText(text), pump);
}

void MainDialog::ShowMessage(const std::string& message) {
  hooks.showMessage(this, FromCoreText(message));
}

QString MainDialog::BrowseForFile(const QString& extension, bool openDialog) {
  return hooks.chooseFile(this, FileDialogFilter(extension), openDialog);
}

bool MainDialog::ReadFields() {
  const struct {
    QLineEdit* edit;
    QString* path;
  } fields[] = {{amcPathEdit, &amcPath}, {asfPathEdit, &asfPath}, {bvhPathEdit, &bvhPath}};
  QLineEdit* tooLong = nullptr;
  for (const auto& field : fields) {
    *field.path = field.edit->text();
    if (tooLong == nullptr && field.path->size() > kMaxPathChars) tooLong = field.edit;
  }
  if (tooLong == nullptr) return true;
  hooks.showMessage(this, tr(kPathTooLong).arg(kMaxPathChars));
  tooLong->setFocus();
  tooLong->selectAll();
  return false;
}

void MainDialog::WriteFields() {
  SetPathText(amcPathEdit, amcPath);
  SetPathText(asfPathEdit, asfPath);
  SetPathText(bvhPathEdit, bvhPath);
}

void MainDialog::Browse(const QString& extension, QString& path) {
  ReadFields();
  const QString chosen = BrowseForFile(extension, true);
  if (!chosen.isEmpty()) path = chosen;
  WriteFields();
}

void MainDialog::OnBrowseAsf() { Browse(QStringLiteral("asf"), asfPath); }
void MainDialog::OnBrowseAmc() { Browse(QStringLiteral("amc"), amcPath); }
void MainDialog::OnBrowseBvh() { Browse(QStringLiteral("bvh"), bvhPath); }

void MainDialog::OnConvert() {
  // A failed read-back has shown its message; the command goes on with the
  // texts as read.
  ReadFields();
  statusPrefix.clear();
  // Copies: a command run meanwhile (inside ShowStatus) may change the
  // fields while this conversion still runs.
  const QString bvh = bvhPath;
  if (!pellwick::ConvertFileSet(ToCorePath(asfPath), ToCorePath(amcPath), ToCorePath(bvh))) {
    return;
  }
  if (hooks.askYesNo(this, tr(kConvertedQuestion).arg(bvh))) hooks.openDocument(bvh);
}

void MainDialog::BatchConvert() {
  ReadFields();
  const pellwick::BatchLists lists =
      pellwick::ReadBatchLists(ToCorePath(asfPath), ToCorePath(amcPath), ToCorePath(bvhPath));
  const std::size_t count = lists.sets.size();

  QElapsedTimer clock;  // monotonic
  clock.start();
  long long converted = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const pellwick::ListedSet& set = lists.sets[i];
    statusPrefix = pellwick::BatchSetPrefix(i + 1, count);
    if (!set.unusable.empty()) {
      pellwick::ReportUnusableSet(set);
    } else if (pellwick::ConvertFileSet(set.asfPath, set.amcPath, set.bvhPath)) {
      ++converted;
    }
  }
  // Milliseconds as a signed 32-bit difference, as a tick counter gives it.
  const auto milliseconds = static_cast<std::int32_t>(clock.elapsed());

  statusPrefix =
      pellwick::BatchSummary(converted, static_cast<long long>(count), milliseconds * 0.001);
  ShowStatus(std::string());
}

void MainDialog::OnSysCommand(int command) {
  if ((command & 0xFFF0) == kAboutBoxCommand) {
    AboutDialog about(this);
    about.exec();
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
  if (msg->message == WM_SYSCOMMAND &&
      (static_cast<int>(msg->wParam) & 0xFFF0) == kAboutBoxCommand) {
    OnSysCommand(static_cast<int>(msg->wParam));
    *result = 0;
    return true;
  }
  return QDialog::nativeEvent(eventType, message, result);
}
#endif

}  // namespace pellwick::app
