// Polygons of the CAM layer: Clipper's integer paths, in nanometres. Gerber
// images become copper as such polygons, and isolation and outline paths are
// made from them by Clipper's union, difference and offset.
//
// Orientation follows Clipper's results: an outer contour runs counter-
// clockwise (positive area, Y up), a hole clockwise.
#pragma once

#include <cmath>
#include <polyclipping/clipper.hpp>

namespace kant {

using Polygon = ClipperLib::Path;
using Polygons = ClipperLib::Paths;

// Clipper units per millimetre: one unit is a nanometre, fine enough that no
// rounding shows at the machine's step and coarse enough that a board of a
// metre stays far inside Clipper's integer range.
inline constexpr double kUnitsPerMm = 1e6;

inline ClipperLib::cInt ToUnits(double mm) {
  return static_cast<ClipperLib::cInt>(std::llround(mm * kUnitsPerMm));
}
inline double ToMm(ClipperLib::cInt units) { return static_cast<double>(units) / kUnitsPerMm; }

// Clipper's operation `type` (union, difference, intersection, exclusive or)
// of closed subject and clip polygons, both filled by the non-zero rule, into
// Polygons or a ClipperLib::PolyTree of outer contours and their holes.
template <class Out>
void Clip(ClipperLib::ClipType type, const Polygons& subject, const Polygons& clip, Out& out) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(subject, ClipperLib::ptSubject, true);
  clipper.AddPaths(clip, ClipperLib::ptClip, true);
  clipper.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
}

inline Polygons Clipped(ClipperLib::ClipType type, const Polygons& subject,
                        const Polygons& clip = {}) {
  Polygons out;
  Clip(type, subject, clip, out);
  return out;
}

// Closed polygons (etClosedPolygon) or lines (etClosedLine, etOpenRound)
// offset by mm with round joins drawn as chords that sag at most sagMm inside
// their arcs, into Polygons or a ClipperLib::PolyTree.
template <class Out>
void RoundOffset(const Polygons& paths, ClipperLib::EndType end, double mm, double sagMm,
                 Out& out) {
  ClipperLib::ClipperOffset offset(2.0, static_cast<double>(ToUnits(sagMm)));
  offset.AddPaths(paths, ClipperLib::jtRound, end);
  offset.Execute(out, static_cast<double>(ToUnits(mm)));
}

inline Polygons RoundOffset(const Polygons& paths, ClipperLib::EndType end, double mm,
                            double sagMm) {
  Polygons out;
  RoundOffset(paths, end, mm, sagMm, out);
  return out;
}

}  // namespace kant
