/*
 * Stores the 80 x 25 cells row by row and lets views write them through canvases, which translate
 * local coordinates and drop writes outside their clip rectangle. Frames and shadows are drawn
 * through a canvas, so they are clipped like any other output.
 */
#include "platform/tui/screen.h"

namespace kant::tui {

Cell Screen::At(int column, int row) const {
  // A cell outside the screen reads as the default blank: a space on attribute 07h.
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return Cell{' ', 0x07};
  // Row-major order: cell (5,2) is index 2 x 80 + 5 = 165.
  return cells_[static_cast<std::size_t>(row * kColumns + column)];
}

void Screen::Set(int column, int row, Cell cell) {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
  cells_[static_cast<std::size_t>(row * kColumns + column)] = cell;
}

std::string Screen::RowText(int row) const { return Text(0, row, kColumns); }

std::string Screen::Text(int column, int row, int width) const {
  std::string text;
  for (int x = 0; x < width; ++x) text.push_back(static_cast<char>(At(column + x, row).ch));
  return text;
}

void Screen::Fill(Cell cell) { cells_.fill(cell); }

// The clip is cut to the screen bounds.
Canvas::Canvas(Screen& screen, Point origin, Rect clip)
    : screen_(&screen),
      origin_(origin),
      clip_(clip.Intersect(Rect{0, 0, Screen::kColumns, Screen::kRows})) {}

Canvas Canvas::Sub(const Rect& local) const {
  const Rect onScreen = local.Moved(origin_.x, origin_.y);
  // The sub-canvas clip is the intersection with this canvas's clip, so a part never draws outside
  // its parent.
  return Canvas(*screen_, Point{onScreen.left, onScreen.top}, clip_.Intersect(onScreen));
}

void Canvas::Put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  const Point p{origin_.x + x, origin_.y + y};
  if (!clip_.Contains(p)) return;
  screen_->Set(p.x, p.y, Cell{ch, attr});
}

int Canvas::Text(int x, int y, std::string_view text, std::uint8_t attr) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    Put(x + static_cast<int>(k), y, static_cast<std::uint8_t>(text[k]), attr);
  }
  // Returns the text's length whether or not clipping dropped cells.
  return static_cast<int>(text.size());
}

// "~O~K" draws O in the hot attribute and K in the normal one, and returns 2.
int Canvas::HotText(int x, int y, std::string_view text, std::uint8_t normal, std::uint8_t hot) {
  bool inHot = false;
  int n = 0;
  for (char c : text) {
    if (c == '~') {
      inHot = !inHot;
      continue;
    }
    Put(x + n, y, static_cast<std::uint8_t>(c), inHot ? hot : normal);
    ++n;
  }
  return n;
}

void Canvas::Fill(const Rect& local, std::uint8_t ch, std::uint8_t attr) {
  for (int y = local.top; y < local.bottom; ++y) {
    for (int x = local.left; x < local.right; ++x) Put(x, y, ch, attr);
  }
}

void Canvas::SetAttr(int x, int y, std::uint8_t attr) {
  const Point p{origin_.x + x, origin_.y + y};
  if (!clip_.Contains(p)) return;
  Cell c = screen_->At(p.x, p.y);
  c.attr = attr;
  screen_->Set(p.x, p.y, c);
}

Cell Canvas::At(int x, int y) const { return screen_->At(origin_.x + x, origin_.y + y); }

void DrawFrame(Canvas& canvas, const Rect& r, const FrameChars& f, std::uint8_t attr) {
  if (r.Empty()) return;
  // The last column and row inside the exclusive rectangle; the corners are drawn after the edges
  // and take those cells.
  const int right = r.right - 1;
  const int bottom = r.bottom - 1;
  for (int x = r.left + 1; x < right; ++x) {
    canvas.Put(x, r.top, f.top, attr);
    canvas.Put(x, bottom, f.top, attr);
  }
  for (int y = r.top + 1; y < bottom; ++y) {
    canvas.Put(r.left, y, f.side, attr);
    canvas.Put(right, y, f.side, attr);
  }
  canvas.Put(r.left, r.top, f.topLeft, attr);
  canvas.Put(right, r.top, f.topRight, attr);
  canvas.Put(r.left, bottom, f.bottomLeft, attr);
  canvas.Put(right, bottom, f.bottomRight, attr);
}

namespace {
constexpr std::uint8_t kShadowAttr = 0x08;
}

void DrawShadow(Canvas& canvas, const Rect& r) {
  if (r.Empty()) return;
  // Window {10,5,20,10} shades columns 20 and 21 on rows 6 to 10, and row 10 from column 12 to 19.
  for (int y = r.top + 1; y <= r.bottom; ++y) {
    canvas.SetAttr(r.right, y, kShadowAttr);
    canvas.SetAttr(r.right + 1, y, kShadowAttr);
  }
  for (int x = r.left + 2; x < r.right; ++x) canvas.SetAttr(x, r.bottom, kShadowAttr);
}

void DrawShadow(Screen& screen, const Rect& windowOnScreen, const Rect& clip) {
  // Origin (0,0) makes canvas coordinates screen coordinates.
  Canvas canvas(screen, Point{0, 0}, clip);
  DrawShadow(canvas, windowOnScreen);
}

}  // namespace kant::tui
