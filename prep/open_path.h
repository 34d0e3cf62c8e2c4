// A short open path through points on a plane: the travel order of the hole
// order "Kürzester Weg". Built by the greedy edge heuristic on neighbour lists
// and improved by 2-opt and Or-opt moves on the same lists until no move
// shortens it. The same input always gives the same path.
#pragma once

#include <vector>

#include "prep/point_grid.h"

namespace kant {

// The indices of `points` in path order: a path that begins at `start` (which
// is not one of the points and stays first) and ends wherever it is shortest.
std::vector<int> ShortOpenPath(const std::vector<PlanePoint>& points, PlanePoint start);

// Length of the path from `start` through `points` in the given order.
double OpenPathLength(const std::vector<PlanePoint>& points, PlanePoint start,
                      const std::vector<int>& order);

}  // namespace kant
