// Tests of AboutDialog and the application icon.
#include "app/about_dialog.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/dialog_units.h"

namespace pellwick::app {

class AboutDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void shows_icon_version_and_default_ok() {
    AboutDialog about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Pellwick"));
    auto* version = about.findChild<QLabel*>(QStringLiteral("versionLabel"));
    QVERIFY(version != nullptr);
    QCOMPARE(version->text(), QStringLiteral("Pellwick Version 1.0"));
    QCOMPARE(version->textFormat(), Qt::PlainText);
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("okButton"));
    QVERIFY(ok != nullptr);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    auto* icon = about.findChild<QLabel*>(QStringLiteral("iconLabel"));
    QVERIFY(icon != nullptr);
    QCOMPARE(icon->pixmap().size(), QSize(32, 32));
  }

  void layout_follows_the_template() {
    AboutDialog about;
    const DialogUnits units(about.font());
    QCOMPARE(about.size(), units.Size(235, 55));
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("versionLabel"))->geometry(),
             units.Rect(40, 10, 69, 8));
    QCOMPARE(about.findChild<QPushButton*>(QStringLiteral("okButton"))->geometry(),
             units.Rect(185, 0, 50, 14));
    // The icon sits at its template position in its own size.
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("iconLabel"))->geometry(),
             QRect(units.Rect(11, 11, 21, 23).topLeft(), QSize(32, 32)));
  }

  void ok_escape_and_close_box_close_it_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("OK") << 0;
    QTest::newRow("Enter") << 1;
    QTest::newRow("Escape") << 2;
    QTest::newRow("close box") << 3;
  }
  void ok_escape_and_close_box_close_it() {
    QFETCH(int, how);
    AboutDialog about;
    about.show();
    QSignalSpy finished(&about, &QDialog::finished);
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("okButton"));
    switch (how) {
      case 0: ok->click(); break;
      case 1: QTest::keyClick(&about, Qt::Key_Return); break;
      case 2: QTest::keyClick(&about, Qt::Key_Escape); break;
      case 3: about.close(); break;
    }
    QCOMPARE(finished.count(), 1);
    QVERIFY(!about.isVisible());
  }

  void application_icon_has_both_sizes() {
    const QList<QSize> sizes = ApplicationIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(16, 16)));
  }

  void dialog_units_follow_the_font_metrics() {
    const DialogUnits grid(DialogFont());
    QVERIFY(grid.BaseWidth() > 0 && grid.BaseHeight() > 0);
    QCOMPARE(grid.X(4), grid.BaseWidth());   // four units: one average character
    QCOMPARE(grid.Y(8), grid.BaseHeight());  // eight units: one line
    QCOMPARE(grid.X(0), 0);
    QCOMPARE(grid.X(400), 100 * grid.BaseWidth());
    // Neighbouring rectangles share their edge whatever the rounding.
    for (int x = 0; x < 12; ++x) {
      QCOMPARE(grid.Rect(x, 0, 3, 5).right() + 1, grid.Rect(x + 3, 0, 3, 5).left());
    }
  }

  void dialog_font_is_eight_point_sans_serif() {
    const QFont font = DialogFont();
    QCOMPARE(font.pointSize(), 8);
  }
};

}  // namespace pellwick::app

QTEST_MAIN(pellwick::app::AboutDialogTest)
#include "about_dialog_test.moc"
