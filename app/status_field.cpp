#include "app/status_field.h"

namespace pellwick::app {

StatusField::StatusField(QWidget* parent) : QLineEdit(parent) {}

void StatusField::ShowText(const QString& text, bool showNow) {
  status_ = text;
  emit statusChanged(status_);
  if (showNow) {
    pending_ = true;
    Flush();
  } else if (!pending_) {
    pending_ = true;
    update();  // one paint request covers every text until then
  }
}

void StatusField::Flush() {
  if (!pending_) return;
  pending_ = false;
  setText(status_);
  // Like a read-only edit after a new text: the start of the text shows.
  setCursorPosition(0);
}

void StatusField::paintEvent(QPaintEvent* event) {
  Flush();
  QLineEdit::paintEvent(event);
}

}  // namespace pellwick::app
