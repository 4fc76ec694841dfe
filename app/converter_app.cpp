#include "app/converter_app.h"

#include <QString>

#include "app/about_dialog.h"
#include "app/main_dialog.h"
#include "app/screenshot_tour.h"
#include "pellwick/version.h"

namespace pellwick::app {

ConverterApp::ConverterApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationVersion(QStringLiteral(PELLWICK_VERSION));
  setDesktopFileName(QStringLiteral("pellwick"));
  setWindowIcon(ApplicationIcon());
}

int ConverterApp::RunMainDialog() {
  MainDialog dialog;
  const QString screenshots = qEnvironmentVariable("PELLWICK_SCREENSHOT_DIR");
  if (!screenshots.isEmpty()) {
    TakeScreenshots(dialog, screenshots);
  } else {
    dialog.exec();  // the result (accepted or rejected) is not examined
  }
  return 0;
}

}  // namespace pellwick::app
