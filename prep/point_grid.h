// Nearest-point search on a plane of whole-number points: a uniform grid of
// cells holding about two points each, searched in rings around the cell of
// the query. The path search uses it for its neighbour lists and for joining
// path pieces.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kant {

struct PlanePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// In floating point: the differences of 32-bit file coordinates are exact,
// their squares may exceed 64 bits.
inline double SquaredDistance(const PlanePoint& a, const PlanePoint& b) {
  const auto dx = static_cast<double>(a.x - b.x);
  const auto dy = static_cast<double>(a.y - b.y);
  return dx * dx + dy * dy;
}

class PointGrid {
 public:
  // A grid over the points of `members` (indices into `points`, which must
  // outlive the grid).
  PointGrid(const std::vector<PlanePoint>& points, const std::vector<int>& members);

  // The k members nearest to q, nearest first; equal distances by index. A
  // member at index `except` is left out.
  std::vector<int> Nearest(const PlanePoint& q, int k, int except = -1) const;

  // The nearest member for which `take` is true (equal distances by index),
  // or -1 when there is none.
  int NearestWhere(const PlanePoint& q, const std::function<bool(int)>& take) const;

 private:
  int CellX(std::int64_t x) const;
  int CellY(std::int64_t y) const;
  // Calls visit(member) for every member in the cells at ring r around cell (cx, cy);
  // false when the ring lies wholly outside the grid.
  template <typename Visit>
  bool VisitRing(int cx, int cy, int r, Visit&& visit) const;
  // The least distance, squared, from q to any cell of ring r + 1 and beyond.
  double BeyondRing(int r) const;

  const std::vector<PlanePoint>& points_;
  std::int64_t minX_ = 0, minY_ = 0, cell_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<int>
      cellStart_;  // members of cell c: cellMembers_[cellStart_[c] .. cellStart_[c + 1])
  std::vector<int> cellMembers_;
};

}  // namespace kant
