#include "cam/simplified_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace kant {
namespace {

using Path = std::vector<PlanePoint>;

constexpr double kAnyTurn = std::numeric_limits<double>::infinity();

double DistanceToPiece(const PlanePoint& p, const PlanePoint& a, const PlanePoint& b) {
  const double dx = double(b.x - a.x), dy = double(b.y - a.y);
  const double length2 = dx * dx + dy * dy;
  double t = length2 == 0.0 ? 0.0 : (double(p.x - a.x) * dx + double(p.y - a.y) * dy) / length2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(double(p.x) - (double(a.x) + t * dx), double(p.y) - (double(a.y) + t * dy));
}

// The distance of p from the path (closed: back to its first point).
double DistanceToPath(const PlanePoint& p, const Path& path, bool closed) {
  double best = std::sqrt(SquaredDistance(p, path.front()));
  const std::size_t pieces = closed ? path.size() : path.size() - 1;
  for (std::size_t k = 0; k < pieces; ++k) {
    best = std::min(best, DistanceToPiece(p, path[k], path[(k + 1) % path.size()]));
  }
  return best;
}

// The farthest either path strays from the other: the original's points from
// the simplified path, and points along the simplified path (every point of
// each piece at a step of half the tolerance) from the original.
double Stray(const Path& original, const Path& simplified, bool closed, double tolerance) {
  double most = 0.0;
  for (const PlanePoint& p : original) {
    most = std::max(most, DistanceToPath(p, simplified, closed));
  }
  const std::size_t pieces = closed ? simplified.size() : simplified.size() - 1;
  for (std::size_t k = 0; k < pieces; ++k) {
    const PlanePoint& a = simplified[k];
    const PlanePoint& b = simplified[(k + 1) % simplified.size()];
    const double length = std::sqrt(SquaredDistance(a, b));
    const int steps = static_cast<int>(length / (tolerance / 2.0)) + 1;
    for (int s = 0; s <= steps; ++s) {
      const double t = double(s) / steps;
      const PlanePoint q{std::llround(double(a.x) + t * double(b.x - a.x)),
                         std::llround(double(a.y) + t * double(b.y - a.y))};
      most = std::max(most, DistanceToPath(q, original, closed));
    }
  }
  return most;
}

TEST(SimplifiedPathTest, KeepsTheCornersAndLeavesOutWhatLiesOnTheWay) {
  struct Case {
    const char* what;
    Path path;
    bool closed;
    Path kept;
  };
  const Case cases[] = {
      {"points on a line", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, false, {{0, 0}, {30, 0}}},
      {"a wobble within the tolerance",
       {{0, 0}, {10, 2}, {20, -2}, {30, 0}},
       false,
       {{0, 0}, {30, 0}}},
      {"a corner beyond it",
       {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}},
       false,
       {{0, 0}, {20, 0}, {20, 20}}},
      {"a square with points along its sides",
       {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}, {0, 50}},
       true,
       {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
      {"a spike beyond the end, on the end's line",
       {{0, 0}, {50, 0}, {20, 0}},
       false,
       {{0, 0}, {50, 0}, {20, 0}}},
      {"two points", {{0, 0}, {1, 1}}, false, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    const Path kept = SimplifiedPath(c.path, c.closed, 3.0, kAnyTurn);
    ASSERT_EQ(kept.size(), c.kept.size()) << c.what;
    for (std::size_t k = 0; k < kept.size(); ++k) {
      EXPECT_EQ(kept[k].x, c.kept[k].x) << c.what << " point " << k;
      EXPECT_EQ(kept[k].y, c.kept[k].y) << c.what << " point " << k;
    }
  }
}

TEST(SimplifiedPathTest, NeverStraysFurtherThanTheTolerance) {
  // A circle of 1 mm in nanometres drawn within 5 nm, as the copper's arcs
  // come, and a random walk; both open and closed.
  Path circle;
  constexpr double kRadius = 1e6;
  for (int k = 0; k < 1000; ++k) {
    const double a = 2.0 * std::numbers::pi * k / 1000;
    circle.push_back(
        PlanePoint{std::llround(kRadius * std::cos(a)), std::llround(kRadius * std::sin(a))});
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<int> step(-3000, 3000);
  Path walk{{0, 0}};
  for (int k = 0; k < 1000; ++k) {
    walk.push_back(PlanePoint{walk.back().x + step(random) + 1000, walk.back().y + step(random)});
  }
  constexpr double kTolerance = 6350.0;
  for (const Path* path : {&circle, &walk}) {
    for (const bool closed : {true, false}) {
      const Path kept = SimplifiedPath(*path, closed, kTolerance, kAnyTurn);
      EXPECT_LT(kept.size(), path->size() / 4) << closed;
      EXPECT_LE(Stray(*path, kept, closed, kTolerance), kTolerance * 1.0001) << closed;
    }
  }
  // The circle's chords each span as much of it as the tolerance allows:
  // about pi / acos(1 - t / r) of them, not many more.
  const double fewest = std::numbers::pi / std::acos(1.0 - kTolerance / kRadius);
  EXPECT_LE(SimplifiedPath(circle, true, kTolerance, kAnyTurn).size(),
            static_cast<std::size_t>(fewest * 1.2));
}

TEST(SimplifiedPathTest, APieceSpansNoMoreTurnThanItMay) {
  // A circle in steps of one degree, a tolerance that never binds: each
  // piece leaves out the points where the path turns by 10 degrees at most,
  // so no chord spans more than 11 degrees of the circle.
  Path circle;
  for (int k = 0; k < 360; ++k) {
    const double a = std::numbers::pi * k / 180.0;
    circle.push_back(PlanePoint{std::llround(1e6 * std::cos(a)), std::llround(1e6 * std::sin(a))});
  }
  const Path kept = SimplifiedPath(circle, true, 1e9, 10.5 * std::numbers::pi / 180.0);
  EXPECT_LE(kept.size(), 36u);
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const PlanePoint& a = kept[k];
    const PlanePoint& b = kept[(k + 1) % kept.size()];
    const double span = std::acos((double(a.x) * double(b.x) + double(a.y) * double(b.y)) / 1e12);
    EXPECT_LE(span, 11.001 * std::numbers::pi / 180.0) << k;
  }
}

}  // namespace
}  // namespace kant
