// Isolation paths around the copper: pass k (1..n) follows the copper's
// outline offset outwards by the tool radius + (k - 1) x tool diameter x
// (1 - overlap), around every island and inside every hole of an island.
// Round corners are chords of the chord angle that never come nearer the
// copper than the pass's distance (cam/offset.h).
// Where two islands stand closer than the tool, the paths around them merge
// and leave the copper between them standing; those places are reported.
#pragma once

#include <cstdint>
#include <vector>

#include "cam/polygons.h"

namespace kant {

struct IsolationSettings {
  double toolMm = 0.2;       // tool diameter
  int passes = 1;            // 1..n
  double overlap = 0.5;      // of the tool diameter, 0 <= overlap < 1
  double chordAngleDeg = 0;  // round joins' chords (cam/offset.h), 0: finest
};

// A place (mm) where the tool cannot pass between two islands: the middle of
// the area where their paths would overlap.
struct TooClosePlace {
  double xMm = 0.0, yMm = 0.0;
};

struct IsolationResult {
  // Closed paths (the last point does not repeat the first), pass 1 first.
  // Each runs for climb milling with a clockwise-turning spindle: the copper
  // on the cutter's right, so clockwise around an island and counter-
  // clockwise inside a hole.
  Polygons paths;
  std::vector<TooClosePlace> tooClose;
  std::int32_t islands = 0;
};

// The distance (mm) of pass k (1..n) from the copper.
double PassDistanceMm(const IsolationSettings& s, int pass);

// The copper's polygons merged (non-zero winding, Y up).
Polygons MergedCopper(const Polygons& copper);

IsolationResult IsolationPaths(const Polygons& copper, const IsolationSettings& s);

// Offset tolerance of round joins that need not stay outside their distance
// (Clipper's arc tolerance): chords stand about that far inside the arc.
inline constexpr double kArcToleranceMm = 0.002;

// Every pass runs this much closer to the copper than its distance: a gap
// exactly as wide as the tool (the usual clearance equal to the tool) is
// milled through, not left standing because the two offsets touch.
inline constexpr double kGapSlackMm = 0.002;

}  // namespace kant
