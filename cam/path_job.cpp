/*
 * Turns a board's isolation and outline paths into the job's vector records. SlotPaths thins each
 * path with SimplifiedPath and rounds it to file units through ToFileUnits. InTravelOrder orders a
 * slot's paths, carrying the cutter's position from one slot to the next. AddRecords writes one
 * pen-up record and then pen-down records per path. PathsIntoJob sets `needed` and checks the
 * count against the store's capacity before it touches the job; then it clears the store and every
 * tool slot, writes the records from number 1, and links the slots in use to the tool table.
 */
#include "cam/path_job.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "cam/simplified_path.h"
#include "prep/open_path.h"
#include "settings/machine_limits.h"
#include "settings/tool_link.h"

namespace kant {

namespace {

// The store's record numbers, as wide as the job's count.
using RecordNumber = decltype(Job::count);

// Closed paths do not repeat their first point at the end here; AddRecords adds that return move
// itself.
struct FilePath {
  std::vector<PlanePoint> points;
  bool closed = true;
};

// A path in file units: first the points that the path passes within
// kPathToleranceMm of anyway left out, as long as it turns by at most
// mostTurn (radians) at them, then each point rounded, points that round to
// the one before left out (and a closed path's last point when it rounds to
// its first).
FilePath ToFileUnits(const Polygon& path, bool closed, double mmPerFileUnit, double mostTurn) {
  // The tolerance goes to SimplifiedPath in Clipper units, so simplifying happens before any
  // rounding to file units.
  std::vector<PlanePoint> fine;
  fine.reserve(path.size());
  for (const ClipperLib::IntPoint& q : path) fine.push_back(PlanePoint{q.X, q.Y});
  FilePath out;
  out.closed = closed;
  for (const PlanePoint& q :
       SimplifiedPath(fine, closed, static_cast<double>(ToUnits(kPathToleranceMm)), mostTurn)) {
    // Rounds to the nearest file unit: with mmPerFileUnit 0.025, a point at 1.013 mm is 40.52
    // units and becomes 41.
    const PlanePoint p{std::llround(ToMm(q.x) / mmPerFileUnit),
                       std::llround(ToMm(q.y) / mmPerFileUnit)};
    // Rounding can merge neighbours, and a repeated point would give a move of no length.
    if (!out.points.empty() && out.points.back().x == p.x && out.points.back().y == p.y) continue;
    out.points.push_back(p);
  }
  // A loop rather than one check, because several last points can round onto the first.
  while (closed && out.points.size() > 1 && out.points.back().x == out.points.front().x &&
         out.points.back().y == out.points.front().y) {
    out.points.pop_back();
  }
  return out;
}

// The paths of one slot in travel order from `from`: a short open path
// through their starts, each closed path begun at its point nearest to where
// the cutter comes from. Open pieces keep their direction.
std::vector<FilePath> InTravelOrder(std::vector<FilePath> paths, PlanePoint& from) {
  std::vector<PlanePoint> starts;
  // Paths from SlotPaths have at least two points, so front() exists; the order comes from the
  // starts before closed paths are rotated.
  for (const FilePath& p : paths) starts.push_back(p.points.front());
  std::vector<FilePath> ordered;
  for (int i : ShortOpenPath(starts, from)) {
    FilePath p = std::move(paths[static_cast<std::size_t>(i)]);
    // Only a closed path may begin anywhere; an open piece between tabs keeps its start and so its
    // direction.
    if (p.closed) {
      std::size_t best = 0;
      for (std::size_t k = 1; k < p.points.size(); ++k) {
        if (SquaredDistance(p.points[k], from) < SquaredDistance(p.points[best], from)) best = k;
      }
      std::rotate(p.points.begin(), p.points.begin() + static_cast<std::ptrdiff_t>(best),
                  p.points.end());
    }
    // A closed path ends back at its first point, because AddRecords closes it; an open one ends
    // at its last point, and the next nearest point is measured from there.
    from = p.closed ? p.points.front() : p.points.back();
    ordered.push_back(std::move(p));
  }
  return ordered;
}

void AddRecords(const std::vector<FilePath>& paths, std::uint8_t slot, std::vector<Vector>& out) {
  const auto point = [&](const PlanePoint& p, bool down) {
    std::uint8_t tool = slot & vector_bits::kSlotMask;
    if (down) tool |= vector_bits::kPenDown;
    out.push_back(Vector{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y), tool});
  };
  for (const FilePath& p : paths) {
    // A pen-up move to the start, then pen-down moves; a closed path of n points takes n + 1
    // records (a square: 5), an open one n.
    point(p.points.front(), false);
    for (std::size_t k = 1; k < p.points.size(); ++k) point(p.points[k], true);
    if (p.closed) point(p.points.front(), true);
  }
}

std::vector<FilePath> SlotPaths(const Polygons& paths, bool closed, double mmPerFileUnit,
                                double mostTurn) {
  std::vector<FilePath> out;
  for (const Polygon& path : paths) {
    FilePath p = ToFileUnits(path, closed, mmPerFileUnit, mostTurn);
    // A path that rounding shrank below two points would give no cutting move.
    if (p.points.size() >= 2) out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

MmExtent ExtentOf(const Polygons& polygons) {
  MmExtent e;
  for (const Polygon& p : polygons) {
    for (const ClipperLib::IntPoint& q : p) {
      const double x = ToMm(q.X), y = ToMm(q.Y);
      // The first point sets all four bounds; without points the extent stays all zero, with empty
      // true.
      if (e.empty) {
        e = MmExtent{x, y, x, y, false};
        continue;
      }
      e.minX = std::min(e.minX, x);
      e.minY = std::min(e.minY, y);
      e.maxX = std::max(e.maxX, x);
      e.maxY = std::max(e.maxY, y);
    }
  }
  return e;
}

void MirrorX(Polygons& paths, double minXmm, double maxXmm) {
  // Maps x to minX + maxX - x: with minX 0 and maxX 100 mm, x at 30 mm goes to 70 mm.
  const ClipperLib::cInt sum = ToUnits(minXmm) + ToUnits(maxXmm);
  for (Polygon& p : paths) {
    for (ClipperLib::IntPoint& q : p) q.X = sum - q.X;
    // Mirroring turns a counter-clockwise path clockwise; reversing it restores the direction.
    std::reverse(p.begin(), p.end());
  }
}

bool PathsIntoJob(const BoardPaths& paths, double mmPerFileUnit, const ToolTable& rows, Job& job,
                  JobVectors& vectors, std::int32_t& needed) {
  // A chord angle of 0 draws round corners as finely as their distance
  // needs: the tolerance alone bounds the pieces then.
  const double chord = std::fabs(paths.chordAngleDeg) * std::numbers::pi / 180.0;
  // With infinity the turn limit never stops a piece, so only the tolerance does.
  const double mostTurn = chord > 0.0 ? chord : std::numeric_limits<double>::infinity();
  // Passed by reference, so the outline is ordered from where the isolation ends.
  PlanePoint at{0, 0};
  const std::vector<FilePath> isolation =
      InTravelOrder(SlotPaths(paths.isolation, true, mmPerFileUnit, mostTurn), at);
  const std::vector<FilePath> outline =
      paths.outlineClosed
          ? InTravelOrder(SlotPaths(paths.outline, true, mmPerFileUnit, mostTurn), at)
          : SlotPaths(paths.outline, false, mmPerFileUnit, mostTurn);
  std::vector<Vector> records;
  AddRecords(isolation, kIsolationSlot, records);
  // Records are numbered from 1, so the outline's first number is one past the isolation's count.
  const std::size_t outlineFirst = records.size() + 1;
  AddRecords(outline, kOutlineSlot, records);
  // Set before the checks, so a caller can report it when the result is false.
  needed = static_cast<std::int32_t>(std::min<std::size_t>(
      records.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
  for (const Vector& v : records) {
    constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
    if (std::fabs(static_cast<double>(v.x)) >= kLimit ||
        std::fabs(static_cast<double>(v.y)) >= kLimit)
      return false;
  }
  // On false nothing in the job has been changed yet.
  if (records.size() > static_cast<std::size_t>(job.store.capacity())) return false;

  job.store.ClearVectorStore();
  // Every slot is reset, keeping only its spindle value; unused slots stay reset and unnamed.
  for (JobTool& slot : job.tools) {
    const std::int32_t spindle = slot.values.spindle;
    slot = JobTool{};
    slot.values = ToolValues{0.0, 1, kMinFeed, kMinFeed, 0.0, 0, spindle};
  }
  JobExtents e{0.0, 0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Vector& v = records[i];
    job.store.SetRecord(static_cast<RecordNumber>(i + 1), v);
    // The extents are in file units over every record, pen-up ones included.
    if (i == 0) e = JobExtents{double(v.x), double(v.y), double(v.x), double(v.y)};
    e.minX = std::min(e.minX, double(v.x));
    e.minY = std::min(e.minY, double(v.y));
    e.maxX = std::max(e.maxX, double(v.x));
    e.maxY = std::max(e.maxY, double(v.y));
  }
  const auto useSlot = [&](std::uint8_t n, std::size_t first) {
    JobTool& slot = job.tools[n];
    slot.name = " " + std::to_string(n);
    slot.firstIndex = static_cast<decltype(slot.firstIndex)>(first);
    slot.slotNumber = n;
    LinkJobTool(slot, rows);
  };
  if (!isolation.empty()) useSlot(kIsolationSlot, 1);
  if (!outline.empty()) useSlot(kOutlineSlot, outlineFirst);
  job.extents = e;
  job.count = static_cast<RecordNumber>(records.size());
  job.doneCount = 0;
  // An empty job gets the range 0..0.
  vectors.first = records.empty() ? 0 : 1;
  vectors.last = static_cast<std::int32_t>(records.size());
  return true;
}

}  // namespace kant
