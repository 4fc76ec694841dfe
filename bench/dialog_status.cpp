// Whole-conversion timing of the desktop dialog against the bare core.
//
//   pellwick_dialog_bench FRAMES
//
// Converts a generated take of FRAMES frames once with ConvertFileSet and no
// status sink (what the command line does when its progress line is off),
// and once through the dialog's Convert command on the offscreen platform,
// with every status text going to the status field. The two alternate for
// three rounds, so that neither profits from going second; the best time
// of each counts. Prints both times and their ratio, and checks that the
// BVH files are identical.
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/main_dialog.h"
#include "convert/convert.h"
#include "support/status.h"
#include "testing/convert_file_set.h"
#include "testing/synthetic_take.h"

namespace {

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 100000;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  char pattern[] = "/tmp/pellwick-dialog-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string asf = dir + "/take.asf";
  const std::string amc = dir + "/take.amc";
  std::ofstream(asf, std::ios::binary) << pellwick::synthetic::SkeletonText();
  std::ofstream(amc, std::ios::binary) << pellwick::synthetic::MotionText(frames);

  pellwick::app::DialogHooks hooks;
  hooks.showMessage = [](QWidget*, const QString& message) {
    std::fprintf(stderr, "%s", message.toLocal8Bit().constData());
  };
  hooks.askYesNo = [](QWidget*, const QString&) { return false; };
  hooks.chooseFile = [](QWidget*, const QString&, bool) { return QString(); };
  hooks.openDocument = [](const QString&) {};
  pellwick::app::MainDialog dialog(hooks);
  dialog.show();
  QApplication::processEvents();
  long texts = 0;
  QObject::connect(dialog.findChild<QLineEdit*>("statusEdit"), &QLineEdit::textChanged,
                   [&texts] { ++texts; });
  dialog.findChild<QLineEdit*>("asfPathEdit")->setText(QString::fromStdString(asf));
  dialog.findChild<QLineEdit*>("amcPathEdit")->setText(QString::fromStdString(amc));
  const std::string corePath = dir + "/core.bvh";
  const std::string dialogPath = dir + "/dialog.bvh";
  dialog.findChild<QLineEdit*>("bvhPathEdit")->setText(QString::fromStdString(dialogPath));

  double core = 1e9, shown = 1e9;
  bool same = true;
  for (int round = 0; round < 3; ++round) {
    std::remove(corePath.c_str());
    std::remove(dialogPath.c_str());
    const auto coreStart = std::chrono::steady_clock::now();
    const bool coreDone = pellwick::ConvertFileSet(asf, amc, corePath);
    core = std::min(core, Seconds(std::chrono::steady_clock::now() - coreStart));
    const auto dialogStart = std::chrono::steady_clock::now();
    dialog.OnConvert();
    shown = std::min(shown, Seconds(std::chrono::steady_clock::now() - dialogStart));
    same = same && coreDone && ReadAll(corePath) == ReadAll(dialogPath);
  }
  std::printf("frames %d\ncore %.3f s\ndialog %.3f s\nratio %.2f\nstatus texts %ld\nidentical %s\n",
              frames, core, shown, shown / core, texts, same ? "yes" : "NO");
  for (const char* name : {"/take.asf", "/take.amc", "/core.bvh", "/dialog.bvh"}) {
    std::remove((dir + name).c_str());
  }
  rmdir(dir.c_str());
  return same ? 0 : 1;
}
