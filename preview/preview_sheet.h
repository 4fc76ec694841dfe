// Preview sheet: a PNG contact sheet of a converted take, with stick figures
// of the skeleton at up to eight frames, a front view above a side view, and
// the frame numbers.
//
// Plain C++ interface; the implementation paints with Qt (QPainter on a
// QImage) and needs no display: when the process has no Qt application
// object, one is made for the call on the offscreen platform.
//
// Views (y is up): the front view looks along the z axis (x to the right),
// the side view along the x axis (z to the right). Every figure is centred
// horizontally on its root in its cell, stands on the lowest point of all
// drawn frames, and all cells share one scale, so the figures can be
// compared with each other.
#pragma once

#include <string>
#include <vector>

namespace pellwick::preview {

inline constexpr int kColumns = 8;  // frames per sheet
inline constexpr int kCellWidth = 180;
inline constexpr int kCellHeight = 240;
inline constexpr int kTitleHeight = 30;
inline constexpr int kSheetWidth = kColumns * kCellWidth;            // 1440
inline constexpr int kSheetHeight = kTitleHeight + 2 * kCellHeight;  // 510
inline constexpr unsigned kBackground = 0xffffffu;                   // RGB of the empty sheet

struct Point {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

struct Frame {
  int number = 0;             // shown as "frame N"
  std::vector<Point> points;  // one per entry of Take::parents
};

struct Take {
  std::string title;          // first line of the sheet, e.g. the file name
  std::vector<int> parents;   // per point: index of the point it connects to; -1 for the root
  std::vector<Frame> frames;  // up to kColumns, drawn left to right
};

// The 0-based indices of `count` frames evenly spread over frameCount
// frames, the first and the last included; every frame when there are no
// more than count.
inline std::vector<int> EvenlySpacedFrames(int frameCount, int count = kColumns) {
  std::vector<int> frames;
  if (frameCount <= 0 || count <= 0) return frames;
  if (frameCount <= count) {
    for (int i = 0; i < frameCount; ++i) frames.push_back(i);
    return frames;
  }
  if (count == 1) return {0};
  for (int i = 0; i < count; ++i) {
    // Rounded to the nearest frame, in integers so that the ends are exact.
    const long long spread = static_cast<long long>(i) * (frameCount - 1);
    frames.push_back(static_cast<int>((2 * spread + (count - 1)) / (2LL * (count - 1))));
  }
  return frames;
}

// Draws take on a kSheetWidth x kSheetHeight image and sets png to the bytes
// of its PNG file; writing them is the caller's (as a new file, like the BVH
// file). False with error set when the take is inconsistent (a point count
// that differs from parents, a parent index out of range) or the image
// cannot be encoded.
bool DrawSheet(const Take& take, std::string& png, std::string& error);

}  // namespace pellwick::preview
