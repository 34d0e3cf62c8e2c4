#include "cam/path_job.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cam/board_paths.h"
#include "tests/cam/cam_shapes.h"

namespace kant {
namespace {

using test::Rect;

constexpr double kMmPerUnit = 0.025;  // plotter units

Polygon Clockwise(Polygon p) {
  std::reverse(p.begin(), p.end());
  return p;
}

Job AllocatedJob(std::int64_t budget = kDefaultMemoryBudget) {
  Job job;
  EXPECT_TRUE(job.store.SizeVectorStore(budget));
  job.store.AllocateVectorStore();
  return job;
}

// The pen-up travel (file units) of the job's records in order.
double Travel(const Job& job) {
  double sum = 0.0;
  Vector at{};
  for (std::int32_t i = 1; i <= job.count; ++i) {
    const Vector& v = job.store.Record(static_cast<decltype(Job::count)>(i));
    if ((v.tool & vector_bits::kPenDown) == 0) sum += std::hypot(v.x - at.x, v.y - at.y);
    at = v;
  }
  return sum;
}

TEST(PathJobTest, PathsBecomeRecordsOfSlotOneAndTwo) {
  BoardPaths paths;
  paths.isolation = {Clockwise(Rect(1, 1, 2, 2)), Clockwise(Rect(3, 1, 4, 2))};
  paths.outline = {Polygon{{ToUnits(0), ToUnits(0)}, {ToUnits(5), ToUnits(0)}},
                   Polygon{{ToUnits(5), ToUnits(3)}, {ToUnits(0), ToUnits(3)}}};
  paths.outlineClosed = false;
  Job job = AllocatedJob();
  JobVectors vectors;
  ToolTable rows{};
  rows[2].name = "2";
  rows[2].values.depth = 1.7;
  std::int32_t needed = 0;
  ASSERT_TRUE(PathsIntoJob(paths, kMmPerUnit, rows, job, vectors, needed));
  // Two squares: a travel, four cuts back to the start; two open pieces: a
  // travel and one cut each.
  ASSERT_EQ(needed, 14);
  EXPECT_EQ(job.count, 14);
  EXPECT_EQ(vectors.first, 1);
  EXPECT_EQ(vectors.last, 14);
  for (std::int32_t i = 1; i <= 14; ++i) {
    const Vector& v = job.store.Record(static_cast<decltype(Job::count)>(i));
    const bool travel = i == 1 || i == 6 || i == 11 || i == 13;
    EXPECT_EQ((v.tool & vector_bits::kPenDown) == 0, travel) << i;
    EXPECT_EQ(v.tool & vector_bits::kSlotMask, i <= 10 ? 1 : 2) << i;
  }
  // Each square is closed, back at its start; the first starts at its corner
  // nearest the origin.
  EXPECT_EQ(job.store.Record(1).x, 40);
  EXPECT_EQ(job.store.Record(1).y, 40);
  EXPECT_EQ(job.store.Record(5).x, 40);
  EXPECT_EQ(job.store.Record(5).y, 40);
  EXPECT_EQ(job.store.Record(11).x, 0);
  EXPECT_EQ(job.store.Record(12).x, 200);
  EXPECT_EQ(job.tools[1].name, " 1");
  EXPECT_EQ(job.tools[1].firstIndex, 1);
  EXPECT_EQ(job.tools[2].firstIndex, 11);
  EXPECT_EQ(job.tools[2].tableRow, 2);
  EXPECT_DOUBLE_EQ(job.tools[2].values.depth, 1.7);
  EXPECT_EQ(job.tools[3].slotNumber, 0);
  EXPECT_DOUBLE_EQ(job.extents.minX, 0);
  EXPECT_DOUBLE_EQ(job.extents.maxX, 200);
  EXPECT_DOUBLE_EQ(job.extents.maxY, 120);
}

TEST(PathJobTest, PathsAreOrderedForShortTravel) {
  // Squares on a 10 x 10 grid given in a scattered order.
  BoardPaths paths;
  for (int i = 0; i < 100; ++i) {
    const int k = (i * 37) % 100;
    const double x = (k % 10) * 5.0, y = (k / 10) * 5.0;
    paths.isolation.push_back(Clockwise(Rect(x, y, x + 1, y + 1)));
  }
  Job job = AllocatedJob();
  JobVectors vectors;
  std::int32_t needed = 0;
  ASSERT_TRUE(PathsIntoJob(paths, kMmPerUnit, ToolTable{}, job, vectors, needed));
  EXPECT_EQ(needed, 500);
  // About one step of 5 mm (200 units) from each square to the next.
  EXPECT_LT(Travel(job), 110 * 200.0);
}

// A circle of the radius (mm) round (50, 50) in n points, every other one at
// radius - dent.
Polygon Circle(int n, double dent = 0.0, double radius = 40.0) {
  Polygon circle;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979 * i / n;
    const double r = i % 2 == 0 ? radius : radius - dent;
    circle.push_back({ToUnits(50 + r * std::cos(a)), ToUnits(50 + r * std::sin(a))});
  }
  return circle;
}

TEST(PathJobTest, PathsBeyondTheStoreAreRefusedWithTheRecordsTheyNeed) {
  BoardPaths paths;
  // A jagged circle: none of its points can be left out.
  paths.isolation = {Circle(5000, 0.5)};
  Job job = AllocatedJob(12000 + 13 * 4001);
  ASSERT_EQ(job.store.capacity(), 4000);
  job.count = 3;
  JobVectors vectors;
  std::int32_t needed = 0;
  EXPECT_FALSE(PathsIntoJob(paths, 0.0025, ToolTable{}, job, vectors, needed));
  EXPECT_EQ(needed, 5001);
  EXPECT_EQ(job.count, 3);
}

TEST(PathJobTest, PointsThePathPassesCloseToAnywayAreLeftOut) {
  // A circle drawn within a nanometre: without a chord angle its chords may
  // span as much of it as the path tolerance allows, and the records stay on
  // the circle within that tolerance and the rounding to file units.
  BoardPaths paths;
  paths.isolation = {Circle(20000)};
  Job job = AllocatedJob();
  JobVectors vectors;
  std::int32_t needed = 0;
  ASSERT_TRUE(PathsIntoJob(paths, kMmPerUnit, ToolTable{}, job, vectors, needed));
  const double chords = 3.14159265358979 / std::acos(1.0 - kPathToleranceMm / 40.0);
  EXPECT_LE(needed, chords * 1.2 + 2);
  const double rounding = kMmPerUnit * std::sqrt(0.5);
  for (std::int32_t i = 1; i <= job.count; ++i) {
    const Vector& v = job.store.Record(static_cast<decltype(Job::count)>(i));
    const double r = std::hypot(v.x * kMmPerUnit - 50.0, v.y * kMmPerUnit - 50.0);
    EXPECT_GE(r, 40.0 - kPathToleranceMm - rounding) << i;
    EXPECT_LE(r, 40.0 + rounding) << i;
  }
}

TEST(PathJobTest, RoundCornersKeepTheChordAngle) {
  // A small circle (0.3 mm): the tolerance alone would draw it in chords of
  // about 24 degrees, the chord angle of 10 degrees keeps at least 36.
  struct Case {
    double chordAngle;
    int fewest, most;
  };
  for (const Case c : {Case{0.0, 14, 20}, Case{10.0, 36, 40}, Case{-10.0, 36, 40}}) {
    BoardPaths paths;
    paths.isolation = {Circle(2000, 0.0, 0.3)};
    paths.chordAngleDeg = c.chordAngle;
    Job job = AllocatedJob();
    JobVectors vectors;
    std::int32_t needed = 0;
    ASSERT_TRUE(PathsIntoJob(paths, 0.001, ToolTable{}, job, vectors, needed));
    // A travel to the start, the chords and the last one back to it.
    EXPECT_GE(needed - 1, c.fewest) << c.chordAngle;
    EXPECT_LE(needed - 1, c.most) << c.chordAngle;
  }
}

TEST(PathJobTest, MirrorKeepsTheTurnAndTheExtent) {
  Polygons paths{Clockwise(Rect(1, 2, 3, 4))};
  MirrorX(paths, 0, 10);
  EXPECT_FALSE(ClipperLib::Orientation(paths[0]));
  const MmExtent e = ExtentOf(paths);
  EXPECT_DOUBLE_EQ(e.minX, 7);
  EXPECT_DOUBLE_EQ(e.maxX, 9);
  EXPECT_DOUBLE_EQ(e.minY, 2);
}

TEST(PathJobTest, BottomLayerIsMirroredAboutTheOutlineOrTheCopper) {
  // Two pads 0.1 mm apart near the board's left edge.
  const Polygons copper{Rect(10, 5, 12, 7), Rect(12.1, 5, 14, 7)};
  const Polygons outline{Rect(0, 0, 50, 30)};
  struct Case {
    const Polygons* outline;
    double axisSum;  // minX + maxX of what the mirror goes about
  };
  for (const Case& c : {Case{&outline, 50.0}, Case{nullptr, 24.0}}) {
    BoardSettings s;
    s.isolation = IsolationSettings{0.2, 1, 0.5};
    s.outline = OutlineSettings{2.0, 2, 1.0};
    const BoardResult top = MakeBoardPaths(copper, c.outline, s);
    s.bottom = true;
    const BoardResult bottom = MakeBoardPaths(copper, c.outline, s);
    ASSERT_EQ(top.tooClose.size(), 1u);
    ASSERT_EQ(bottom.tooClose.size(), 1u);
    EXPECT_NEAR(bottom.tooClose[0].xMm, c.axisSum - 12.05, 1e-6);
    ASSERT_EQ(bottom.paths.isolation.size(), 1u);
    const MmExtent a = ExtentOf(top.paths.isolation);
    const MmExtent b = ExtentOf(bottom.paths.isolation);
    EXPECT_NEAR(b.minX, c.axisSum - a.maxX, 1e-6);
    EXPECT_NEAR(b.maxX, c.axisSum - a.minX, 1e-6);
    // Still clockwise round the copper: climb milling on the turned board.
    EXPECT_FALSE(ClipperLib::Orientation(bottom.paths.isolation[0]));
    EXPECT_EQ(bottom.outlineGiven, c.outline != nullptr);
    if (c.outline != nullptr) {
      ASSERT_EQ(bottom.paths.outline.size(), 2u);
      EXPECT_FALSE(bottom.paths.outlineClosed);
      const MmExtent o = ExtentOf(bottom.paths.outline);
      EXPECT_NEAR(o.minX, -1.0, 0.01);
      EXPECT_NEAR(o.maxX, 51.0, 0.01);
    }
  }
}

}  // namespace
}  // namespace kant
