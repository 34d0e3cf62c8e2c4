// The board outline's path: the outer contour of an outline Gerber (its
// edge drawn as strokes, or as a filled area) milled outside by the outline
// tool's radius, with holding tabs left uncut, spread along the contour.
// Its round corners are chords of the chord angle that never come nearer the
// board than the radius (cam/offset.h).
#pragma once

#include <cstdint>

#include "cam/polygons.h"

namespace kant {

struct OutlineSettings {
  double toolMm = 2.0;       // outline tool diameter
  std::int32_t tabs = 4;     // holding tabs, 0 none
  double tabWidthMm = 1.0;   // board material left standing at each tab
  double chordAngleDeg = 0;  // round corners' chords (cam/offset.h), 0: finest
};

struct OutlineResult {
  // The board's edge (closed, counter-clockwise): the middle of the drawn
  // edge lines, or the edge of a filled area.
  Polygon edge;
  // The cutter's paths: one closed path without tabs (the last point does not
  // repeat the first), else one open path between each two tabs. They run
  // clockwise round the board for climb milling with a clockwise-turning
  // spindle (the board on the cutter's right).
  Polygons paths;
  bool closed = true;  // false: one open piece per tab gap
  // Tabs were asked for but their gaps (tab width + tool) do not fit round
  // the contour: it is cut closed, without tabs.
  bool tabsLeftOut = false;
};

// False when the drawing holds no closed outer contour (edge lines that do
// not close, or nothing at all).
bool OutlinePaths(const Polygons& drawn, const OutlineSettings& s, OutlineResult& result);

// The length (mm) of a path, closed or open.
double PathLengthMm(const Polygon& path, bool closed);

}  // namespace kant
