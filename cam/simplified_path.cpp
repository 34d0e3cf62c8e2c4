#include "cam/simplified_path.h"

#include <cstddef>

namespace kant {

namespace {

// The squared distance of p from the straight piece a-b (from a when the
// piece has no length).
double SquaredDistanceToPiece(const PlanePoint& p, const PlanePoint& a, const PlanePoint& b) {
  const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
  const double px = static_cast<double>(p.x - a.x), py = static_cast<double>(p.y - a.y);
  const double length2 = dx * dx + dy * dy;
  if (length2 == 0.0) return px * px + py * py;
  const double t = (px * dx + py * dy) / length2;
  if (t <= 0.0) return px * px + py * py;
  if (t >= 1.0) return SquaredDistance(p, b);
  const double cross = px * dy - py * dx;
  return cross * cross / length2;
}

// The points of a path, a closed one going round once more to its first.
class PathPoints {
 public:
  PathPoints(const std::vector<PlanePoint>& path, bool closed)
      : path_(path), last_(closed ? path.size() : path.size() - 1) {}

  const PlanePoint& operator[](std::size_t k) const { return path_[k % path_.size()]; }
  std::size_t last() const { return last_; }

  // Whether the straight piece from point `from` to point `to` passes all
  // the points between them within the squared tolerance.
  bool Spans(std::size_t from, std::size_t to, double tolerance2) const {
    for (std::size_t k = from + 1; k < to; ++k) {
      if (SquaredDistanceToPiece((*this)[k], (*this)[from], (*this)[to]) > tolerance2) return false;
    }
    return true;
  }

 private:
  const std::vector<PlanePoint>& path_;
  std::size_t last_;
};

}  // namespace

std::vector<PlanePoint> SimplifiedPath(const std::vector<PlanePoint>& path, bool closed,
                                       double tolerance) {
  if (path.size() < 3) return path;
  const PathPoints points(path, closed);
  const double tolerance2 = tolerance * tolerance;
  std::vector<PlanePoint> out{path.front()};
  // Each piece reaches as far along the path as it can: its end is found by
  // doubling the reach while the piece spans the points on the way, then
  // halving the interval between the last reach that did and the first that
  // did not.
  std::size_t from = 0;
  while (from < points.last()) {
    std::size_t good = from + 1, bad = points.last() + 1;
    for (std::size_t reach = 2; from + reach <= points.last(); reach *= 2) {
      if (!points.Spans(from, from + reach, tolerance2)) {
        bad = from + reach;
        break;
      }
      good = from + reach;
    }
    if (bad > points.last() && good < points.last()) {
      if (points.Spans(from, points.last(), tolerance2)) {
        good = points.last();
      } else {
        bad = points.last();
      }
    }
    while (bad - good > 1) {
      const std::size_t middle = good + (bad - good) / 2;
      if (points.Spans(from, middle, tolerance2)) {
        good = middle;
      } else {
        bad = middle;
      }
    }
    from = good;
    if (from < path.size()) out.push_back(points[from]);
  }
  return out;
}

}  // namespace kant
