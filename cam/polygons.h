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

}  // namespace kant
