#include "job/drill_sizes.h"

#include <algorithm>
#include <cmath>

namespace kant {

namespace {
constexpr double kMmPerInch = 25.4;
}  // namespace

double DiameterInMm(double size, bool inch) { return inch ? size * kMmPerInch : size; }

std::vector<PlaceOfSize> PlacesBySize(std::span<const double> diametersMm, const ToolTable& rows,
                                      double toleranceMm) {
  std::vector<PlaceOfSize> places;
  places.reserve(diametersMm.size());
  // The same size always fits; a micrometre more than the tolerance counts
  // as within it, for sizes that the file gives in inches.
  const double reach = std::max(toleranceMm, kSameDiameterMm) + 0.001;  // mm
  for (const double d : diametersMm) {
    PlaceOfSize found;
    double nearest = 0.0;
    for (int p = 1; p < kToolSlots && d > 0.0; ++p) {
      const double have = rows[static_cast<std::size_t>(p)].diameter;
      if (have <= 0.0) continue;
      const double gap = std::abs(have - d);
      if (gap > reach) continue;
      if (found.place != 0 && gap >= nearest) continue;
      found.place = p;
      nearest = gap;
    }
    if (found.place != 0) found.fit = nearest < kSameDiameterMm ? SizeFit::Exact : SizeFit::Near;
    places.push_back(found);
  }
  return places;
}

}  // namespace kant
