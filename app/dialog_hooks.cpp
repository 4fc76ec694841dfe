#include "app/dialog_hooks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace pellwick::app {
namespace {

void ShowMessageBox(QWidget* owner, const QString& message) {
  QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), message,
                  QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool AskYesNo(QWidget* owner, const QString& question) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), question,
                  QMessageBox::Yes | QMessageBox::No, owner);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Yes;
}

QString ChooseFile(QWidget* owner, const QString& filter, bool openDialog) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(openDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // The chosen file need not exist: the BVH field names a file still to be
  // written, and it is browsed for with the open dialog too.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(filter);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

void OpenDocument(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

}  // namespace

DialogHooks DialogHooks::Desktop() {
  return DialogHooks{&ShowMessageBox, &AskYesNo, &ChooseFile, &OpenDocument};
}

QString FileDialogFilter(const QString& extension) {
  const QString allFiles = QStringLiteral("All Files(*.*)");
  if (extension.isEmpty()) return allFiles;
  return QStringLiteral("%1 file(*.%1);;").arg(extension) + allFiles;
}

}  // namespace pellwick::app
