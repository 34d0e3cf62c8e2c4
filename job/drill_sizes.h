// Drills by size: a drill file that gives its tools' diameters (Excellon
// "T1C0.300") has them drilled by the magazine places that hold drills of
// those sizes, as the tool table gives them, instead of by tool number.
#pragma once

#include <span>
#include <vector>

#include "settings/tools.h"

namespace kant {

// How a file's tool found its place.
enum class SizeFit {
  Exact,     // a place holds that size (within 5 micrometres)
  Near,      // the nearest place within the tolerance
  Missing,   // no place within the tolerance, or the file gives no size
  ByNumber,  // missing, put on the place of its number at the operator's word
};

struct PlaceOfSize {
  int place = 0;  // 1..14; 0 none
  SizeFit fit = SizeFit::Missing;
};

// Two sizes this close are the same drill: the table writes two decimals,
// and an inch file's sizes come in steps of 2.54 micrometres.
inline constexpr double kSameDiameterMm = 0.005;

// A size of a file in mm: inch files give inches.
double DiameterInMm(double size, bool inch);

// The place 1..14 for each tool diameter (mm; 0 or less when the file gives
// none): the place of that diameter, else the place whose diameter is
// nearest within toleranceMm; the lower place of two equally near. Places
// without a diameter take no tool. Several tools may get one place.
std::vector<PlaceOfSize> PlacesBySize(std::span<const double> diametersMm, const ToolTable& rows,
                                      double toleranceMm);

}  // namespace kant
