/*
 * Checks PlacesBySize. It gives each drill diameter, first converted to millimetres by
 * DiameterInMm, a magazine place and a fit of Exact, Near or Missing within a tolerance. Results
 * keep the order of the diameters given, and place 0 stands for no place.
 */
#include "job/drill_sizes.h"

#include <gtest/gtest.h>

#include <vector>

namespace kant {
namespace {

// The shipped magazine: 0.6 0.8 0.9 1.0 1.1 1.2 1.3 1.5 1.6 2.0 2.5 3.0 3.2 3.5
// on places 1 to 14, place 13 left without a diameter.
ToolTable Magazine() {
  // The 0.0 at index 12 is place 13. A diameter of 3.2 therefore finds neither its own place nor
  // one within 0.05, and a zero diameter in the file matches no empty place.
  const double sizes[] = {0.6, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 2.0, 2.5, 3.0, 0.0, 3.5};
  ToolTable rows;
  // Place 0 is left as constructed, and results use it for no place.
  for (int p = 1; p < kToolSlots; ++p) rows[static_cast<std::size_t>(p)].diameter = sizes[p - 1];
  return rows;
}

TEST(PlacesBySize, ExactNearMissingSharedAndInch) {
  struct Case {
    const char* what;
    std::vector<double> sizes;  // in the file's unit
    bool inch;
    double tolerance;
    std::vector<PlaceOfSize> places;
  };
  constexpr auto E = SizeFit::Exact;
  constexpr auto N = SizeFit::Near;
  constexpr auto M = SizeFit::Missing;
  const Case cases[] = {
      {"exact", {1.0, 0.6, 3.5}, false, 0.05, {{4, E}, {1, E}, {14, E}}},
      {"within the tolerance", {0.85, 1.04, 3.45}, false, 0.05, {{2, N}, {4, N}, {14, N}}},
      {"at the tolerance", {2.05}, false, 0.05, {{10, N}}},
      {"missing: too far, none given, a place without a size",
       {0.3, 0.0, 3.2, 5.0},
       false,
       0.05,
       {{0, M}, {0, M}, {0, M}, {0, M}}},
      {"two file tools onto one place", {1.19, 1.2, 1.21}, false, 0.05, {{6, N}, {6, E}, {6, N}}},
      {"equally near: the lower place", {0.85}, false, 0.05, {{2, N}}},
      {"no tolerance: exact only", {1.0, 1.02}, false, 0.0, {{4, E}, {0, M}}},
      // KiCad writes 0.3 mm and 0.8 mm as 0.0118 and 0.0315 inch.
      {"inch file", {0.0118, 0.0315, 0.0394}, true, 0.05, {{0, M}, {2, E}, {4, E}}},
      {"inch file, wider tolerance", {0.0118}, true, 0.3, {{1, N}}},
  };
  const ToolTable rows = Magazine();
  for (const Case& c : cases) {
    std::vector<double> mm;
    for (const double s : c.sizes) mm.push_back(DiameterInMm(s, c.inch));
    // Two worked cases show the edges. 0.85 lies 0.05 from both 0.8 on place 2 and 0.9 on place 3,
    // and the lower place wins. 2.05 lies right at 0.05 from place 10's 2.0 and still counts as
    // Near.
    const std::vector<PlaceOfSize> got = PlacesBySize(mm, rows, c.tolerance);
    ASSERT_EQ(got.size(), c.places.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].place, c.places[i].place) << c.what << " tool " << i;
      EXPECT_EQ(got[i].fit, c.places[i].fit) << c.what << " tool " << i;
    }
  }
}

// With no diameter on any place, even a size the magazine would hold gets place 0 and Missing.
TEST(PlacesBySize, ATableWithoutDiametersTakesNoTool) {
  const std::vector<double> mm{0.6, 1.0};
  for (const PlaceOfSize& p : PlacesBySize(mm, ToolTable{}, 0.05)) {
    EXPECT_EQ(p.place, 0);
    EXPECT_EQ(p.fit, SizeFit::Missing);
  }
}

}  // namespace
}  // namespace kant
