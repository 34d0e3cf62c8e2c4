// A two-layer board written as KiCad 8 writes its Gerbers, made the same
// every time: the isolation benchmark's input, since no public board of
// that size and kind is at hand.
//
// The board (100 x 80 mm by default) holds a grid of SOIC-16 footprints on
// the front (rounded-rectangle pads), buses of tracks from each footprint to
// the one above, vias beside and under every footprint with tracks between
// them on the back, and a ground zone on each layer: the board less a
// clearance round every other net's copper, joined to the ground pads by
// thermal spokes and to the ground vias solidly, thin parts and islands
// removed, written as a region with its cut-outs joined to the outside by
// zero-width cuts, as KiCad does. The outline (Edge_Cuts) is a rectangle with
// rounded corners drawn as lines and arcs.
#pragma once

#include <string>

namespace kant {

struct GerberBoardLayout {
  double widthMm = 100.0;
  double heightMm = 80.0;
  int columns = 8;  // footprints across
  int rows = 8;     // footprints up
};

struct GerberBoard {
  std::string front;  // F_Cu
  std::string back;   // B_Cu
  std::string edge;   // Edge_Cuts
  int frontPads = 0;  // pads and via pads flashed on the front
  int backPads = 0;   // via pads flashed on the back
};

GerberBoard MakeGerberBoard(const GerberBoardLayout& layout);

}  // namespace kant
