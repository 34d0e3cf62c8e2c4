// Isolation and outline paths into the job's records, as the plot reader
// makes them: a pen-up travel to each path's start, then pen-down points,
// closed paths back to their start. The isolation is milled with job tool
// slot 1, the outline with slot 2; the paths of each slot are ordered for
// short travel.
//
// The paths come with points far denser than the machine can follow: arcs of
// the copper drawn within a micrometre, round corners of the offsets in
// chords of a few degrees. A point that its path passes within
// kPathToleranceMm of anyway (a quarter of the machine's step of one mil) is
// left out (cam/simplified_path.h), as long as the path turns by no more than
// the chord angle between the points kept: round corners stay chords of the
// chord angle at most, and a board's isolation takes far fewer records.
#pragma once

#include <cstdint>

#include "cam/polygons.h"
#include "common/numbers.h"
#include "job/job.h"
#include "settings/tools.h"

namespace kant {

struct BoardPaths {
  Polygons isolation;  // closed
  Polygons outline;    // closed, or open pieces between holding tabs
  bool outlineClosed = true;
  // The chord angle (degrees, its sign ignored) of the round corners: the
  // job's paths turn by no more between two of their points. 0: no bound.
  double chordAngleDeg = 0.0;
};

inline constexpr std::uint8_t kIsolationSlot = 1;
inline constexpr std::uint8_t kOutlineSlot = 2;

// How far the job's paths may stray from the paths they are made from, before
// their points are rounded to file units.
inline constexpr double kPathToleranceMm = kMmPerMil / 4.0;

// Smallest and largest X and Y of the points (mm); all zero without points.
struct MmExtent {
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  bool empty = true;
};
MmExtent ExtentOf(const Polygons& polygons);

// Mirrors the paths in X about the middle of [minX, maxX] (mm), as the board
// turned over shows them, and turns each round so that a path keeps the
// copper or board on the same side of the cutter.
void MirrorX(Polygons& paths, double minXmm, double maxXmm);

// The records of a job that a run works: first..last, 0..0 for none (the
// caller puts them into its runtime values' vector range).
struct JobVectors {
  std::int32_t first = 0, last = 0;
};

// Replaces the job by the paths, in file units of mmPerFileUnit: records
// 1..count in milling order, order table the identity, the job tools of slots
// 1 and 2 (named " 1" and " 2", linked to the tool table rows of those
// numbers) and the done counter 0; vectors the range 1..count. `needed` is
// the number of records the paths take; when that exceeds the store's
// capacity, the job is left as it was and the result is false.
bool PathsIntoJob(const BoardPaths& paths, double mmPerFileUnit, const ToolTable& rows, Job& job,
                  JobVectors& vectors, std::int32_t& needed);

}  // namespace kant
