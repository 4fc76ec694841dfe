// Dialog units: the grid in which both dialogs place their controls.
//
// MainDialog and AboutDialog give every position and size in dialog units,
// which scale with the dialog font: one horizontal unit is a quarter of the font's average
// character width, one vertical unit an eighth of its character height.
// The average width is that of the 52 letters A-Z and a-z, rounded to the
// nearest pixel; the height is ascent plus descent. Converting a position
// or size rounds to the nearest pixel, so the same layout gives the same
// pixels for the same font.
//
// DialogFont is the font of both dialogs: "Microsoft Sans Serif" at
// 8 point where the family is installed, else the platform's default
// sans-serif family at 8 point.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace pellwick::app {

QFont DialogFont();

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  // Base units in pixels: average character width and character height.
  int BaseWidth() const { return baseWidth_; }
  int BaseHeight() const { return baseHeight_; }

  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int x, int y, int width, int height) const;
  QSize Size(int width, int height) const;

 private:
  int baseWidth_;
  int baseHeight_;
};

}  // namespace pellwick::app
