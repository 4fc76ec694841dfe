#include "app/screenshot_tour.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

#include "app/about_dialog.h"
#include "app/main_dialog.h"

namespace pellwick::app {
namespace {

void Save(QWidget& window, const QString& folder, const QString& name) {
  QCoreApplication::processEvents();
  const QString path = QDir(folder).filePath(name);
  if (!window.grab().save(path, "PNG")) {
    std::fprintf(stderr, "Can not write %s\n", qPrintable(path));
  }
}

}  // namespace

void TakeScreenshots(MainDialog& dialog, const QString& folder) {
  dialog.hooks.showMessage = [](QWidget*, const QString& message) {
    std::fputs(qPrintable(message), stderr);
  };
  dialog.show();
  Save(dialog, folder, QStringLiteral("main-dialog.png"));

  dialog.OnBatchConvert();
  Save(dialog, folder, QStringLiteral("main-dialog-batch.png"));

  AboutDialog about(&dialog);
  about.show();
  Save(about, folder, QStringLiteral("about-box.png"));
}

}  // namespace pellwick::app
