// Outward offsets whose round joins are chords of a chord angle, every chord
// kept at least the offset's distance from the polygons offset.
//
// Clipper draws a round join as a polyline with its corners on the arc, so a
// chord over the angle a cuts into the arc by R (1 - cos(a/2)): a path made
// so would come nearer the copper than the tool's radius at every corner it
// goes round. The offset is therefore made with the radius
//
//     R = d / cos(3 phi / 4)
//
// for the distance d and the chord step phi. Clipper turns each join in steps
// of phi, its last chord spanning up to 1.5 phi, and the middle of that chord
// still stands R cos(3 phi / 4) = d from the corner:
//
//              corner
//                 o
//              d /|\ R
//               / | \          R: the corners of the join's chords
//     ---------+--+--+------   d: the nearest a chord comes
//
// The straight stretches then stand R - d further out than d. The chord step
// is the chord angle, or finer where that shift would pass kChordShiftMm,
// so that a gap as wide as the tool is still milled through (isolation.h's
// slack is twice the shift).
#pragma once

#include "cam/polygons.h"

namespace kant {

// The most the straight stretches of an offset stand further out than its
// distance.
inline constexpr double kChordShiftMm = 0.001;

// The chord step (radians) of the round joins of an offset by mm: the chord
// angle (degrees, its sign ignored; 0 for none), but at most what keeps the
// shift within kChordShiftMm.
double JoinChordStep(double mm, double chordAngleDeg);

// The closed polygons offset outwards by mm with round joins in chords of
// JoinChordStep: every point of the result stands at least mm from the
// polygons, and at most mm + kChordShiftMm from them along straight edges.
// A distance of 0 or less offsets inwards by its amount.
Polygons OffsetOutside(const Polygons& polygons, double mm, double chordAngleDeg);

}  // namespace kant
