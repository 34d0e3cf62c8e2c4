#include "cam/offset.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kant {

namespace {

// No join is drawn coarser than this, whatever the chord angle (Clipper's own
// coarsest round join is about 83 degrees).
constexpr double kCoarsestStep = 60.0 * std::numbers::pi / 180.0;

}  // namespace

double JoinChordStep(double mm, double chordAngleDeg) {
  double step = kCoarsestStep;
  if (mm > 0.0) step = std::min(step, 4.0 / 3.0 * std::acos(mm / (mm + kChordShiftMm)));
  const double angle = std::fabs(chordAngleDeg) * std::numbers::pi / 180.0;
  if (angle > 0.0) step = std::min(step, angle);
  return step;
}

Polygons OffsetOutside(const Polygons& polygons, double mm, double chordAngleDeg) {
  const double step = JoinChordStep(mm, chordAngleDeg);
  // An offset inwards (a tool narrower than the line it follows) has no
  // round joins on its outside to keep out.
  const double units = static_cast<double>(ToUnits(mm));
  const double radius = mm > 0.0 ? units / std::cos(0.75 * step) : units;
  // Clipper's arc tolerance is the sag of a chord over one step; it turns the
  // joins in steps of exactly that angle.
  const double sag = std::max(std::fabs(radius) * (1.0 - std::cos(step / 2.0)), 1e-3);
  ClipperLib::ClipperOffset offset(2.0, sag);
  offset.AddPaths(polygons, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  Polygons out;
  offset.Execute(out, radius);
  return out;
}

}  // namespace kant
