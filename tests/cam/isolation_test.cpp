#include "cam/isolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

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
        ASSERT_GE(EdgeDistanceMm(ToMm(q.X), ToMm(q.Y), c.copper),
                  0.1 - kGapSlackMm - kArcToleranceMm - 1e-5);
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
// radius) takes no copper (but the few micrometres of the slack and of the
// chords), and every island lies in its own part of the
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
    const IsolationSettings s{next(0.1, 0.6), 1 + static_cast<int>(next(0, 3)), 0.3};
    const IsolationResult r = IsolationPaths(copper, s);
    const Polygons merged = MergedCopper(copper);

    Polygons milled;
    ClipperLib::ClipperOffset widen(2.0, static_cast<double>(ToUnits(kArcToleranceMm)));
    widen.AddPaths(r.paths, ClipperLib::jtRound, ClipperLib::etClosedLine);
    widen.Execute(milled, static_cast<double>(ToUnits(s.toolMm / 2)));
    {
      ClipperLib::Clipper c;
      c.AddPaths(milled, ClipperLib::ptSubject, true);
      c.AddPaths(merged, ClipperLib::ptClip, true);
      Polygons taken;
      c.Execute(ClipperLib::ctIntersection, taken, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      double area = 0.0;
      for (const Polygon& p : taken) area += ClipperLib::Area(p) / 1e12;
      // No deeper than the slack and the sag of the round joins' chords.
      double edge = 0.0;
      for (const Polygon& p : merged) {
        for (std::size_t i = 0; i < p.size(); ++i) {
          const auto& u = p[i];
          const auto& v = p[(i + 1) % p.size()];
          edge += std::hypot(ToMm(v.X - u.X), ToMm(v.Y - u.Y));
        }
      }
      EXPECT_LT(area, edge * (kGapSlackMm + 2 * kArcToleranceMm));
    }
    if (!r.tooClose.empty()) continue;
    ClipperLib::PolyTree left;
    {
      ClipperLib::Clipper c;
      c.AddPath(Rect(-5, -5, 40, 40), ClipperLib::ptSubject, true);
      c.AddPaths(milled, ClipperLib::ptClip, true);
      c.Execute(ClipperLib::ctDifference, left, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    }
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
