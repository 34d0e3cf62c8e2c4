#include "cam/copper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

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

}  // namespace
}  // namespace kant
