#include "cam/copper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "job/gerber_reader.h"

namespace kant {
namespace {

GerberImage Image(const std::string& body) {
  GerberImage image;
  const bool ok =
      ReadGerber("%FSLAX33Y33*%%MOMM*%" + body + "M02*", image, [](const GerberFault& f) {
        ADD_FAILURE() << "line " << f.line << ": " << f.command << " " << f.message;
        return true;
      });
  EXPECT_TRUE(ok);
  return image;
}

// mm².
double Area(const Polygons& polygons) {
  double a = 0.0;
  for (const Polygon& p : polygons) a += ClipperLib::Area(p);
  return a / (kUnitsPerMm * kUnitsPerMm);
}

TEST(CopperPolygons, ShapesHaveTheirAreas) {
  struct Case {
    std::string body;
    double area;  // mm²
    int islands;  // outer contours
  };
  const double r1 = 0.5;
  const Case cases[] = {
      // Flashes of the standard apertures, one with a hole.
      {"%ADD10C,1*%D10*X0Y0D03*", std::numbers::pi * r1 * r1, 1},
      {"%ADD10C,1X0.6*%D10*X0Y0D03*", std::numbers::pi * (0.25 - 0.09), 1},
      {"%ADD10R,2X1*%D10*X5000Y5000D03*", 2.0, 1},
      {"%ADD10O,1X2*%D10*X0Y0D03*", 1.0 + std::numbers::pi * 0.25, 1},
      {"%ADD10O,3X1*%D10*X0Y0D03*", 2.0 + std::numbers::pi * 0.25, 1},
      {"%ADD10P,2X6*%D10*X0Y0D03*", 1.5 * std::sqrt(3.0), 1},
      {"%ADD10R,2X2X1*%D10*X0Y0D03*", 4.0 - std::numbers::pi * 0.25, 1},
      // Strokes: round ends, a rectangle swept, a full circle as a ring.
      {"%ADD10C,0.2*%D10*X0Y0D02*X1000Y0D01*", 0.2 + std::numbers::pi * 0.01, 1},
      {"%ADD10R,1X1*%D10*X0Y0D02*X2000Y0D01*", 3.0, 1},
      {"%ADD10R,1X1*%D10*X0Y0D02*X2000Y2000D01*", 1.0 + 4.0 * 1.0, 1},
      {"%ADD10C,0.2*%D10*X1000Y0D02*G75*G03X1000Y0I-1000J0D01*",
       std::numbers::pi * (1.1 * 1.1 - 0.9 * 0.9), 1},
      {"%ADD10C,0.2*%D10*X1000Y0D02*G74*G03X0Y1000I1000J0D01*G01*",
       std::numbers::pi * (1.1 * 1.1 - 0.9 * 0.9) / 4 + std::numbers::pi * 0.01, 1},
      {"%ADD10C,0*%D10*X0Y0D02*X1000Y0D01*", 0.0, 0},
      // Regions: a square, a half disc, two contours, a hole by a cut-in.
      {"G36*X0Y0D02*X1000Y0D01*Y1000D01*X0D01*Y0D01*G37*", 1.0, 1},
      {"G36*G75*X-1000Y0D02*X1000Y0D01*G02X-1000Y0I-1000J0D01*G37*", std::numbers::pi / 2, 1},
      {"G36*X0Y0D02*X1000Y0D01*Y1000D01*X0Y0D01*X5000Y0D02*X6000D01*Y1000D01*X5000Y0D01*G37*", 1.0,
       2},
      {"G36*X0Y0D02*X3000Y0D01*Y3000D01*X0D01*Y1000D01*X1000D01*Y2000D01*X2000D01*Y1000D01*"
       "X0D01*Y0D01*G37*",
       8.0, 1},
      // Polarity: clear takes from what is there, dark adds again.
      {"%ADD10R,2X2*%%ADD11C,1*%D10*X0Y0D03*%LPC*%D11*X0Y0D03*", 4.0 - std::numbers::pi * 0.25, 1},
      {"%ADD10R,2X2*%%ADD11C,1*%D10*X0Y0D03*%LPC*%D11*X0Y0D03*%LPD*%D10*X0Y0D03*", 4.0, 1},
      {"%LPC*%%ADD10R,2X2*%D10*X0Y0D03*", 0.0, 0},
      // Step and repeat.
      {"%SRX3Y2I2J3*%%ADD10R,1X1*%D10*X0Y0D03*%SR*%", 6.0, 6},
      {"%SRX2Y1I1J0*%%ADD10R,1X1*%D10*X0Y0D03*%SR*%", 2.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Polygons copper = CopperPolygons(Image(c.body));
    // Round shapes lose at most their perimeter times the tolerance.
    EXPECT_NEAR(Area(copper), c.area, 0.005);
    int outer = 0;
    for (const Polygon& p : copper) outer += ClipperLib::Orientation(p) ? 1 : 0;
    EXPECT_EQ(outer, c.islands);
  }
}

TEST(CopperPolygons, MacroPrimitives) {
  struct Case {
    std::string macro;
    double area;
  };
  const Case cases[] = {
      {"1,1,2,0,0*", std::numbers::pi},
      {"1,1,2,5,0,90*", std::numbers::pi},
      {"20,1,0.5,0,0,2,0,0*", 1.0},
      {"2,1,0.5,0,0,2,0,30*", 1.0},
      {"21,1,2,1,0,0,45*", 2.0},
      {"22,1,2,1,0,0,0*", 2.0},
      {"4,1,3,0,0,2,0,2,2,0,0,0*", 2.0},
      {"4,1,4,0,0,2,0,2,2,0,2,0,0,10*", 4.0},
      {"5,1,4,0,0,2,0*", 2.0},
      {"21,1,2,2,0,0,0*1,0,1,0,0*", 4.0 - std::numbers::pi * 0.25},  // exposure off cuts
      {"21,1,2,2,0,0,0*1,0,1,0,0*1,1,0.5,0,0*",
       4.0 - std::numbers::pi * 0.25 + std::numbers::pi * 0.0625},
      // A ring with four gaps; a gap's sides are straight, the ring's curved.
      {"7,0,0,4,2,0.5,0*", std::numbers::pi * (4 - 1) - 4 * 0.5026},
      // Two rings of a moire, without and with its cross-hair.
      {"6,0,0,4,0.5,0.5,2,0,0,0*", std::numbers::pi * (4 - 2.25) + std::numbers::pi * (1 - 0.25)},
      {"6,0,0,4,0.5,0.5,5,0.1,6,0*", std::numbers::pi * (4 - 2.25) + std::numbers::pi * (1 - 0.25) +
                                         2 * 0.1 * 6 - 0.01 - 2 * 4 * 0.5 * 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macro);
    const GerberImage image = Image("%AMM*" + c.macro + "%%ADD10M*%D10*X0Y0D03*");
    EXPECT_NEAR(Area(CopperPolygons(image)), c.area, 0.01);
  }
}

TEST(CopperPolygons, MacroParametersScaleAndPlace) {
  // KiCad's rounded rectangle: four circles, the cross of two bars.
  const GerberImage image = Image(
      "%AMRoundRect*0 Rectangle with rounded corners*0 $1 Rounding radius*"
      "21,1,$2-$1-$1,$3,0,0,0*21,1,$2,$3-$1-$1,0,0,0*"
      "1,1,$1+$1,$2/2-$1,$3/2-$1*1,1,$1+$1,-$2/2+$1,$3/2-$1*"
      "1,1,$1+$1,-$2/2+$1,-$3/2+$1*1,1,$1+$1,$2/2-$1,-$3/2+$1*%"
      "%ADD10RoundRect,0.25X2X1*%D10*X10000Y0D03*");
  const Polygons copper = CopperPolygons(image);
  EXPECT_NEAR(Area(copper), 2.0 - (4 - std::numbers::pi) * 0.0625, 0.002);
  ClipperLib::cInt minX = copper[0][0].X, maxX = minX;
  for (const auto& p : copper[0]) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
  }
  EXPECT_NEAR(ToMm(minX), 9.0, 0.001);
  EXPECT_NEAR(ToMm(maxX), 11.0, 0.001);
}

TEST(CopperPolygons, ArcsStayWithinTheTolerance) {
  const Polygons copper = CopperPolygons(Image("%ADD10C,20*%D10*X0Y0D03*"));
  ASSERT_EQ(copper.size(), 1u);
  for (const auto& p : copper[0]) {
    const double r = std::hypot(ToMm(p.X), ToMm(p.Y));
    EXPECT_NEAR(r, 10.0, 1e-5);
  }
  // The middle of each edge stays within the tolerance inside.
  const double area = Area(copper);
  EXPECT_GT(area, std::numbers::pi * 100.0 - 2 * std::numbers::pi * 10.0 * kCopperTolerance);
}

// True when (x, y) mm lies in the copper (Clipper's results nest cleanly,
// so an odd count of contours around the point is copper).
bool InCopper(const Polygons& copper, double x, double y) {
  int around = 0;
  for (const Polygon& p : copper)
    around += ClipperLib::PointInPolygon(ClipperLib::IntPoint(ToUnits(x), ToUnits(y)), p) != 0;
  return around % 2 == 1;
}

// What gerbv does not draw, against the format: LM, LR and LS turn the
// apertures of the objects after them (mirrored first, then scaled and
// turned), not regions; a block aperture is drawn at each flash with the
// transform in force, its polarities turned round under clear polarity; AS
// AYBX swaps the axes of the whole image. Each case flashes the triangle
// (0, 0), (4, 0), (0, 2) of the macro TRI somewhere.
TEST(CopperPolygons, TransformsBlocksAndSwappedAxesPlaceTheShapes) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::pair<double, double>> copper, bare;
  };
  const std::string tri = "%AMTRI*4,1,3,0,0,4,0,0,2,0,0,0*%%ADD10TRI*%";
  const Case cases[] = {
      {"plain", tri + "D10*X10000Y0D03*", {{13, 0.2}, {10.2, 1.5}}, {{9.5, 0.5}, {10.5, -0.5}}},
      {"mirrored in X", tri + "%LMX*%D10*X10000Y0D03*", {{7, 0.2}, {9.8, 1.5}}, {{11, 0.5}}},
      {"mirrored in Y", tri + "%LMY*%D10*X10000Y0D03*", {{13, -0.2}}, {{13, 0.2}}},
      {"turned", tri + "%LR90*%D10*X10000Y0D03*", {{9.5, 1}, {9.8, 3.5}}, {{10.5, 1}}},
      {"scaled", tri + "%LS2*%D10*X10000Y0D03*", {{17, 0.2}, {10.5, 3.5}}, {{19, 0.2}}},
      {"mirrored, then turned",
       tri + "%LMX*%%LR90*%D10*X10000Y0D03*",
       {{9.5, -1}},
       {{10.5, -1}, {9.5, 1}}},
      {"back to plain",
       tri + "%LMXY*%%LR45*%%LS3*%%LMN*%%LR0*%%LS1*%D10*X10000Y0D03*",
       {{13, 0.2}},
       {{9.5, 0.5}}},
      {"a scaled stroke",
       "%ADD12C,0.5*%%LS2*%D12*X0Y0D02*X5000Y0D01*",
       {{2.5, 0.45}},
       {{2.5, 0.55}}},
      {"a region stays",
       "%LR90*%%LS2*%G36*X0Y0D02*X4000Y0D01*X0Y2000D01*X0Y0D01*G37*",
       {{3, 0.2}},
       {{-0.5, 1}, {5, 0.2}}},
      {"a block at two flashes",
       "%ABD20*%" + tri + "D10*X0Y0D03*%AB*%D20*X10000Y0D03*%LR90*%X20000Y0D03*",
       {{13, 0.2}, {19.5, 1}},
       {{23, 0.2}, {9.5, 0.5}}},
      {"a block flashed clear",
       "%ADD11R,10X10*%D11*X0Y0D03*%ABD20*%%ADD12C,1*%D12*X0Y0D03*%LPC*%%ADD13C,0.2*%D13*"
       "X0Y0D03*%LPD*%%AB*%%LPC*%D20*X2000Y0D03*",
       {{0, 0}, {2, 0}},
       {{2.4, 0}}},
      {"a block of a block, mirrored",
       "%ABD21*%" + tri + "D10*X1000Y0D03*%AB*%%ABD22*%D21*X1000Y0D03*%AB*%%LMX*%D22*X10000Y0D03*",
       {{7.5, 0.2}},
       {{12, 0.2}}},
      {"a block's region and arc",
       "%ABD23*%G36*X0Y0D02*X4000Y0D01*X0Y2000D01*X0Y0D01*G37*%ADD12C,0.2*%D12*G75*X4000Y5000D02*"
       "G03X0Y9000I-4000J0D01*%AB*%%LMX*%D23*X10000Y0D03*",
       {{9, 0.5}, {6, 5}},
       {{11, 0.5}, {14, 5}}},
      {"axes swapped", tri + "%ASAYBX*%D10*X10000Y0D03*", {{0.2, 13}}, {{13, 0.2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Polygons copper = CopperPolygons(Image(c.body));
    for (const auto& [x, y] : c.copper) EXPECT_TRUE(InCopper(copper, x, y)) << x << " " << y;
    for (const auto& [x, y] : c.bare) EXPECT_FALSE(InCopper(copper, x, y)) << x << " " << y;
  }
}

// A negative image is its extent, dark and clear objects alike, without
// what the objects draw.
TEST(CopperPolygons, ANegativeImageIsInvertedWithinItsExtent) {
  const Polygons copper = CopperPolygons(
      Image("%IPNEG*%%ADD10C,1*%D10*X0Y0D03*X5000Y2000D03*%LPC*%%ADD11R,1X1*%D11*X8000Y0D03*"));
  EXPECT_NEAR(Area(copper), 9.0 * 3.0 - 2 * std::numbers::pi * 0.25, 1e-2);
  EXPECT_FALSE(InCopper(copper, 0, 0));
  EXPECT_TRUE(InCopper(copper, 2, 0));
  EXPECT_TRUE(InCopper(copper, 8, 0));  // the clear square: outside the dark copper
  EXPECT_FALSE(InCopper(copper, 9, 0));
}

}  // namespace
}  // namespace kant
