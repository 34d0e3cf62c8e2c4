// The text screen: 80 x 25 cells, each a CP437 character byte and an
// attribute byte (low nibble foreground, high nibble background, as on a PC).
// Views draw into it through a Canvas, which clips to the view and translates
// its local coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tui/geometry.h"

namespace kant::tui {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Where the hardware cursor stands and how it looks.
struct CursorState {
  bool visible = false;
  int column = 0;
  int row = 0;
  bool block = false;  // block cursor (overwrite mode) instead of an underline
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // Cells outside the screen read as a blank and ignore writes.
  Cell At(int column, int row) const;
  void Set(int column, int row, Cell cell);
  std::uint8_t CharAt(int column, int row) const { return At(column, row).ch; }
  std::uint8_t AttrAt(int column, int row) const { return At(column, row).attr; }

  // The characters of a row as CP437 text (80 bytes), or a part of it.
  std::string RowText(int row) const;
  std::string Text(int column, int row, int width) const;

  void Fill(Cell cell);

  CursorState cursor;

 private:
  std::array<Cell, kColumns * kRows> cells_{};
};

// A drawing surface for one view: local coordinates, clipped to a screen area.
class Canvas {
 public:
  // origin: the screen position of local (0,0); clip: screen cells that may be written.
  Canvas(Screen& screen, Point origin, Rect clip);

  // A canvas for a part of this one (local rectangle), clipped further.
  Canvas Sub(const Rect& local) const;

  void Put(int x, int y, std::uint8_t ch, std::uint8_t attr);
  // Writes text from (x,y) on one row; returns the number of cells written.
  int Text(int x, int y, std::string_view text, std::uint8_t attr);
  // Writes text in which '~' toggles between the normal and the hot attribute
  // (the '~' themselves take no cell). Returns the cells written.
  int HotText(int x, int y, std::string_view text, std::uint8_t normal, std::uint8_t hot);
  // Fills a local rectangle with one character and attribute.
  void Fill(const Rect& local, std::uint8_t ch, std::uint8_t attr);
  // Sets the attribute of a cell, keeping its character (shadows).
  void SetAttr(int x, int y, std::uint8_t attr);
  // Reads a cell in local coordinates (a blank outside the screen).
  Cell At(int x, int y) const;

  Point Origin() const { return origin_; }
  Rect Clip() const { return clip_; }
  Screen& GetScreen() const { return *screen_; }

 private:
  Screen* screen_;
  Point origin_;
  Rect clip_;
};

// Box-drawing characters of code page 437 for single and double frames.
struct FrameChars {
  std::uint8_t topLeft, top, topRight, side, bottomLeft, bottomRight;
};
inline constexpr FrameChars kSingleFrame{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
inline constexpr FrameChars kDoubleFrame{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

// Draws a frame on the border of a local rectangle (interior untouched).
void DrawFrame(Canvas& canvas, const Rect& local, const FrameChars& chars, std::uint8_t attr);

// Darkens the cells a window of the given screen rectangle shades: two columns
// to the right (from one row below its top) and one row below (from two
// columns right of its left), as a PC toolkit draws window shadows. The
// characters stay; the attribute becomes 08h.
void DrawShadow(Screen& screen, const Rect& windowOnScreen, const Rect& clip);
void DrawShadow(Canvas& canvas, const Rect& local);

}  // namespace kant::tui
