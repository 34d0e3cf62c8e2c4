#include "cam/isolation.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kant
