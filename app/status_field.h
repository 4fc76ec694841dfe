// StatusField: the dialog's one-line status field (a read-only edit).
//
// A conversion reports every frame, and laying out a new text in an edit
// control costs far more than converting the frame. The field therefore
// keeps two things: the status text, which every ShowText call replaces at
// once and announces with statusChanged (so every text reaches the field, in
// order), and the text on screen, which catches up when asked (showNow) or
// at the latest when the field is painted. text() is the text on screen.
#pragma once

#include <QLineEdit>
#include <QString>

namespace pellwick::app {

class StatusField : public QLineEdit {
  Q_OBJECT

 public:
  explicit StatusField(QWidget* parent = nullptr);

  // Makes text the status text; with showNow it is also put on screen at
  // once, with its start visible (the rest scrolls inside the field).
  void ShowText(const QString& text, bool showNow);
  const QString& StatusText() const { return status_; }
  // Puts the status text on screen if it is not there yet.
  void Flush();

 signals:
  void statusChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString status_;
  bool pending_ = false;
};

}  // namespace pellwick::app
