// TakeScreenshots: pictures of the dialogs for the documentation.
//
// Shows the main dialog and saves, as PNG files in folder:
//   main-dialog.png        the dialog as it opens;
//   main-dialog-batch.png  after Batch Convert over the list files its
//                          fields name (relative to the current directory),
//                          with the summary on the status line;
//   about-box.png          the About box.
// Messages of failing sets go to stderr instead of message boxes, so the
// run never waits for input. The pictures are the windows' contents,
// without the window manager's frame. A file that cannot be written is
// named on stderr.
#pragma once

#include <QString>

namespace pellwick::app {

class MainDialog;

void TakeScreenshots(MainDialog& dialog, const QString& folder);

}  // namespace pellwick::app
