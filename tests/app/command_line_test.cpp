// Tests of the command-line requests that Pellwick answers without a window.
#include "app/command_line.h"

#include <QtTest>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "pellwick/version.h"

namespace pellwick::app {

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void answers_help_and_version_and_leaves_the_rest_to_qt_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("none") << QStringList{} << false << QString();
    QTest::newRow("--help") << QStringList{"--help"} << true
                            << QStringLiteral("Usage: Pellwick [QT-OPTION]...");
    QTest::newRow("-h") << QStringList{"-h"} << true
                        << QStringLiteral("Usage: Pellwick [QT-OPTION]...");
    QTest::newRow("--version") << QStringList{"--version"} << true
                               << QStringLiteral("Pellwick " PELLWICK_VERSION);
    QTest::newRow("after a Qt option") << QStringList{"-platform", "offscreen", "--version"} << true
                                       << QStringLiteral("Pellwick " PELLWICK_VERSION);
    QTest::newRow("Qt options only")
        << QStringList{"-platform", "offscreen", "-style", "fusion"} << false << QString();
    QTest::newRow("similar words")
        << QStringList{"-help", "--helper", "-v", "help"} << false << QString();
  }
  void answers_help_and_version_and_leaves_the_rest_to_qt() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, answered);
    QFETCH(QString, firstLine);
    std::vector<std::string> texts{"Pellwick"};
    for (const QString& argument : arguments) texts.push_back(argument.toStdString());
    std::vector<const char*> argv;
    for (const std::string& text : texts) argv.push_back(text.c_str());
    std::ostringstream out;
    const std::optional<int> status =
        AnswerInformationRequest(static_cast<int>(argv.size()), argv.data(), out);
    QCOMPARE(status.has_value(), answered);
    if (!answered) {
      QVERIFY(out.str().empty());
      return;
    }
    QCOMPARE(*status, 0);
    const std::string text = out.str();
    QVERIFY(!text.empty() && text.back() == '\n');
    QCOMPARE(QString::fromStdString(text.substr(0, text.find('\n'))), firstLine);
  }

  // Without a display Qt would abort; Pellwick says so in one line, but
  // only when no display or platform is named anywhere Qt looks.
  void says_so_in_one_line_without_a_display_data() {
    QTest::addColumn<QStringList>("environment");  // NAME=VALUE, the only variables set
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("missing");
    QTest::newRow("nothing set") << QStringList{} << QStringList{} << true;
    QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << QStringList{} << true;
    QTest::newRow("X11") << QStringList{"DISPLAY=:0"} << QStringList{} << false;
    QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{} << false;
    QTest::newRow("QT_QPA_PLATFORM")
        << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{} << false;
    QTest::newRow("-platform") << QStringList{} << QStringList{"-platform", "offscreen"} << false;
    QTest::newRow("other Qt options") << QStringList{} << QStringList{"-style", "fusion"} << true;
  }
  void says_so_in_one_line_without_a_display() {
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(bool, missing);
    std::vector<std::string> texts{"Pellwick"};
    for (const QString& argument : arguments) texts.push_back(argument.toStdString());
    std::vector<const char*> argv;
    for (const std::string& text : texts) argv.push_back(text.c_str());
    std::vector<std::string> variables;
    for (const QString& variable : environment) variables.push_back(variable.toStdString());
    const auto lookup = [&](const char* name) -> const char* {
      for (const std::string& variable : variables) {
        if (variable.starts_with(std::string(name) + "="))
          return variable.c_str() + strlen(name) + 1;
      }
      return nullptr;
    };
    const std::optional<std::string> line =
        MissingDisplay(static_cast<int>(argv.size()), argv.data(), lookup);
#if defined(_WIN32) || defined(__APPLE__)
    QVERIFY(!line);
#else
    QCOMPARE(line.has_value(), missing);
    if (line) {
      QVERIFY(line->starts_with("Pellwick: no display"));
      QVERIFY(line->find('\n') == std::string::npos);
    }
#endif
  }
};

}  // namespace pellwick::app

QTEST_APPLESS_MAIN(pellwick::app::CommandLineTest)
#include "command_line_test.moc"
