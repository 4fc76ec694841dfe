#include "app/about_dialog.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "app/app_strings.h"
#include "app/dialog_units.h"

namespace pellwick::app {

QIcon ApplicationIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/pellwick/pellwick-32.png"), QSize(32, 32));
  icon.addFile(QStringLiteral(":/pellwick/pellwick-16.png"), QSize(16, 16));
  return icon;
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("aboutDialog"));
  setWindowTitle(tr(kAboutCaption));
  setFont(DialogFont());
  const DialogUnits units(font());
  setFixedSize(units.Size(235, 55));

  // The icon label takes the size of its icon; only the position of its
  // 21 x 23 unit box counts.
  iconLabel = new QLabel(this);
  iconLabel->setObjectName(QStringLiteral("iconLabel"));
  iconLabel->setPixmap(ApplicationIcon().pixmap(32, 32));
  iconLabel->setGeometry(QRect(units.Rect(11, 11, 21, 23).topLeft(), QSize(32, 32)));

  versionLabel = new QLabel(tr(kVersionLabel), this);
  versionLabel->setObjectName(QStringLiteral("versionLabel"));
  versionLabel->setTextFormat(Qt::PlainText);
  versionLabel->setGeometry(units.Rect(40, 10, 69, 8));

  okButton = new QPushButton(tr(kOkButton), this);
  okButton->setObjectName(QStringLiteral("okButton"));
  okButton->setGeometry(units.Rect(185, 0, 50, 14));
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace pellwick::app
