// Points and rectangles of the text screen, in cells. A rectangle is given by
// its left column, top row, right column and bottom row, right and bottom
// exclusive, so an empty rectangle (0,0,0,0) covers no cell.
#pragma once

#include <algorithm>

namespace kant::tui {

struct Point {
  int x = 0;  // column
  int y = 0;  // row
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive
  int bottom = 0;  // exclusive

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  // The cells both rectangles cover (empty when they do not meet).
  Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
           std::min(bottom, o.bottom)};
    if (r.Empty()) return {};
    return r;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kant::tui
