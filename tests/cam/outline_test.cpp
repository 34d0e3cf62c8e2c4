#include "cam/outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cam/isolation.h"
#include "cam/offset.h"
#include "tests/cam/cam_shapes.h"

namespace kant {
namespace {

using test::EdgeDistanceMm;
using test::Rect;

// The edge rectangle 0..50 x 0..30 drawn as lines of the given width: the
// band round the middle line, round outside, sharp inside.
Polygons DrawnEdge(double width) {
  Polygons band = RoundOffset({Rect(0, 0, 50, 30)}, ClipperLib::etClosedPolygon, width / 2, 0.001);
  Polygon hole = Rect(width / 2, width / 2, 50 - width / 2, 30 - width / 2);
  std::reverse(hole.begin(), hole.end());
  band.push_back(hole);
  return band;
}

void ExpectOnToolCircle(const Polygons& paths, double radius) {
  const Polygons edge{Rect(0, 0, 50, 30)};
  for (const Polygon& path : paths) {
    for (const auto& q : path) {
      const double d = EdgeDistanceMm(ToMm(q.X), ToMm(q.Y), edge);
      ASSERT_NEAR(d, radius, 0.02) << ToMm(q.X) << " " << ToMm(q.Y);
      ASSERT_FALSE(test::Inside(ToMm(q.X), ToMm(q.Y), edge));
    }
  }
}

TEST(OutlineTest, DrawnOrFilledEdgeIsCutOutsideByTheToolRadiusClockwise) {
  for (const Polygons& drawn : {DrawnEdge(0.15), DrawnEdge(0.05), Polygons{Rect(0, 0, 50, 30)}}) {
    OutlineResult r;
    ASSERT_TRUE(OutlinePaths(drawn, OutlineSettings{2.0, 0, 1.0}, r));
    ASSERT_EQ(r.paths.size(), 1u);
    EXPECT_TRUE(r.closed);
    EXPECT_FALSE(ClipperLib::Orientation(r.paths[0]));
    ExpectOnToolCircle(r.paths, 1.0);
    EXPECT_NEAR(PathLengthMm(r.paths[0], true), 160.0 + 2 * std::numbers::pi * 1.0, 0.05);
    EXPECT_NEAR(std::fabs(ClipperLib::Area(r.edge)) / 1e12, 1500.0, 0.5);
  }
}

TEST(OutlineTest, RoundCornersAreChordsThatNeverComeNearerThanTheToolRadius) {
  const Polygons board{Rect(0, 0, 50, 30)};
  for (double angle : {0.0, 2.0, 10.0, 45.0}) {
    SCOPED_TRACE(angle);
    OutlineResult r;
    ASSERT_TRUE(OutlinePaths(board, OutlineSettings{2.0, 0, 1.0, angle}, r));
    ASSERT_EQ(r.paths.size(), 1u);
    const Polygon& path = r.paths[0];
    for (std::size_t i = 0; i < path.size(); ++i) {
      const auto& a = path[i];
      const auto& b = path[(i + 1) % path.size()];
      for (double t : {0.0, 0.25, 0.5, 0.75}) {
        const double x = ToMm(a.X) + t * ToMm(b.X - a.X), y = ToMm(a.Y) + t * ToMm(b.Y - a.Y);
        const double d = EdgeDistanceMm(x, y, board);
        ASSERT_GE(d, 1.0 - 1e-6) << x << " " << y;
        ASSERT_LE(d, 1.0 + kChordShiftMm + 1e-6) << x << " " << y;
      }
    }
    // Four corners of a quarter turn each, in steps of the chord angle (2
    // degrees) or of what keeps the straights within the shift (3.4 degrees
    // at 1 mm).
    EXPECT_EQ(path.size(), 4u * (angle == 2.0 ? 46u : 27u));
  }
}

TEST(OutlineTest, TabsLeaveGapsOfTabWidthPlusToolSpreadAlongTheContour) {
  struct Case {
    std::int32_t tabs;
    double width;
  };
  for (const Case& c : {Case{1, 1.0}, Case{4, 1.5}, Case{7, 0.5}}) {
    SCOPED_TRACE(c.tabs);
    OutlineResult r;
    ASSERT_TRUE(OutlinePaths(DrawnEdge(0.1), OutlineSettings{2.0, c.tabs, c.width}, r));
    EXPECT_FALSE(r.closed);
    EXPECT_FALSE(r.tabsLeftOut);
    ASSERT_EQ(r.paths.size(), static_cast<std::size_t>(c.tabs));
    ExpectOnToolCircle(r.paths, 1.0);
    const double total = 160.0 + 2 * std::numbers::pi;
    const double gap = c.width + 2.0;
    for (std::size_t i = 0; i < r.paths.size(); ++i) {
      const Polygon& piece = r.paths[i];
      EXPECT_NEAR(PathLengthMm(piece, false), total / c.tabs - gap, 0.05);
      const auto& end = piece.back();
      const auto& next = r.paths[(i + 1) % r.paths.size()].front();
      // Straight across the gap, or a little shorter where it rounds a corner.
      const double across = std::hypot(ToMm(next.X - end.X), ToMm(next.Y - end.Y));
      EXPECT_LE(across, gap + 1e-3);
      EXPECT_GE(across, gap * 0.7);
    }
  }
}

TEST(OutlineTest, TabsThatDoNotFitRoundTheContourAreLeftOutAndSaidSo) {
  // The path round the 50 x 30 board is 166.3 mm long; each tab's gap takes
  // its width and the tool's 2 mm.
  struct Case {
    std::int32_t tabs;
    double width;
    bool leftOut;
  };
  for (const Case& c : {Case{0, 1.0, false}, Case{56, 1.0, true}, Case{55, 1.0, false},
                        Case{1, 170.0, true}, Case{4, 39.0, false}}) {
    SCOPED_TRACE(c.tabs);
    OutlineResult r;
    ASSERT_TRUE(OutlinePaths(DrawnEdge(0.1), OutlineSettings{2.0, c.tabs, c.width}, r));
    EXPECT_EQ(r.tabsLeftOut, c.leftOut);
    EXPECT_EQ(r.closed, c.tabs == 0 || c.leftOut);
    EXPECT_EQ(r.paths.size(), r.closed ? 1u : static_cast<std::size_t>(c.tabs));
  }
}

TEST(OutlineTest, EdgeLinesThatDoNotCloseOrNothingAreRefused) {
  // Three sides of the rectangle drawn, the fourth missing.
  const Polygons open{Rect(-0.05, -0.05, 50.05, 0.05), Rect(49.95, -0.05, 50.05, 30.05),
                      Rect(-0.05, 29.95, 50.05, 30.05)};
  OutlineResult r;
  EXPECT_FALSE(OutlinePaths(open, OutlineSettings{}, r));
  EXPECT_FALSE(OutlinePaths(Polygons{}, OutlineSettings{}, r));
}

}  // namespace
}  // namespace kant
