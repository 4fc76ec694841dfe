#include "app/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace pellwick::app {
namespace {

constexpr char kTemplateFontFamily[] = "Microsoft Sans Serif";
constexpr int kTemplateFontPoints = 8;

// units * base / divisor, rounded to the nearest integer (halves away from 0).
int Scale(int units, int base, int divisor) {
  const long long product = static_cast<long long>(units) * base;
  const long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

}  // namespace

QFont DialogFont() {
  QFont font;
  if (QFontDatabase::hasFamily(QString::fromLatin1(kTemplateFontFamily))) {
    font.setFamily(QString::fromLatin1(kTemplateFontFamily));
  } else {
    // Resolved by the platform's font configuration to its sans-serif face.
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
  }
  font.setPointSize(kTemplateFontPoints);
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseWidth_ = Scale(1, letters, 52);
  baseHeight_ = metrics.height();
  if (baseWidth_ < 1) baseWidth_ = 1;
  if (baseHeight_ < 1) baseHeight_ = 1;
}

int DialogUnits::X(int units) const { return Scale(units, baseWidth_, 4); }

int DialogUnits::Y(int units) const { return Scale(units, baseHeight_, 8); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  // Both edges are converted, so neighbouring controls never overlap or
  // leave a gap through rounding.
  const int left = X(x);
  const int top = Y(y);
  return QRect(left, top, X(x + width) - left, Y(y + height) - top);
}

QSize DialogUnits::Size(int width, int height) const { return QSize(X(width), Y(height)); }

}  // namespace pellwick::app
