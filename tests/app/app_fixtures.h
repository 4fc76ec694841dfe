// Shared pieces of the dialog tests: a small skeleton and motion, a
// temporary folder, and hooks that record what the dialog asks for.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "app/dialog_hooks.h"
#include "testing/fixture_texts.h"

namespace pellwick::app::test {

// root (tx ty tz rx ry rz) with one child, lfemur (rx ry rz).
inline const QByteArray kSkeleton = QByteArray::fromStdString(fixture::SkeletonText{
    .name = "tiny",
    .length = "1.0",
    .documentation = "two bones",
    .bones = {{"lfemur", "root", "0 -1 0", "5", "0 0 0 XYZ", "rx ry rz"}},
}
                                                                  .Text());

// A motion of kSkeleton with `frames` frames.
inline QByteArray Motion(int frames) {
  return QByteArray::fromStdString(
      fixture::MotionText(frames, {"root 1 2 3 10 20 30", "lfemur 5 -5 15"}));
}

// A temporary folder that is removed with the object.
class Folder {
 public:
  Folder() { QVERIFY2(dir_.isValid(), "no temporary folder"); }

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  QString Write(const QString& name, const QByteArray& text) const {
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
      qWarning("can not write %s", qPrintable(file.fileName()));
    }
    return file.fileName();
  }

  // A list file: one line per entry, LF line ends.
  QString WriteList(const QString& name, const QStringList& lines) const {
    return Write(name, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  }

 private:
  QTemporaryDir dir_;
};

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hooks that answer from fields and record every call in order.
struct RecordingHooks {
  bool answerYes = false;
  QString chosenFile;
  QStringList messages;
  QStringList questions;
  QStringList filters;
  QList<bool> openDialogs;
  QStringList opened;
  QStringList log;  // "message", "question", "choose", "open", in call order

  DialogHooks Hooks() {
    DialogHooks hooks;
    hooks.showMessage = [this](QWidget*, const QString& message) {
      messages << message;
      log << QStringLiteral("message");
    };
    hooks.askYesNo = [this](QWidget*, const QString& question) {
      questions << question;
      log << QStringLiteral("question");
      return answerYes;
    };
    hooks.chooseFile = [this](QWidget*, const QString& filter, bool openDialog) {
      filters << filter;
      openDialogs << openDialog;
      log << QStringLiteral("choose");
      if (onChoose) onChoose();
      return chosenFile;
    };
    hooks.openDocument = [this](const QString& path) {
      opened << path;
      log << QStringLiteral("open");
    };
    return hooks;
  }

  std::function<void()> onChoose;
};

}  // namespace pellwick::app::test
