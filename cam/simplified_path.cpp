#include "cam/simplified_path.h"

#include <cmath>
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
  // the points between them within the squared tolerance, and the path
  // turns by at most mostTurn (radians) at those points.
  bool Spans(std::size_t from, std::size_t to, double tolerance2, double mostTurn) const {
    double turn = 0.0;
    for (std::size_t k = from + 1; k < to; ++k) {
      if (SquaredDistanceToPiece((*this)[k], (*this)[from], (*this)[to]) > tolerance2) return false;
      turn += Turn(k);
      if (turn > mostTurn) return false;
    }
    return true;
  }

 private:
  // The angle (radians, 0 to pi) by which the path turns at point k.
  double Turn(std::size_t k) const {
    const PlanePoint& a = (*this)[k - 1];
    const PlanePoint& b = (*this)[k];
    const PlanePoint& c = (*this)[k + 1];
    const double ux = double(b.x - a.x), uy = double(b.y - a.y);
    const double vx = double(c.x - b.x), vy = double(c.y - b.y);
    return std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
  }

 public:
 private:
  const std::vector<PlanePoint>& path_;
  std::size_t last_;
};

}  // namespace

std::vector<PlanePoint> SimplifiedPath(const std::vector<PlanePoint>& path, bool closed,
                                       double tolerance, double mostTurn) {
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
      if (!points.Spans(from, from + reach, tolerance2, mostTurn)) {
        bad = from + reach;
        break;
      }
      good = from + reach;
    }
    if (bad > points.last() && good < points.last()) {
      if (points.Spans(from, points.last(), tolerance2, mostTurn)) {
        good = points.last();
      } else {
        bad = points.last();
      }
    }
    while (bad - good > 1) {
      const std::size_t middle = good + (bad - good) / 2;
      if (points.Spans(from, middle, tolerance2, mostTurn)) {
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
