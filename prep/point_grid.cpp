#include "prep/point_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kant {

namespace {

// Candidates ordered by distance, then by index: the same input always gives
// the same neighbours.
using Candidate = std::pair<double, int>;

}  // namespace

PointGrid::PointGrid(const std::vector<PlanePoint>& points, const std::vector<int>& members)
    : points_(points) {
  if (members.empty()) {
    cellStart_.assign(2, 0);
    return;
  }
  // The grid spans the members from the 1st to the 99th percentile on each
  // axis; the few beyond lie in the border cells. So a stray hole far off
  // the board does not make the cells so big that the board falls into one.
  std::vector<std::int64_t> xs, ys;
  for (int m : members) {
    xs.push_back(points[m].x);
    ys.push_back(points[m].y);
  }
  const std::size_t low = (xs.size() - 1) / 100;
  const std::size_t high = xs.size() - 1 - low;
  auto at = [](std::vector<std::int64_t>& v, std::size_t k) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
  };
  minX_ = at(xs, low);
  minY_ = at(ys, low);
  const std::int64_t maxX = at(xs, high);
  const std::int64_t maxY = at(ys, high);
  // About two members per cell; a line of points gets cells along its length.
  const double width = static_cast<double>(maxX - minX_) + 1.0;
  const double height = static_cast<double>(maxY - minY_) + 1.0;
  const double cells = std::max(1.0, static_cast<double>(members.size()) / 2.0);
  double side = std::sqrt(width * height / cells);
  side = std::max({side, width / cells, height / cells, 1.0});
  cell_ = static_cast<std::int64_t>(std::ceil(side));
  columns_ = static_cast<int>((maxX - minX_) / cell_) + 1;
  rows_ = static_cast<int>((maxY - minY_) / cell_) + 1;

  const std::size_t cellCount = static_cast<std::size_t>(columns_) * rows_;
  cellStart_.assign(cellCount + 1, 0);
  auto cellOf = [&](int m) {
    return static_cast<std::size_t>(CellY(points[m].y)) * columns_ + CellX(points[m].x);
  };
  for (int m : members) ++cellStart_[cellOf(m) + 1];
  for (std::size_t c = 0; c < cellCount; ++c) cellStart_[c + 1] += cellStart_[c];
  cellMembers_.assign(members.size(), 0);
  std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (int m : members) cellMembers_[fill[cellOf(m)]++] = m;
}

int PointGrid::CellX(std::int64_t x) const {
  return static_cast<int>(std::clamp<std::int64_t>((x - minX_) / cell_, 0, columns_ - 1));
}

int PointGrid::CellY(std::int64_t y) const {
  return static_cast<int>(std::clamp<std::int64_t>((y - minY_) / cell_, 0, rows_ - 1));
}

template <typename Visit>
bool PointGrid::VisitRing(int cx, int cy, int r, Visit&& visit) const {
  if (cx - r < 0 && cy - r < 0 && cx + r >= columns_ && cy + r >= rows_) return false;
  auto visitCell = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return;
    const std::size_t c = static_cast<std::size_t>(y) * columns_ + x;
    for (int i = cellStart_[c]; i < cellStart_[c + 1]; ++i) visit(cellMembers_[i]);
  };
  if (r == 0) {
    visitCell(cx, cy);
    return true;
  }
  for (int x = cx - r; x <= cx + r; ++x) {
    visitCell(x, cy - r);
    visitCell(x, cy + r);
  }
  for (int y = cy - r + 1; y <= cy + r - 1; ++y) {
    visitCell(cx - r, y);
    visitCell(cx + r, y);
  }
  return true;
}

double PointGrid::BeyondRing(int r) const {
  // A point of ring r + 1 or beyond lies at least r whole cells away along
  // one axis, also from a query outside the grid.
  const double d = static_cast<double>(r) * static_cast<double>(cell_);
  return d * d;
}

std::vector<int> PointGrid::Nearest(const PlanePoint& q, int k, int except) const {
  std::vector<Candidate> best;  // a max-heap of the k nearest so far
  if (k <= 0) return {};
  const int cx = CellX(q.x), cy = CellY(q.y);
  for (int r = 0;; ++r) {
    const bool inside = VisitRing(cx, cy, r, [&](int m) {
      if (m == except) return;
      const Candidate c{SquaredDistance(q, points_[m]), m};
      if (static_cast<int>(best.size()) < k) {
        best.push_back(c);
        std::push_heap(best.begin(), best.end());
      } else if (c < best.front()) {
        std::pop_heap(best.begin(), best.end());
        best.back() = c;
        std::push_heap(best.begin(), best.end());
      }
    });
    if (!inside) break;
    if (static_cast<int>(best.size()) == k && best.front().first <= BeyondRing(r)) break;
  }
  std::sort_heap(best.begin(), best.end());
  std::vector<int> out;
  out.reserve(best.size());
  for (const Candidate& c : best) out.push_back(c.second);
  return out;
}

int PointGrid::NearestWhere(const PlanePoint& q, const std::function<bool(int)>& take) const {
  Candidate best{-1, -1};
  const int cx = CellX(q.x), cy = CellY(q.y);
  for (int r = 0;; ++r) {
    const bool inside = VisitRing(cx, cy, r, [&](int m) {
      if (!take(m)) return;
      const Candidate c{SquaredDistance(q, points_[m]), m};
      if (best.second < 0 || c < best) best = c;
    });
    if (!inside) break;
    if (best.second >= 0 && best.first <= BeyondRing(r)) break;
  }
  return best.second;
}

}  // namespace kant
