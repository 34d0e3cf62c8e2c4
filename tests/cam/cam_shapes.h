// Hand-made copper and outline shapes for the path tests, in mm.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "cam/polygons.h"

namespace kant::test {

// A counter-clockwise rectangle.
inline Polygon Rect(double x0, double y0, double x1, double y1) {
  return {{ToUnits(x0), ToUnits(y0)},
          {ToUnits(x1), ToUnits(y0)},
          {ToUnits(x1), ToUnits(y1)},
          {ToUnits(x0), ToUnits(y1)}};
}

// The same clockwise: a hole.
inline Polygon Hole(double x0, double y0, double x1, double y1) {
  Polygon p = Rect(x0, y0, x1, y1);
  std::reverse(p.begin(), p.end());
  return p;
}

inline double SegmentDistanceMm(double px, double py, const ClipperLib::IntPoint& a,
                                const ClipperLib::IntPoint& b) {
  const double ax = ToMm(a.X), ay = ToMm(a.Y), bx = ToMm(b.X), by = ToMm(b.Y);
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Distance (mm) of a point from the nearest edge of any of the polygons.
inline double EdgeDistanceMm(double px, double py, const Polygons& polygons) {
  double best = std::numeric_limits<double>::infinity();
  for (const Polygon& p : polygons) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      best = std::min(best, SegmentDistanceMm(px, py, p[i], p[(i + 1) % p.size()]));
    }
  }
  return best;
}

// Whether a point lies inside the polygons (non-zero winding).
inline bool Inside(double px, double py, const Polygons& polygons) {
  const ClipperLib::IntPoint q(ToUnits(px), ToUnits(py));
  int winding = 0;
  for (const Polygon& p : polygons) {
    if (ClipperLib::PointInPolygon(q, p) != 0) winding += ClipperLib::Orientation(p) ? 1 : -1;
  }
  return winding != 0;
}

}  // namespace kant::test
