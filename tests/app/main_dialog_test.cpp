// Tests of MainDialog: fields, layout, Convert, Batch Convert, browsing,
// the status line, the window menu and how the dialog ends.
#include "app/main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/about_dialog.h"
#include "app/app_strings.h"
#include "app/dialog_units.h"
#include "app/status_field.h"
#include "app/window_menu.h"
#include "app_fixtures.h"

namespace pellwick::app {
namespace {

using test::Folder;
using test::Motion;
using test::ReadAll;
using test::RecordingHooks;

const QRegularExpression kSummary(
    QStringLiteral(R"(^(\d+)/(\d+) converted using \d+\.\d{3} seconds$)"));

QStringList Texts(const QSignalSpy& spy) {
  QStringList texts;
  for (const QList<QVariant>& arguments : spy) texts << arguments.at(0).toString();
  return texts;
}

// n file sets in folder: set i has a motion of i frames. Sets listed in
// `failing` name a motion file that does not exist.
struct Sets {
  QStringList asf, amc, bvh;
};

Sets MakeSets(const Folder& folder, int n, QList<int> failing = {}) {
  Sets sets;
  const QString skeleton = folder.Write(QStringLiteral("tiny.asf"), test::kSkeleton);
  for (int i = 1; i <= n; ++i) {
    const QString name = QStringLiteral("set%1").arg(i);
    sets.asf << skeleton;
    sets.amc << (failing.contains(i) ? folder.Path(name + QStringLiteral("-missing.amc"))
                                     : folder.Write(name + QStringLiteral(".amc"), Motion(i)));
    sets.bvh << folder.Path(name + QStringLiteral(".bvh"));
  }
  return sets;
}

}  // namespace

class MainDialogTest : public QObject {
  Q_OBJECT

 private:
  RecordingHooks recorder;
  std::unique_ptr<MainDialog> dialog;

  template <typename T>
  T* Child(const char* name) {
    T* child = dialog->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) qFatal("no child %s", name);
    return child;
  }
  QLineEdit* Edit(const char* name) { return Child<QLineEdit>(name); }
  QPushButton* Button(const char* name) { return Child<QPushButton>(name); }
  QLineEdit* Status() { return Edit("statusEdit"); }

  void SetFields(const QString& asf, const QString& amc, const QString& bvh) {
    Edit("asfPathEdit")->setText(asf);
    Edit("amcPathEdit")->setText(amc);
    Edit("bvhPathEdit")->setText(bvh);
  }

  // Writes the three list files and names them in the fields.
  void SetLists(const Folder& folder, const QStringList& asf, const QStringList& amc,
                const QStringList& bvh) {
    SetFields(folder.WriteList(QStringLiteral("list_asf.txt"), asf),
              folder.WriteList(QStringLiteral("list_amc.txt"), amc),
              folder.WriteList(QStringLiteral("list_bvh.txt"), bvh));
  }

 private slots:
  void init() {
    recorder = RecordingHooks();
    dialog = std::make_unique<MainDialog>(recorder.Hooks());
    // Handle the events at every status text, so that what a test queues
    // runs at a known text.
    dialog->statusPumpInterval = 0;
    dialog->show();
  }
  void cleanup() { dialog.reset(); }

  void fresh_dialog_shows_list_names_and_empty_status() {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Convert ASF/AMC to BVH format"));
    QCOMPARE(Edit("asfPathEdit")->text(), QStringLiteral("list_asf.txt"));
    QCOMPARE(Edit("amcPathEdit")->text(), QStringLiteral("list_amc.txt"));
    QCOMPARE(Edit("bvhPathEdit")->text(), QStringLiteral("list_bvh.txt"));
    QCOMPARE(Status()->text(), QString());
    QVERIFY(Status()->isReadOnly());
    QVERIFY(!Status()->hasFrame());
  }

  void layout_follows_the_template_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("units");
    const auto row = [](const char* name, int x, int y, int w, int h) {
      QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h);
    };
    row("asfPathEdit", 51, 19, 249, 12);
    row("asfBrowseButton", 305, 19, 14, 12);
    row("amcPathEdit", 51, 38, 249, 12);
    row("amcBrowseButton", 305, 38, 14, 12);
    row("bvhPathEdit", 51, 57, 249, 12);
    row("bvhBrowseButton", 305, 57, 14, 12);
    row("convertButton", 121, 99, 60, 14);
    row("batchConvertButton", 193, 99, 60, 14);
    row("closeButton", 265, 99, 60, 14);
    row("settingsGroup", 6, 4, 320, 89);
    row("asfLabel", 17, 20, 27, 8);
    row("amcLabel", 17, 39, 29, 8);
    row("bvhLabel", 17, 58, 28, 8);
    row("statusEdit", 17, 75, 301, 12);
  }
  void layout_follows_the_template() {
    QFETCH(QString, name);
    QFETCH(QRect, units);
    const DialogUnits grid(dialog->font());
    QWidget* control = dialog->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), grid.Rect(units.x(), units.y(), units.width(), units.height()));
    QCOMPARE(dialog->size(), grid.Size(333, 119));
  }

  void controls_carry_the_template_texts() {
    QCOMPARE(Child<QGroupBox>("settingsGroup")->title(), QStringLiteral("Settings"));
    QCOMPARE(Child<QLabel>("asfLabel")->text(), QStringLiteral("ASF file:"));
    QCOMPARE(Child<QLabel>("amcLabel")->text(), QStringLiteral("AMC file:"));
    QCOMPARE(Child<QLabel>("bvhLabel")->text(), QStringLiteral("BVH file:"));
    QCOMPARE(Button("convertButton")->text(), QStringLiteral("Convert"));
    QCOMPARE(Button("batchConvertButton")->text(), QStringLiteral("Batch Convert"));
    QCOMPARE(Button("closeButton")->text(), QStringLiteral("Close"));
    for (const char* name : {"asfBrowseButton", "amcBrowseButton", "bvhBrowseButton"}) {
      QCOMPARE(Button(name)->text(), QStringLiteral("..."));
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
    }
  }

  void tab_order_follows_the_template() {
    QStringList order;
    QWidget* widget = Edit("asfPathEdit");
    do {
      if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(dialog.get())) {
        order << widget->objectName();
      }
      widget = widget->nextInFocusChain();
    } while (widget != Edit("asfPathEdit"));
    QCOMPARE(order, QStringList({"asfPathEdit", "asfBrowseButton", "amcPathEdit", "amcBrowseButton",
                                 "bvhPathEdit", "bvhBrowseButton", "convertButton",
                                 "batchConvertButton", "closeButton"}));
  }

  void path_fields_stop_taking_typed_text_at_256_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("asf") << QStringLiteral("asfPathEdit");
    QTest::newRow("amc") << QStringLiteral("amcPathEdit");
    QTest::newRow("bvh") << QStringLiteral("bvhPathEdit");
  }
  void path_fields_stop_taking_typed_text_at_256() {
    QFETCH(QString, name);
    QLineEdit* edit = dialog->findChild<QLineEdit*>(name);
    QCOMPARE(edit->maxLength(), 256);
    edit->clear();
    QTest::keyClicks(edit, QString(255, QLatin1Char('a')));
    QCOMPARE(edit->text().size(), 255);
    QTest::keyClicks(edit, QStringLiteral("bcd"));
    QCOMPARE(edit->text(), QString(255, QLatin1Char('a')) + QLatin1Char('b'));
  }

  void longer_browsed_path_fails_read_back_and_the_command_goes_on() {
    Folder folder;
    const Sets sets = MakeSets(folder, 1);
    const QString longPath = folder.Path(QString(300, QLatin1Char('x')) + QStringLiteral(".amc"));
    recorder.chosenFile = longPath;
    Button("amcBrowseButton")->click();
    QCOMPARE(Edit("amcPathEdit")->text(), longPath);  // written whole, not cut

    // Typing cannot make it longer; deleting can shorten it.
    QTest::keyClick(Edit("amcPathEdit"), Qt::Key_End);
    QTest::keyClicks(Edit("amcPathEdit"), QStringLiteral("z"));
    QCOMPARE(Edit("amcPathEdit")->text(), longPath);

    Edit("asfPathEdit")->setText(sets.asf[0]);
    Edit("bvhPathEdit")->setText(sets.bvh[0]);
    Button("convertButton")->click();
    QCOMPARE(recorder.messages.size(), 2);
    QCOMPARE(recorder.messages[0], QStringLiteral("This field holds at most 256 characters."));
    // The conversion ran with the text as read.
    QVERIFY2(recorder.messages[1].startsWith(
                 QStringLiteral("Error: Can not open file %1 !\n").arg(longPath)),
             qPrintable(recorder.messages[1]));

    // The failing field has the focus with its text selected.
    QCOMPARE(dialog->focusWidget(), Edit("amcPathEdit"));
    QCOMPARE(Edit("amcPathEdit")->selectedText(), longPath);
    QTest::keyClick(Edit("amcPathEdit"), Qt::Key_End);
    QTest::keyClick(Edit("amcPathEdit"), Qt::Key_Backspace);
    QCOMPARE(Edit("amcPathEdit")->text(), longPath.chopped(1));
  }

  void convert_good_set_asks_and_opens_on_yes_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes opens the file") << true;
    QTest::newRow("no does nothing") << false;
  }
  void convert_good_set_asks_and_opens_on_yes() {
    QFETCH(bool, yes);
    Folder folder;
    const Sets sets = MakeSets(folder, 3);
    recorder.answerYes = yes;
    SetFields(sets.asf[2], sets.amc[2], sets.bvh[2]);
    QSignalSpy status(Status(), &QLineEdit::textChanged);

    Button("convertButton")->click();

    QCOMPARE(recorder.messages, QStringList());
    QCOMPARE(Status()->text(), QStringLiteral("Converting to %1, frame 3").arg(sets.bvh[2]));
    QCOMPARE(Texts(status).first(), QStringLiteral("Parsing %1").arg(sets.asf[2]));
    QCOMPARE(recorder.questions,
             QStringList(QStringLiteral("Converted successfully!\nOpen %1 now?").arg(sets.bvh[2])));
    QCOMPARE(recorder.opened, yes ? QStringList(sets.bvh[2]) : QStringList());
    QVERIFY(ReadAll(sets.bvh[2]).startsWith("HIERARCHY\r\n"));
  }

  void convert_with_existing_bvh_shows_no_box_and_says_so_on_the_status_line() {
    Folder folder;
    const Sets sets = MakeSets(folder, 1);
    folder.Write(QStringLiteral("set1.bvh"), "keep");
    dialog->Controller().statusPrefix = "earlier ";
    dialog->Controller().ShowStatus("Converting to set1.bvh, frame 2751");
    SetFields(sets.asf[0], sets.amc[0], sets.bvh[0]);

    Button("convertButton")->click();

    QCOMPARE(recorder.log, QStringList());
    QCOMPARE(Status()->text(),
             QStringLiteral("Not converted: %1 already exists; nothing was overwritten.")
                 .arg(sets.bvh[0]));
    QCOMPARE(ReadAll(sets.bvh[0]), QByteArray("keep"));
  }

  void convert_failing_set_shows_its_messages_only_data() {
    QTest::addColumn<QString>("asfName");
    QTest::addColumn<QByteArray>("motion");
    QTest::addColumn<QString>("bvhName");
    // First lines of the messages; %1 the ASF, %2 the AMC, %3 the BVH path.
    QTest::addColumn<QStringList>("firstLines");
    QTest::newRow("missing motion")
        << "tiny.asf" << QByteArray() << "out.bvh" << QStringList{"Error: Can not open file %2 !"};
    QTest::newRow("short frame record")
        << "tiny.asf" << QByteArray("1\nroot 1 2 3 4 5 6\nlfemur 1 2\n") << "out.bvh"
        << QStringList{
               "Error:  Invalid AMC format: %2, line 3, frame 1: bone lfemur has 3 channels "
               "(rx ry rz), but the line gives it 2 values !"};
    QTest::newRow("output folder missing") << "tiny.asf" << Motion(1) << "nowhere/out.bvh"
                                           << QStringList{"Error: Can not create\tfile %3 !"};
    // The skeleton reader then says which file it could not read.
    QTest::newRow("missing skeleton")
        << "none.asf" << Motion(1) << "out.bvh"
        << QStringList{"Error: Can not open file %1 !",
                       "Error:  Invalid ASF Hierarchy format: %1: the file cannot be read !"};
  }
  void convert_failing_set_shows_its_messages_only() {
    QFETCH(QString, asfName);
    QFETCH(QByteArray, motion);
    QFETCH(QString, bvhName);
    QFETCH(QStringList, firstLines);
    Folder folder;
    folder.Write(QStringLiteral("tiny.asf"), test::kSkeleton);
    const QString asf = folder.Path(asfName);
    const QString amc = motion.isEmpty() ? folder.Path(QStringLiteral("none.amc"))
                                         : folder.Write(QStringLiteral("m.amc"), motion);
    const QString bvh = folder.Path(bvhName);
    SetFields(asf, amc, bvh);

    Button("convertButton")->click();

    QCOMPARE(recorder.messages.size(), firstLines.size());
    QCOMPARE(recorder.log.count(QStringLiteral("message")), recorder.log.size());
    for (qsizetype i = 0; i < firstLines.size(); ++i) {
      const QString expected = firstLines[i]
                                   .replace(QStringLiteral("%1"), asf)
                                   .replace(QStringLiteral("%2"), amc)
                                   .replace(QStringLiteral("%3"), bvh) +
                               QStringLiteral("\nThis error is found in ");
      QVERIFY2(recorder.messages[i].startsWith(expected), qPrintable(recorder.messages[i]));
    }
    QVERIFY(!QFile::exists(bvh));
  }

  void batch_pairs_lines_up_to_the_shortest_list() {
    Folder folder;
    const Sets sets = MakeSets(folder, 5);
    SetLists(folder, sets.asf.mid(0, 3), sets.amc.mid(0, 5), sets.bvh.mid(0, 4));

    Button("batchConvertButton")->click();

    QCOMPARE(recorder.log, QStringList());
    const QRegularExpressionMatch summary = kSummary.match(Status()->text());
    QVERIFY2(summary.hasMatch(), qPrintable(Status()->text()));
    QCOMPARE(summary.captured(1), QStringLiteral("3"));
    QCOMPARE(summary.captured(2), QStringLiteral("3"));
    for (int i = 1; i <= 3; ++i) {  // line i pairs with line i: set i has i frames
      QVERIFY(ReadAll(sets.bvh[i - 1]).contains("\r\nFrames: " + QByteArray::number(i) + "\r\n"));
    }
    QVERIFY(!QFile::exists(sets.bvh[3]));
    QVERIFY(recorder.questions.isEmpty());
  }

  void batch_status_texts_carry_the_set_number() {
    Folder folder;
    const Sets sets = MakeSets(folder, 10);
    SetLists(folder, sets.asf, sets.amc, sets.bvh);
    QSignalSpy status(Status(), &QLineEdit::textChanged);

    Button("batchConvertButton")->click();

    QStringList texts = Texts(status);
    QVERIFY(kSummary.match(texts.takeLast()).hasMatch());
    int setThree = 0;
    for (const QString& text : texts) {
      if (!text.contains(sets.amc[2]) && !text.contains(sets.bvh[2])) continue;
      ++setThree;
      QVERIFY2(text.startsWith(QStringLiteral("file 3/10 ")), qPrintable(text));
      const QString core = text.mid(10);
      QVERIFY2(core.startsWith(QStringLiteral("Parsing ")) ||
                   core.startsWith(QStringLiteral("Converting to ")),
               qPrintable(text));
    }
    QCOMPARE(setThree, 2 + 3);  // "Parsing %s, frame %d" for frames 1 and 2, three frames written
    QVERIFY(texts.contains(QStringLiteral("file 3/10 Parsing %1").arg(sets.asf[2])));
  }

  void batch_counts_failing_sets_out() {
    Folder folder;
    const Sets sets = MakeSets(folder, 10, {4, 8});
    SetLists(folder, sets.asf, sets.amc, sets.bvh);

    Button("batchConvertButton")->click();

    QCOMPARE(recorder.messages.size(), 2);
    QVERIFY(recorder.messages[0].startsWith(
        QStringLiteral("Error: Can not open file %1 !\n").arg(sets.amc[3])));
    QVERIFY(recorder.messages[1].startsWith(
        QStringLiteral("Error: Can not open file %1 !\n").arg(sets.amc[7])));
    const QRegularExpressionMatch summary = kSummary.match(Status()->text());
    QVERIFY2(summary.hasMatch(), qPrintable(Status()->text()));
    QCOMPARE(summary.captured(1) + QLatin1Char('/') + summary.captured(2), QStringLiteral("8/10"));
    QVERIFY(QFile::exists(sets.bvh[8]));  // the batch went on after a failing set
  }

  void batch_with_a_missing_list_converts_nothing_data() {
    QTest::addColumn<int>("missing");
    QTest::newRow("ASF list") << 0;
    QTest::newRow("AMC list") << 1;
    QTest::newRow("BVH list") << 2;
  }
  void batch_with_a_missing_list_converts_nothing() {
    QFETCH(int, missing);
    Folder folder;
    const Sets sets = MakeSets(folder, 2);
    SetLists(folder, sets.asf, sets.amc, sets.bvh);
    QLineEdit* const edits[] = {Edit("asfPathEdit"), Edit("amcPathEdit"), Edit("bvhPathEdit")};
    const QString missingList = folder.Path(QStringLiteral("absent.txt"));
    edits[missing]->setText(missingList);

    Button("batchConvertButton")->click();

    QCOMPARE(recorder.messages.size(), 1);
    QVERIFY2(recorder.messages[0].startsWith(
                 QStringLiteral("Error: Can not open file %1 !\n").arg(missingList)),
             qPrintable(recorder.messages[0]));
    const QRegularExpressionMatch summary = kSummary.match(Status()->text());
    QVERIFY2(summary.hasMatch(), qPrintable(Status()->text()));
    QCOMPARE(summary.captured(1) + QLatin1Char('/') + summary.captured(2), QStringLiteral("0/0"));
    QVERIFY(!QFile::exists(sets.bvh[0]));
  }

  void convert_after_a_batch_shows_no_prefix() {
    Folder folder;
    const Sets sets = MakeSets(folder, 3);
    SetLists(folder, sets.asf.mid(0, 2), sets.amc.mid(0, 2), sets.bvh.mid(0, 2));
    Button("batchConvertButton")->click();
    QVERIFY(kSummary.match(Status()->text()).hasMatch());

    SetFields(sets.asf[2], sets.amc[2], sets.bvh[2]);
    QSignalSpy status(Status(), &QLineEdit::textChanged);
    Button("convertButton")->click();

    const QStringList texts = Texts(status);
    QCOMPARE(texts.first(), QStringLiteral("Parsing %1").arg(sets.asf[2]));
    QCOMPARE(texts.last(), QStringLiteral("Converting to %1, frame 3").arg(sets.bvh[2]));
    for (const QString& text : texts) {
      QVERIFY2(text.startsWith(QStringLiteral("Parsing ")) ||
                   text.startsWith(QStringLiteral("Converting to ")),
               qPrintable(text));
    }
  }

  void commands_chosen_during_a_conversion_are_not_taken() {
    Folder folder;
    const Sets sets = MakeSets(folder, 3);
    SetFields(sets.asf[2], sets.amc[2], sets.bvh[2]);
    recorder.chosenFile = folder.Path(QStringLiteral("browsed.amc"));
    // Queue clicks on Convert, Batch Convert and a browse button when the
    // first status text appears; they are handled inside the second
    // ShowStatus, while the conversion runs. No control is disabled.
    bool queued = false;
    connect(Status(), &QLineEdit::textChanged, this, [&] {
      if (queued) return;
      queued = true;
      for (QWidget* control : dialog->findChildren<QWidget*>()) {
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
      }
      for (const char* button : {"convertButton", "batchConvertButton", "amcBrowseButton"}) {
        QMetaObject::invokeMethod(Button(button), &QPushButton::click, Qt::QueuedConnection);
      }
    });

    Button("convertButton")->click();

    QVERIFY(queued);
    // One question, for the one conversion; no file chooser, no error.
    QCOMPARE(recorder.log, QStringList({"question"}));
    QCOMPARE(recorder.questions.first(),
             QStringLiteral("Converted successfully!\nOpen %1 now?").arg(sets.bvh[2]));
    QCOMPARE(Edit("amcPathEdit")->text(), sets.amc[2]);
    QCOMPARE(Status()->text(), QStringLiteral("Converting to %1, frame 3").arg(sets.bvh[2]));
    QVERIFY(ReadAll(sets.bvh[2]).startsWith("HIERARCHY\r\n"));
    // Once it has ended, the commands are taken again.
    Button("amcBrowseButton")->click();
    QCOMPARE(recorder.log, QStringList({"question", "choose"}));
    QCOMPARE(Edit("amcPathEdit")->text(), recorder.chosenFile);
  }

  void browse_button_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("filter");
    QTest::newRow("asf") << "asfBrowseButton" << 0 << "asf file(*.asf);;All Files(*.*)";
    QTest::newRow("amc") << "amcBrowseButton" << 1 << "amc file(*.amc);;All Files(*.*)";
    QTest::newRow("bvh") << "bvhBrowseButton" << 2 << "bvh file(*.bvh);;All Files(*.*)";
  }

  void browse_sets_only_its_own_field_data() { browse_button_data(); }
  void browse_sets_only_its_own_field() {
    QFETCH(QString, button);
    QFETCH(int, field);
    QFETCH(QString, filter);
    SetFields(QStringLiteral("typed.asf"), QStringLiteral("typed.amc"),
              QStringLiteral("typed.bvh"));
    recorder.chosenFile = QStringLiteral("/data/takes/chosen file.ext");

    dialog->findChild<QPushButton*>(button)->click();

    QStringList expected = {"typed.asf", "typed.amc", "typed.bvh"};
    expected[field] = recorder.chosenFile;
    QCOMPARE(QStringList({Edit("asfPathEdit")->text(), Edit("amcPathEdit")->text(),
                          Edit("bvhPathEdit")->text()}),
             expected);
    QCOMPARE(recorder.filters, QStringList(filter));
    QCOMPARE(recorder.openDialogs, QList<bool>({true}));  // the open dialog, for BVH too
  }

  void browse_cancelled_changes_no_field_data() { browse_button_data(); }
  void browse_cancelled_changes_no_field() {
    QFETCH(QString, button);
    SetFields(QStringLiteral("a b.asf"), QStringLiteral("typed.amc"), QString());
    recorder.chosenFile.clear();

    dialog->findChild<QPushButton*>(button)->click();

    QCOMPARE(recorder.log, QStringList(QStringLiteral("choose")));
    QCOMPARE(Edit("asfPathEdit")->text(), QStringLiteral("a b.asf"));
    QCOMPARE(Edit("amcPathEdit")->text(), QStringLiteral("typed.amc"));
    QCOMPARE(Edit("bvhPathEdit")->text(), QString());
  }

  void file_dialog_filter_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("filter");
    QTest::newRow("asf") << "asf"
                         << "asf file(*.asf);;All Files(*.*)";
    QTest::newRow("bvh") << "bvh"
                         << "bvh file(*.bvh);;All Files(*.*)";
    QTest::newRow("none") << ""
                          << "All Files(*.*)";
  }
  void file_dialog_filter() {
    QFETCH(QString, extension);
    QFETCH(QString, filter);
    QCOMPARE(FileDialogFilter(extension), filter);
  }

  void enter_in_a_path_field_reads_back_and_accepts_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("asf") << QStringLiteral("asfPathEdit");
    QTest::newRow("amc") << QStringLiteral("amcPathEdit");
    QTest::newRow("bvh") << QStringLiteral("bvhPathEdit");
  }
  void enter_in_a_path_field_reads_back_and_accepts() {
    QFETCH(QString, name);
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    QLineEdit* edit = dialog->findChild<QLineEdit*>(name);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("typed"));

    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    const dialog::DialogController& controller = dialog->Controller();
    const QString fields[] = {QString::fromStdString(controller.asfPath),
                              QString::fromStdString(controller.amcPath),
                              QString::fromStdString(controller.bvhPath)};
    QVERIFY(std::count(std::begin(fields), std::end(fields), QStringLiteral("typed")) == 1);
  }

  void enter_on_a_focused_button_clicks_it() {
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    recorder.chosenFile = QStringLiteral("/takes/walk.bvh");
    Button("bvhBrowseButton")->setFocus();
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    QCOMPARE(recorder.log, QStringList(QStringLiteral("choose")));
    QCOMPARE(Edit("bvhPathEdit")->text(), recorder.chosenFile);
    QCOMPARE(finished.count(), 0);
  }

  void escape_close_and_close_box_end_the_dialog_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Escape") << 0;
    QTest::newRow("Close button") << 1;
    QTest::newRow("close box") << 2;
    QTest::newRow("window menu Close") << 3;
  }
  void escape_close_and_close_box_end_the_dialog() {
    QFETCH(int, how);
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    switch (how) {
      case 0: QTest::keyClick(Edit("amcPathEdit"), Qt::Key_Escape); break;
      case 1: Button("closeButton")->click(); break;
      case 2: dialog->close(); break;
      case 3:
        dialog->WindowMenu()->findChild<QAction*>(QStringLiteral("closeAction"))->trigger();
        break;
    }
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!dialog->isVisible());
    QVERIFY(recorder.log.isEmpty());
  }

  void window_menu_ends_with_the_about_item() {
    const QList<QAction*> actions = dialog->WindowMenu()->actions();
    QVERIFY(actions.size() >= 2);
    QVERIFY(actions[actions.size() - 2]->isSeparator());
    QCOMPARE(actions.last()->text(), QStringLiteral("&About Pellwick..."));
    QCOMPARE(actions.last()->objectName(), QStringLiteral("aboutAction"));
  }

  void right_click_on_the_dialog_opens_the_window_menu() {
    QMenu* shown = nullptr;
    QTimer::singleShot(0, this, [&] {
      shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (shown != nullptr) shown->close();
    });
    QWidget* group = Child<QGroupBox>("settingsGroup");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 30),
                            group->mapToGlobal(QPoint(5, 30)));
    QApplication::sendEvent(group, &event);  // the group box passes it to the dialog
    QCOMPARE(shown, dialog->WindowMenu());
  }

  void about_item_shows_the_about_box_each_time() {
    for (int round = 0; round < 2; ++round) {
      QString title;
      QString version;
      QTimer::singleShot(0, this, [&] {
        auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
        if (about == nullptr) return;
        title = about->windowTitle();
        version = about->findChild<QLabel*>(QStringLiteral("versionLabel"))->text();
        about->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
      });
      dialog->WindowMenu()->findChild<QAction*>(QStringLiteral("aboutAction"))->trigger();
      QCOMPARE(title, QStringLiteral("About Pellwick"));
      QCOMPARE(version, QStringLiteral("Pellwick Version 1.0"));
    }
    QVERIFY(dialog->isVisible());  // the main dialog stays open
  }

  void other_window_commands_do_not_open_the_about_box() {
    bool opened = false;
    QTimer::singleShot(0, this, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened = true;
        modal->close();
      }
    });
    dialog->OnWindowMenuCommand(WindowMenuCommand::kClose);
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
  }

  void native_window_menu_numbers_map_to_the_dialogs_commands_only() {
    // The low four bits of a native command belong to the system.
    QCOMPARE(NativeWindowMenuCommand(0x0010), std::optional(WindowMenuCommand::kAbout));
    QCOMPARE(NativeWindowMenuCommand(0x0013), std::optional(WindowMenuCommand::kAbout));
    // The system's own commands (Move, Close) and other numbers are not the dialog's.
    for (std::uintptr_t native : {0xF010u, 0xF060u, 0x0020u, 0x0000u}) {
      QVERIFY2(!NativeWindowMenuCommand(native), qPrintable(QString::number(native, 16)));
    }
  }

  void status_line_shows_prefix_and_text() {
    dialog->Controller().statusPrefix = "file 2/7 ";
    dialog->Controller().ShowStatus("Parsing a.asf");
    QCOMPARE(Status()->text(), QStringLiteral("file 2/7 Parsing a.asf"));
    dialog->Controller().statusPrefix.clear();
    const QString longText = QStringLiteral("Converting to ") + QString(600, QLatin1Char('p'));
    dialog->Controller().ShowStatus(longText.toStdString());
    QCOMPARE(Status()->text(), longText);  // never cut, however long
  }

  void every_status_text_reaches_the_field_when_events_wait() {
    // With events handled only now and then, the field still receives every
    // text in order, and shows the last one once it is painted.
    dialog->statusPumpInterval = 60000;
    auto* field = dialog->findChild<StatusField*>(QStringLiteral("statusEdit"));
    QVERIFY(field != nullptr);
    QSignalSpy status(field, &StatusField::statusChanged);
    Folder folder;
    const Sets sets = MakeSets(folder, 3);
    SetFields(sets.asf[2], sets.amc[2], sets.bvh[2]);
    Button("convertButton")->click();
    const QStringList expected = {
        QStringLiteral("Parsing %1").arg(sets.asf[2]),
        QStringLiteral("Parsing %1, frame 1").arg(sets.amc[2]),
        QStringLiteral("Parsing %1, frame 2").arg(sets.amc[2]),
        QStringLiteral("Converting to %1, frame 1").arg(sets.bvh[2]),
        QStringLiteral("Converting to %1, frame 2").arg(sets.bvh[2]),
        QStringLiteral("Converting to %1, frame 3").arg(sets.bvh[2]),
    };
    QCOMPARE(Texts(status), expected);
    field->repaint();
    QCOMPARE(field->text(), expected.last());
  }
};

}  // namespace pellwick::app

QTEST_MAIN(pellwick::app::MainDialogTest)
#include "main_dialog_test.moc"
