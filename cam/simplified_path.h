// A path with the points left out that it passes close to anyway. Every
// point left out lies within the tolerance of the straight piece that
// replaces it, and so every point of that piece lies within the tolerance of
// the path it replaces (the path goes from the piece's start to its end
// inside the band of the tolerance round it): the simplified path never
// strays further than the tolerance from the original one, nor the original
// from it.
#pragma once

#include <vector>

#include "prep/point_grid.h"

namespace kant {

// The points of the path kept, in order: its first point, for an open path
// its last, and between them as few as the pieces reaching as far as they
// can along the path need. A piece leaves out points only where the path
// turns by at most mostTurn (radians, the sum of its turns at those points),
// so that an arc's chords span no more than that angle. A closed path's last
// point does not repeat its first. A path of fewer than three points is kept
// whole.
std::vector<PlanePoint> SimplifiedPath(const std::vector<PlanePoint>& path, bool closed,
                                       double tolerance, double mostTurn);

}  // namespace kant
