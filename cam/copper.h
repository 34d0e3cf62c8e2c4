// The copper of a Gerber image as polygons: every flash, stroke and region
// made into its shape, dark ones added and clear ones taken away in file
// order, step-and-repeat blocks repeated. Arcs and round shapes become
// polylines that stay within kCopperTolerance of the true curve (their
// corners on it). The union and difference are Clipper's.
#pragma once

#include "cam/polygons.h"
#include "job/gerber_reader.h"

namespace kant {

// The largest distance of a polyline from the arc it stands for, mm.
inline constexpr double kCopperTolerance = 0.001;

// The dark copper of image, nanometres, Y up: outer contours counter-
// clockwise, holes clockwise.
Polygons CopperPolygons(const GerberImage& image);

// The shape an aperture flashes at the origin (with its hole).
Polygons ApertureShape(const GerberAperture& aperture);

}  // namespace kant
