#include "preview/preview_sheet.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace pellwick::preview {
namespace {

constexpr double kMargin = 14.0;       // free space around a figure in its cell
constexpr double kLabelHeight = 20.0;  // the frame number line at the top of a cell

// Text painting needs a Qt application object. When the process has none
// of its own, one is made on the offscreen platform and kept for the rest
// of the process: Qt cannot start a second one after the first has gone.
// Qt's own chatter about the platform is not for the user of a
// command-line tool, so it is dropped while the object is made.
void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static char arg0[] = "pellwick-convert";
  static char arg1[] = "-platform";
  static char arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  static int argc = 3;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) qFatal("%s", qPrintable(message));
      });
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  qInstallMessageHandler(previous);
}

// Horizontal coordinate of a point in a view: x in the front view, z in the
// side view.
double Across(const Point& p, int view) { return view == 0 ? p.x : p.z; }

bool Finite(const Point& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

struct Layout {
  double scale = 1.0;
  double floor = 0.0;  // lowest y of all frames
};

// One scale for every cell: the widest reach from the root in either view
// and the tallest extent must fit.
Layout FitLayout(const Take& take) {
  double reach = 0.0;
  double low = INFINITY;
  double high = -INFINITY;
  for (const Frame& frame : take.frames) {
    if (frame.points.empty() || !Finite(frame.points[0])) continue;
    const Point& root = frame.points[0];
    for (const Point& p : frame.points) {
      if (!Finite(p)) continue;
      for (int view = 0; view < 2; ++view)
        reach = std::max(reach, std::fabs(Across(p, view) - Across(root, view)));
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
  }
  Layout layout;
  if (!(low <= high)) return layout;
  layout.floor = low;
  const double width = kCellWidth - 2.0 * kMargin;
  const double height = kCellHeight - kLabelHeight - 2.0 * kMargin;
  double scale = INFINITY;
  if (reach > 0.0) scale = std::min(scale, width / (2.0 * reach));
  if (high > low) scale = std::min(scale, height / (high - low));
  layout.scale = std::isfinite(scale) ? scale : 1.0;
  return layout;
}

void DrawCell(QPainter& painter, const Take& take, const Frame& frame, int column, int view,
              const Layout& layout) {
  const double left = column * kCellWidth;
  const double top = kTitleHeight + view * kCellHeight;
  const QRectF cell(left, top, kCellWidth, kCellHeight);

  painter.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1.0));
  painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
  const double ground = top + kCellHeight - kMargin;
  painter.drawLine(QPointF(left + kMargin * 0.5, ground),
                   QPointF(left + kCellWidth - kMargin * 0.5, ground));

  painter.setPen(QColor(0x40, 0x40, 0x40));
  const QRectF label(left + 6.0, top + 3.0, kCellWidth - 12.0, kLabelHeight);
  painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("frame %1").arg(frame.number));
  painter.setPen(QColor(0x90, 0x90, 0x90));
  painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                   view == 0 ? QStringLiteral("front") : QStringLiteral("side"));

  if (frame.points.empty() || !Finite(frame.points[0])) return;
  const double centre = left + kCellWidth / 2.0;
  const double rootAcross = Across(frame.points[0], view);
  auto place = [&](const Point& p) {
    return QPointF(centre + (Across(p, view) - rootAcross) * layout.scale,
                   ground - (p.y - layout.floor) * layout.scale);
  };

  painter.setClipRect(cell);
  painter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 2.0, Qt::SolidLine, Qt::RoundCap));
  for (std::size_t i = 0; i < frame.points.size(); ++i) {
    const int parent = take.parents[i];
    if (parent < 0 || !Finite(frame.points[i]) ||
        !Finite(frame.points[static_cast<std::size_t>(parent)]))
      continue;
    painter.drawLine(place(frame.points[static_cast<std::size_t>(parent)]), place(frame.points[i]));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
  for (const Point& p : frame.points) {
    if (Finite(p)) painter.drawEllipse(place(p), 2.0, 2.0);
  }
  painter.setBrush(QColor(0xc8, 0x28, 0x28));
  painter.drawEllipse(place(frame.points[0]), 3.5, 3.5);
  painter.setBrush(Qt::NoBrush);
  painter.setClipping(false);
}

}  // namespace

bool DrawSheet(const Take& take, std::string& png, std::string& error) {
  for (const Frame& frame : take.frames) {
    if (frame.points.size() != take.parents.size()) {
      error = "frame " + std::to_string(frame.number) + " has " +
              std::to_string(frame.points.size()) + " points for " +
              std::to_string(take.parents.size()) + " joints";
      return false;
    }
  }
  for (std::size_t i = 0; i < take.parents.size(); ++i) {
    if (take.parents[i] >= static_cast<int>(take.parents.size()) || take.parents[i] < -1) {
      error = "joint " + std::to_string(i) + " has no valid parent";
      return false;
    }
  }
  EnsureGuiApplication();
  QImage image(kSheetWidth, kSheetHeight, QImage::Format_RGB32);
  image.fill(QColor::fromRgb(kBackground));
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(QRectF(8.0, 0.0, kSheetWidth - 16.0, kTitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(take.title));
    const Layout layout = FitLayout(take);
    const int shown = std::min<int>(kColumns, static_cast<int>(take.frames.size()));
    for (int column = 0; column < shown; ++column) {
      for (int view = 0; view < 2; ++view) {
        DrawCell(painter, take, take.frames[static_cast<std::size_t>(column)], column, view,
                 layout);
      }
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    error = "the picture could not be encoded as PNG";
    return false;
  }
  png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

}  // namespace pellwick::preview
