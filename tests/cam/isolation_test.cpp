#include "cam/isolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "cam/offset.h"
#include "tests/cam/cam_shapes.h"

namespace kant {
namespace {

using test::EdgeDistanceMm;
using test::Hole;
using test::Inside;
using test::Rect;

// Every vertex and every chord's middle of `path` lies `distance` from the
// copper's edge (a chord of a round join stands up to about twice the arc
// tolerance inside the arc) and outside the copper.
void ExpectAtDistance(const Polygon& path, const Polygons& copper, double distance) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto& a = path[i];
    const auto& b = path[(i + 1) % path.size()];
    for (double t : {0.0, 0.5}) {
      const double x = ToMm(a.X) + t * (ToMm(b.X) - ToMm(a.X));
      const double y = ToMm(a.Y) + t * (ToMm(b.Y) - ToMm(a.Y));
      ASSERT_FALSE(Inside(x, y, copper)) << x << " " << y;
      const double d = EdgeDistanceMm(x, y, copper);
      ASSERT_GE(d, distance - kGapSlackMm - 2 * kArcToleranceMm - 1e-4) << x << " " << y;
      ASSERT_LE(d, distance + 1e-5) << x << " " << y;
    }
  }
}

TEST(IsolationTest, PassesFollowTheIslandAtTheirDistancesClockwise) {
  const Polygons copper{Rect(0, 0, 10, 5)};
  struct Case {
    double tool, overlap;
    int passes;
  };
  for (const Case& c : {Case{0.2, 0.5, 1}, Case{0.2, 0.5, 3}, Case{0.8, 0.25, 2}}) {
    const IsolationSettings s{c.tool, c.passes, c.overlap};
    const IsolationResult r = IsolationPaths(copper, s);
    EXPECT_EQ(r.islands, 1);
    EXPECT_TRUE(r.tooClose.empty());
    ASSERT_EQ(r.paths.size(), static_cast<std::size_t>(c.passes));
    for (int k = 1; k <= c.passes; ++k) {
      SCOPED_TRACE(k);
      const double expected = c.tool / 2 + (k - 1) * c.tool * (1 - c.overlap);
      EXPECT_DOUBLE_EQ(PassDistanceMm(s, k), expected);
      const Polygon& path = r.paths[static_cast<std::size_t>(k - 1)];
      // Clockwise round the island: the copper on the cutter's right.
      EXPECT_FALSE(ClipperLib::Orientation(path));
      ExpectAtDistance(path, copper, expected);
    }
  }
}

// Every point of every chord of `path` (sampled) lies outside the copper and
// between lo and hi mm from its edge.
void ExpectChordsBetween(const Polygon& path, const Polygons& copper, double lo, double hi) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto& a = path[i];
    const auto& b = path[(i + 1) % path.size()];
    for (double t : {0.0, 0.25, 0.5, 0.75}) {
      const double x = ToMm(a.X) + t * (ToMm(b.X) - ToMm(a.X));
      const double y = ToMm(a.Y) + t * (ToMm(b.Y) - ToMm(a.Y));
      ASSERT_FALSE(Inside(x, y, copper)) << x << " " << y;
      const double d = EdgeDistanceMm(x, y, copper);
      ASSERT_GE(d, lo - 1e-6) << x << " " << y;
      ASSERT_LE(d, hi + 1e-6) << x << " " << y;
    }
  }
}

TEST(IsolationTest, RoundCornersAreChordsOfTheChordAngleKeptOutsideTheDistance) {
  struct Case {
    double tool, chordAngle;
    int cornerChords;  // chords round each right-angled corner
  };
  // Tool 0.2: the chord angle as given up to 10.9 degrees, finer beyond it
  // (the straight stretches would stand more than 1 um further out); tool 0.8
  // (radius 0.4): up to 5.4 degrees. 0 is the finest.
  const Case cases[] = {{0.2, 5, 18}, {0.2, 10, 9}, {0.2, -10, 9}, {0.2, 20, 8},
                        {0.2, 0, 8},  {0.8, 5, 18}, {0.8, 10, 17}, {0.8, 60, 17}};
  // A rectangle, and a triangle whose corners turn by up to 153 degrees.
  const Polygon triangle{
      {ToUnits(20), ToUnits(0)}, {ToUnits(30), ToUnits(0)}, {ToUnits(25), ToUnits(2.5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    SCOPED_TRACE(c.chordAngle);
    const double distance = c.tool / 2 - kGapSlackMm;
    IsolationSettings s{c.tool, 1, 0.5, c.chordAngle};
    const IsolationResult rect = IsolationPaths(Polygons{Rect(0, 0, 10, 5)}, s);
    ASSERT_EQ(rect.paths.size(), 1u);
    EXPECT_EQ(rect.paths[0].size(), 4u * static_cast<std::size_t>(c.cornerChords + 1));
    ExpectChordsBetween(rect.paths[0], Polygons{Rect(0, 0, 10, 5)}, distance,
                        distance + kChordShiftMm);
    const IsolationResult sharp = IsolationPaths(Polygons{triangle}, s);
    ASSERT_EQ(sharp.paths.size(), 1u);
    ExpectChordsBetween(sharp.paths[0], Polygons{triangle}, distance, distance + kChordShiftMm);
  }
}

TEST(IsolationTest, HoleInAnIslandIsIsolatedCounterClockwise) {
  // A ring: 10 x 10 with a 4 x 4 hole.
  const Polygons copper{Rect(0, 0, 10, 10), Hole(3, 3, 7, 7)};
  const IsolationResult r = IsolationPaths(copper, IsolationSettings{0.4, 2, 0.5});
  EXPECT_EQ(r.islands, 1);
  ASSERT_EQ(r.paths.size(), 4u);
  int inside = 0;
  for (const Polygon& path : r.paths) {
    const bool inHole = Inside(5, 5, Polygons{path});
    if (inHole && ToMm(path[0].X) > 2.5 && ToMm(path[0].X) < 7.5) {
      ++inside;
      // Copper on the right inside a hole: counter-clockwise.
      EXPECT_TRUE(ClipperLib::Orientation(path));
    } else {
      EXPECT_FALSE(ClipperLib::Orientation(path));
    }
  }
  EXPECT_EQ(inside, 2);
  ExpectAtDistance(r.paths[0], copper, 0.2);
}

TEST(IsolationTest, IslandsCloserThanTheToolAreReportedAndNeverCut) {
  struct Case {
    Polygons copper;
    std::size_t places;
    double x, y;  // the first place
    std::size_t pass1Paths;
  };
  const Case cases[] = {
      // Gap 0.15 mm for a 0.2 mm tool, between x = 5 and 5.15.
      {{Rect(0, 0, 5, 5), Rect(5.15, 0, 10, 5)}, 1, 5.075, 2.5, 1},
      // Gap 0.25 mm: the tool passes.
      {{Rect(0, 0, 5, 5), Rect(5.25, 0, 10, 5)}, 0, 0, 0, 2},
      // Gap exactly the tool: it passes too.
      {{Rect(0, 0, 5, 5), Rect(5.2, 0, 10, 5)}, 0, 0, 0, 2},
      // A pad in a zone's cut-out, 0.1 mm from the cut-out's lower edge.
      {{Rect(0, 0, 20, 20), Hole(5, 5, 15, 15), Rect(8, 5.1, 12, 8)}, 1, 10, 5.05, 2},
      // Three in a row, both gaps too narrow.
      {{Rect(0, 0, 1, 1), Rect(1.1, 0, 2, 1), Rect(2.1, 0, 3, 1)}, 2, 1.05, 0.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.places);
    const IsolationResult r = IsolationPaths(c.copper, IsolationSettings{0.2, 1, 0.5});
    ASSERT_EQ(r.tooClose.size(), c.places);
    if (c.places > 0) {
      EXPECT_NEAR(r.tooClose[0].xMm, c.x, 0.01);
      EXPECT_NEAR(r.tooClose[0].yMm, c.y, 0.01);
    }
    EXPECT_EQ(r.paths.size(), c.pass1Paths);
    for (const Polygon& path : r.paths) {
      for (const auto& q : path) {
        ASSERT_GE(EdgeDistanceMm(ToMm(q.X), ToMm(q.Y), c.copper), 0.1 - kGapSlackMm - 1e-6);
        ASSERT_FALSE(Inside(ToMm(q.X), ToMm(q.Y), c.copper));
      }
    }
  }
}

TEST(IsolationTest, OverlappingCopperIsOneIsland) {
  // A track drawn over a pad, and a pad with a clear hole drawn separately.
  const Polygons copper{Rect(0, 0, 2, 2), Rect(1, 0.5, 8, 1.5), Rect(10, 0, 12, 2)};
  const IsolationResult r = IsolationPaths(copper, IsolationSettings{0.2, 1, 0.5});
  EXPECT_EQ(r.islands, 2);
  EXPECT_EQ(r.paths.size(), 2u);
  EXPECT_TRUE(r.tooClose.empty());
}

namespace property {

// The connected part (outer contour node) of `tree` that holds q: inside an
// outer contour and none of its holes; null when q lies in none.
const ClipperLib::PolyNode* PartHolding(const ClipperLib::PolyNode& node,
                                        const ClipperLib::IntPoint& q) {
  for (const ClipperLib::PolyNode* child : node.Childs) {
    if (ClipperLib::PointInPolygon(q, child->Contour) != 1) continue;
    if (!child->IsHole()) {
      bool inHole = false;
      for (const ClipperLib::PolyNode* hole : child->Childs) {
        if (ClipperLib::PointInPolygon(q, hole->Contour) != 0) {
          inHole = true;
          if (const ClipperLib::PolyNode* inner = PartHolding(*hole, q)) return inner;
        }
      }
      if (!inHole) return child;
    }
  }
  return nullptr;
}

// A point near a corner, 10 micrometres inside the outer contour.
ClipperLib::IntPoint PointInside(const Polygon& contour) {
  for (const ClipperLib::IntPoint& v : contour) {
    for (int dx : {-10000, 10000}) {
      for (int dy : {-10000, 10000}) {
        const ClipperLib::IntPoint q(v.X + dx, v.Y + dy);
        if (ClipperLib::PointInPolygon(q, contour) == 1) return q;
      }
    }
  }
  return contour.front();
}

}  // namespace property

// Random boards of pads: the milled area (every path widened by the tool's
// radius, at any chord angle) takes no copper (but the few micrometres of the
// slack), and every island lies in its own part of the
// copper foil left standing, unless the islands were reported too close.
TEST(IsolationTest, RandomBoardsMillNoCopperAndSeparateEveryIsland) {
  std::uint64_t seed = 12345;
  const auto next = [&seed](double lo, double hi) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
  };
  int separated = 0;
  for (int board = 0; board < 40; ++board) {
    SCOPED_TRACE(board);
    Polygons copper;
    for (int k = 0; k < 12; ++k) {
      const double x = next(0, 30), y = next(0, 30), w = next(0.3, 4), h = next(0.3, 4);
      copper.push_back(Rect(x, y, x + w, y + h));
    }
    const IsolationSettings s{next(0.1, 0.6), 1 + static_cast<int>(next(0, 3)), 0.3,
                              10.0 * (board % 4)};
    const IsolationResult r = IsolationPaths(copper, s);
    const Polygons merged = MergedCopper(copper);

    const Polygons milled =
        RoundOffset(r.paths, ClipperLib::etClosedLine, s.toolMm / 2, kArcToleranceMm);
    {
      const Polygons taken = Clipped(ClipperLib::ctIntersection, milled, merged);
      double area = 0.0;
      for (const Polygon& p : taken) area += ClipperLib::Area(p) / 1e12;
      // No deeper than the slack: the round joins' chords stay outside.
      double edge = 0.0;
      for (const Polygon& p : merged) {
        for (std::size_t i = 0; i < p.size(); ++i) {
          const auto& u = p[i];
          const auto& v = p[(i + 1) % p.size()];
          edge += std::hypot(ToMm(v.X - u.X), ToMm(v.Y - u.Y));
        }
      }
      EXPECT_LT(area, edge * kGapSlackMm);
    }
    if (!r.tooClose.empty()) continue;
    ClipperLib::PolyTree left;
    Clip(ClipperLib::ctDifference, {Rect(-5, -5, 40, 40)}, milled, left);
    std::vector<const ClipperLib::PolyNode*> parts;
    for (const Polygon& island : merged) {
      if (!ClipperLib::Orientation(island)) continue;  // a hole
      const ClipperLib::PolyNode* part = property::PartHolding(left, property::PointInside(island));
      ASSERT_NE(part, nullptr);
      for (const ClipperLib::PolyNode* other : parts) ASSERT_NE(other, part);
      parts.push_back(part);
    }
    EXPECT_EQ(static_cast<std::int32_t>(parts.size()), r.islands);
    ++separated;
  }
  EXPECT_GT(separated, 10);
}

}  // namespace
}  // namespace kant
