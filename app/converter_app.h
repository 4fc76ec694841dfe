// ConverterApp: start-up and end of the desktop application.
//
// One instance per process, made by main() before anything else. It is a
// dialog-based application: RunMainDialog constructs the main dialog, runs
// it modally, destroys it when it closes and returns the process's exit
// status; there is no event loop of the application's own besides the
// dialog's.
//
// The application name is not set, so Qt takes it from the executable's
// name ("Pellwick"); message boxes carry it as their caption. The version
// is PELLWICK_VERSION of pellwick/version.h.
//
// When the environment variable PELLWICK_SCREENSHOT_DIR names a folder,
// RunMainDialog does not wait for the user: it shows the dialogs, saves
// pictures of them there (see screenshot_tour.h) and ends.
#pragma once

#include <QApplication>

namespace pellwick::app {

class ConverterApp : public QApplication {
  Q_OBJECT

 public:
  ConverterApp(int& argc, char** argv);

  // Runs the main dialog until it closes; the exit status, always 0 (how
  // the dialog ended is not examined).
  int RunMainDialog();
};

}  // namespace pellwick::app
