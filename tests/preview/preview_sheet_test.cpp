#include "preview/preview_sheet.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <string>
#include <vector>

namespace pellwick::preview {
namespace {

// A stick standing upright on its root: root, knee, top, and an arm to +x
// and +z from the top, so that both views show a figure.
Take UprightStick(int frames) {
  Take take;
  take.title = "stick.bvh";
  take.parents = {-1, 0, 1, 2};
  for (int f = 0; f < frames; ++f) {
    const double root = 10.0 * f;  // walks along x: every cell centres on its root
    take.frames.push_back(
        {f * 10 + 1, {{root, 0, 0}, {root, 5, 0}, {root, 10, 0}, {root + 3, 8, 3}}});
  }
  return take;
}

bool IsBackground(const QImage& image, int x, int y) {
  return (image.pixel(x, y) & 0xffffffu) == kBackground;
}

TEST(preview_sheet, sheet_has_its_size_and_a_figure_in_every_cell) {
  std::string png;
  std::string error;
  ASSERT_TRUE(DrawSheet(UprightStick(8), png, error)) << error;
  QImage image;
  ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                 static_cast<int>(png.size()), "PNG"));
  EXPECT_EQ(image.width(), kSheetWidth);
  EXPECT_EQ(image.height(), kSheetHeight);
  for (int view = 0; view < 2; ++view) {
    for (int column = 0; column < kColumns; ++column) {
      SCOPED_TRACE("view " + std::to_string(view) + ", column " + std::to_string(column));
      const int centre = column * kCellWidth + kCellWidth / 2;
      const int middle = kTitleHeight + view * kCellHeight + kCellHeight / 2;
      // The stick runs up the middle of the cell; beside it, and between
      // the figure and the cell's left edge, the sheet is empty.
      EXPECT_FALSE(IsBackground(image, centre, middle));
      EXPECT_TRUE(IsBackground(image, centre - kCellWidth / 4, middle));
      int figure = 0;
      for (int y = kTitleHeight + view * kCellHeight + 24;
           y < kTitleHeight + (view + 1) * kCellHeight - 16; ++y) {
        for (int x = column * kCellWidth + 4; x < (column + 1) * kCellWidth - 4; ++x) {
          if (!IsBackground(image, x, y)) ++figure;
        }
      }
      EXPECT_GT(figure, 100);
    }
  }
}

TEST(preview_sheet, frames_are_spread_evenly_with_both_ends) {
  struct Case {
    int frameCount;
    std::vector<int> frames;
  };
  const std::vector<Case> cases = {
      {0, {}},
      {1, {0}},
      {5, {0, 1, 2, 3, 4}},
      {8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {9, {0, 1, 2, 3, 5, 6, 7, 8}},
      {100, {0, 14, 28, 42, 57, 71, 85, 99}},
      {2751, {0, 393, 786, 1179, 1571, 1964, 2357, 2750}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EvenlySpacedFrames(c.frameCount), c.frames) << c.frameCount;
  }
}

TEST(preview_sheet, inconsistent_takes_fail_with_a_reason) {
  Take shortFrame = UprightStick(2);
  shortFrame.frames[1].points.pop_back();
  Take badParent = UprightStick(2);
  badParent.parents[2] = 7;
  struct Case {
    Take take;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {shortFrame, "has 3 points for 4 joints"},
      {badParent, "no valid parent"},
  };
  for (const Case& c : cases) {
    std::string png;
    std::string error;
    EXPECT_FALSE(DrawSheet(c.take, png, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(png.empty());
  }
}

}  // namespace
}  // namespace pellwick::preview
