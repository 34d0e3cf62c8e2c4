#include "job/gerber_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "tests/support/scripted_operator.h"

namespace kant {
namespace {

// Reads text, collecting the faults and going on past each.
struct Read {
  GerberImage image;
  std::vector<GerberFault> faults;
  bool ok = false;
};

Read ReadText(const std::string& text) {
  Read r;
  r.ok = ReadGerber(text, r.image, [&r](const GerberFault& f) {
    r.faults.push_back(f);
    return true;
  });
  return r;
}

const std::string kHead = "%FSLAX26Y26*%\n%MOMM*%\n";

TEST(LooksLikeGerber, ByContent) {
  EXPECT_TRUE(LooksLikeGerber("G04 a comment*\n%FSLAX26Y26*%\n%MOMM*%\n"));
  EXPECT_TRUE(LooksLikeGerber("%MOIN*%\n"));
  EXPECT_TRUE(LooksLikeGerber("%FSLAX25Y25*MOMM*%\n"));
  EXPECT_FALSE(LooksLikeGerber("IN;SP1;PU0,0;PD100,100;"));
  EXPECT_FALSE(LooksLikeGerber("M48\nMETRIC,TZ\nT1C0.8\n%\nT1\nX1000Y1000\nM30\n"));
  EXPECT_FALSE(LooksLikeGerber(""));
}

TEST(GerberReader, CoordinatesFollowTheFormatAndUnit) {
  struct Case {
    std::string head;
    std::string coordinates;
    double x, y;
  };
  const Case cases[] = {
      {"%FSLAX26Y26*%%MOMM*%", "X1500000Y-250000", 1.5, -0.25},
      {"%FSLAX34Y34*%%MOMM*%", "X15000Y2500", 1.5, 0.25},
      {"%FSLAX24Y24*%%MOIN*%", "X10000Y5000", 25.4, 12.7},
      {"%FSTAX24Y24*%%MOIN*%", "X01Y005", 25.4, 12.7},     // trailing zeros left out
      {"%FSTAX33Y33*%%MOMM*%", "X-0015Y12", -1.5, 120.0},  // 001500 and 120000
      {"%FSLAX25Y25*MOMM*%", "X100000Y+2", 1.0, 0.00002},  // both in one block
      {"%FSLAX26Y26*%%MOMM*%", "X1.5Y2.", 1.5, 2.0},       // written with a point
      {"%FSLAX24Y24*%G70*", "X10000Y0", 25.4, 0.0},        // the old unit codes
      {"%FSLAX33Y33*%G71*", "X1000Y2000", 1.0, 2.0},
      {"%FSLAN2X33Y33*%%MOMM*%", "X1000Y2000", 1.0, 2.0},
  };
  for (const Case& c : cases) {
    const Read r = ReadText(c.head + "%ADD10C,0.1*%D10*X0Y0D02*" + c.coordinates + "D03*M02*");
    SCOPED_TRACE(c.head + c.coordinates);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.faults.empty());
    ASSERT_EQ(r.image.objects.size(), 1u);
    EXPECT_NEAR(r.image.objects[0].at.x, c.x, 1e-9);
    EXPECT_NEAR(r.image.objects[0].at.y, c.y, 1e-9);
  }
}

TEST(GerberReader, StandardApertures) {
  const Read r = ReadText(kHead +
                          "%ADD10C,0.5*%%ADD11C,1X0.3*%%ADD12R,2X1*%%ADD13O,1X2X0.5*%"
                          "%ADD14P,2X6*%%ADD15P,2X5X30X0.4*%%ADD16R,.25X.5*%M02*");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.faults.empty());
  ASSERT_EQ(r.image.apertures.size(), 7u);
  const auto& a = r.image.apertures;
  EXPECT_EQ(a[0].dcode, 10);
  EXPECT_EQ(a[0].shape, GerberShape::Circle);
  EXPECT_DOUBLE_EQ(a[0].width, 0.5);
  EXPECT_DOUBLE_EQ(a[1].hole, 0.3);
  EXPECT_EQ(a[2].shape, GerberShape::Rectangle);
  EXPECT_DOUBLE_EQ(a[2].width, 2.0);
  EXPECT_DOUBLE_EQ(a[2].height, 1.0);
  EXPECT_EQ(a[3].shape, GerberShape::Obround);
  EXPECT_DOUBLE_EQ(a[3].hole, 0.5);
  EXPECT_EQ(a[4].shape, GerberShape::Regular);
  EXPECT_EQ(a[4].vertices, 6);
  EXPECT_DOUBLE_EQ(a[5].rotation, 30.0);
  EXPECT_DOUBLE_EQ(a[5].hole, 0.4);
  EXPECT_DOUBLE_EQ(a[6].width, 0.25);
}

TEST(GerberReader, InchAperturesInMillimetres) {
  const Read r = ReadText("%FSLAX24Y24*%%MOIN*%%ADD10R,0.1X0.05*%M02*");
  ASSERT_EQ(r.image.apertures.size(), 1u);
  EXPECT_NEAR(r.image.apertures[0].width, 2.54, 1e-12);
  EXPECT_NEAR(r.image.apertures[0].height, 1.27, 1e-12);
}

TEST(GerberReader, MacrosWithVariablesAndArithmetic) {
  const std::string text = kHead +
                           "%AMTEST*\n"
                           "0 a comment, with commas*\n"
                           "$4=$3/2*\n"
                           "1,1,$1,0-$1/2-$4,(1+2)x$2*\n"
                           "21,1,$1,$2,0,0,45*\n"
                           "20,0,0.1,-1,0,1,0,0*\n"
                           "4,1,3,0,0,1,0,1,1,0,0,-$2*\n"
                           "5,1,6,0,0,2,0*\n"
                           "7,0,0,3,2,0.5,0*\n"
                           "%\n"
                           "%ADD20TEST,2X0.5X1*%M02*";
  const Read r = ReadText(text);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.faults.empty());
  ASSERT_EQ(r.image.apertures.size(), 1u);
  const auto& p = r.image.apertures[0].primitives;
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0].code, 1);
  EXPECT_TRUE(p[0].on);
  EXPECT_EQ(p[0].values, (std::vector<double>{2.0, -1.5, 1.5, 0.0}));
  EXPECT_EQ(p[1].values, (std::vector<double>{2.0, 0.5, 0.0, 0.0, 45.0}));
  EXPECT_EQ(p[2].code, 20);
  EXPECT_FALSE(p[2].on);
  EXPECT_EQ(p[3].code, 4);
  EXPECT_EQ(p[3].values, (std::vector<double>{3, 0, 0, 1, 0, 1, 1, 0, 0, -0.5}));
  EXPECT_EQ(p[4].values, (std::vector<double>{6, 0, 0, 2, 0}));
  EXPECT_EQ(p[5].code, 7);
  EXPECT_EQ(p[5].values, (std::vector<double>{0, 0, 3, 2, 0.5, 0}));
}

TEST(GerberReader, OperationsMakeFlashesStrokesAndArcs) {
  const Read r = ReadText(kHead +
                          "%ADD10C,0.2*%\nG54D10*\nX0Y0D02*\nG01X1000000Y0D01*\n"
                          "G75*G03X0Y1000000I-1000000J0D01*\n"
                          "G02X0Y1000000I0J-1000000D01*\n"
                          "X2000000Y2000000D03*\n"
                          "X3000000D01*\n"
                          "M02*\nX9D03*");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.faults.empty());
  const auto& o = r.image.objects;
  ASSERT_EQ(o.size(), 5u);
  EXPECT_EQ(o[0].kind, GerberKind::Stroke);
  EXPECT_FALSE(o[0].segment.arc);
  EXPECT_DOUBLE_EQ(o[0].segment.to.x, 1.0);
  EXPECT_EQ(o[0].line, 6);
  EXPECT_TRUE(o[1].segment.arc);
  EXPECT_NEAR(o[1].segment.sweep, std::numbers::pi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(o[1].segment.centre.x, 0.0);
  EXPECT_NEAR(o[2].segment.sweep, -2 * std::numbers::pi, 1e-12);  // a full circle clockwise
  EXPECT_DOUBLE_EQ(o[2].segment.centre.y, 0.0);
  EXPECT_EQ(o[3].kind, GerberKind::Flash);
  EXPECT_DOUBLE_EQ(o[3].at.x, 2.0);
  EXPECT_EQ(o[4].kind, GerberKind::Stroke);  // G03 stays until G01, but it is still an arc
  EXPECT_EQ(o[4].line, 10);
}

TEST(GerberReader, SingleQuadrantArcsFindTheirCentre) {
  struct Case {
    std::string arc;
    double cx, cy, sweep;
  };
  const Case cases[] = {
      {"G03X0Y1000000I1000000J0D01*", 0, 0, std::numbers::pi / 2},  // from (1,0) counter-clockwise
      {"G02X0Y-1000000I1000000J0D01*", 0, 0, -std::numbers::pi / 2},
      {"G03X2000000Y1000000I0J1000000D01*", 1, 1, std::numbers::pi / 2},
      {"G02X2000000Y1000000I1000000J0D01*", 2, 0, -std::numbers::pi / 2},
  };
  for (const Case& c : cases) {
    const Read r = ReadText(kHead + "%ADD10C,0.1*%D10*G74*X1000000Y0D02*" + c.arc + "M02*");
    SCOPED_TRACE(c.arc);
    ASSERT_EQ(r.image.objects.size(), 1u);
    const GerberSegment& s = r.image.objects[0].segment;
    EXPECT_TRUE(s.arc);
    EXPECT_NEAR(s.centre.x, c.cx, 1e-9);
    EXPECT_NEAR(s.centre.y, c.cy, 1e-9);
    EXPECT_NEAR(s.sweep, c.sweep, 1e-9);
  }
}

TEST(GerberReader, RegionsPolarityAndRepeats) {
  const Read r = ReadText(kHead +
                          "%LPC*%G36*X0Y0D02*X1000000Y0D01*Y1000000D01*X0D01*Y0D01*"
                          "X5000000Y5000000D02*X6000000D01*G75*G03X5000000Y5000000I-500000J0D01*"
                          "G37*%LPD*%%SRX3Y2I1.5J2*%%ADD10C,0.1*%D10*X0Y0D03*%SR*%X0Y0D03*M02*");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.faults.empty());
  const auto& o = r.image.objects;
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o[0].kind, GerberKind::Region);
  EXPECT_FALSE(o[0].dark);
  EXPECT_EQ(o[0].contour.segments.size(), 4u);
  EXPECT_EQ(o[1].kind, GerberKind::Region);
  EXPECT_DOUBLE_EQ(o[1].contour.start.x, 5.0);
  ASSERT_EQ(o[1].contour.segments.size(), 2u);
  EXPECT_TRUE(o[1].contour.segments[1].arc);
  EXPECT_TRUE(o[2].dark);
  ASSERT_EQ(r.image.repeats.size(), 1u);
  EXPECT_EQ(r.image.repeats[0].first, 2u);
  EXPECT_EQ(r.image.repeats[0].end, 3u);
  EXPECT_EQ(r.image.repeats[0].nx, 3);
  EXPECT_EQ(r.image.repeats[0].ny, 2);
  EXPECT_DOUBLE_EQ(r.image.repeats[0].dx, 1.5);
  EXPECT_DOUBLE_EQ(r.image.repeats[0].dy, 2.0);
}

TEST(GerberReader, CommentsAttributesAndOldFormsAreRead) {
  const Read r = ReadText(
      "G04 a comment, with: punctuation %!*\n"
      "%TF.GenerationSoftware,KiCad,Pcbnew,8.0.4*%\n%TF.FileFunction,Copper,L1,Top*%\n"
      "%FSLAX46Y46*%\n%MOMM*%\n%IPPOS*%\n%LNCOPPER*%\n%INNAME*%\n"
      "%IR0*IPPOS*OFA0.00000B0.00000*MIA0B0*SFA1.00000B1.00000*%\n"
      "%MIB0*%%OF*%%SFB1.0*%%LMN*%%LR0*%%LS1.0*%%ASAXBY*%\n"
      "%TA.AperFunction,SMDPad*%%ADD10C,0.1*%%TD*%\nG90*G54D10*%TO.N,GND*%X0Y0D03*%TD*%M02*\n");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.faults.empty()) << r.faults[0].command;
  EXPECT_EQ(r.image.objects.size(), 1u);
}

TEST(GerberReader, WhatCannotBePlacedIsReportedWithItsLine) {
  struct Case {
    std::string text;
    int line;
    std::string message;
  };
  const Case cases[] = {
      {"%MIA1B0*%", 3, "Nicht unterstützt"},  {"%SFA2B1*%", 3, "Nicht unterstützt"},
      {"%OFA1B0*%", 3, "Nicht unterstützt"},  {"%IR90*%", 3, "Nicht unterstützt"},
      {"%IPNEG*%", 3, "Nicht unterstützt"},   {"G91*", 3, "Nicht unterstützt"},
      {"\n%ABD12*%", 4, "Nicht unterstützt"}, {"%FSLIX24Y24*%", 3, "Nicht unterstützt"},
      {"D11*", 3, "Blende nicht definiert"},  {"%ADD12NOMACRO*%", 3, "Makro nicht definiert"},
      {"%ADD12C,x*%", 3, "Syntax-Fehler"},    {"X1Y1D03*", 3, "Blende nicht definiert"},
      {"Q12*", 3, "Syntax-Fehler"},           {"X999999999999D02*", 3, "Wert zu groß"},
  };
  for (const Case& c : cases) {
    const Read r = ReadText(kHead + c.text + "\nM02*");
    SCOPED_TRACE(c.text);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_EQ(r.faults[0].line, c.line);
    EXPECT_EQ(r.faults[0].message, Cp437FromUtf8(c.message));
    EXPECT_TRUE(r.image.objects.empty());
  }
}

TEST(GerberReader, TheOperatorGoesOnOrGivesUp) {
  const std::string text = kHead + "%ADD10C,1*%D10*\nQ1*\nX0Y0D03*\nM02*";
  {
    ScriptedOperator op;
    op.AnswerBox(true);
    GerberImage image;
    EXPECT_TRUE(LoadGerberText(text, image, op));
    EXPECT_EQ(image.objects.size(), 1u);
    ASSERT_EQ(op.Boxes().size(), 1u);
    EXPECT_EQ(op.Boxes()[0].text, "Fehler in Gerber-|Datei, Zeile 4:|*Q1|Syntax-Fehler");
  }
  {
    ScriptedOperator op;
    op.AnswerBox(false);
    GerberImage image;
    EXPECT_FALSE(LoadGerberText(text, image, op));
    EXPECT_TRUE(image.objects.empty());
  }
}

}  // namespace
}  // namespace kant
