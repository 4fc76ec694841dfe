// AboutDialog: the About box that the main dialog's window menu opens.
//
// A fixed dialog laid out in dialog units (235 x 55, dialog font; see
// DialogUnits): the application icon at (11, 11), the label
// "Pellwick Version 1.0" at (40, 10, 69, 8) shown without mnemonics, and
// the OK button (objectName okButton) at (185, 0, 50, 14), the default
// button. OK, Escape and the close box close it; nothing else happens.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace pellwick::app {

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);

 private:
  QLabel* iconLabel;
  QLabel* versionLabel;
  QPushButton* okButton;
};

// The application icon: one 32 x 32 and one 16 x 16 image, from the Qt
// resources compiled into the library (resources/pellwick-32.png and
// resources/pellwick-16.png, under :/pellwick/).
QIcon ApplicationIcon();

}  // namespace pellwick::app
