/*
 * Exercises the Gerber reader: LooksLikeGerber's content check, and ReadGerber's parsing of
 * formats, units, apertures, macros, operations, regions, repeats and image parameters into a
 * GerberImage in millimetres. It also covers the faults with their lines, and LoadGerberText,
 * which shows each fault to an operator in a box. Most tests feed text through ReadText, which
 * goes past every fault, and then look at the objects, apertures and faults collected.
 */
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
  // Holds ReadGerber's own answer. That answer is false wherever a fault is refused, even though
  // the callback asked to go on.
  bool ok = false;
};

Read ReadText(const std::string& text) {
  Read r;
  // Answering true to every fault lets the reading go on wherever it can, so a test sees all
  // faults of a text and what was drawn around them.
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
  // A D02 move to the origin followed by one D03 flash leaves exactly one object, whose position
  // shows how the coordinate was read. For example, under FSTAX24 in inches, X01 is filled up to
  // 010000, which is 1.0 inch or 25.4 mm.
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
  // Apertures come out in the order they were defined. C with a second value takes it as hole, and
  // P reads its values as size, vertex count, rotation and hole in that order.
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
  // 0.1 inch becomes 2.54 mm and 0.05 inch becomes 1.27 mm, so aperture sizes follow the unit just
  // as coordinates do.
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
  // With $1 = 2, $2 = 0.5 and $3 = 1, $4 is 0.5. The circle's x is 0 - 2/2 - 0.5 = -1.5 and its y
  // is (1+2) x 0.5 = 1.5. The comment line and the variable line make no primitive, so eight lines
  // yield six.
  const Read r = ReadText(text);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.faults.empty());
  ASSERT_EQ(r.image.apertures.size(), 1u);
  const auto& p = r.image.apertures[0].primitives;
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0].code, 1);
  EXPECT_TRUE(p[0].on);
  // The exposure goes into on rather than into values, and the circle's fourth value, not written,
  // comes out as 0.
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
    // Under G74 the offsets carry no sign, so the reader has to choose the centre from the
    // endpoints and the direction. For example, from (1, 0) to (0, 1) with I = 1 and J = 0, the
    // candidates are (0, 0) and (2, 0), and only (0, 0) gives a counter-clockwise quarter turn.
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
  // A D02 inside G36 closes the first contour and starts a second, so one region command gives two
  // Region objects. The first is a square of four segments; the second is a line plus an arc back
  // to (5, 5). The repeat is kept as a range over the objects rather than copied out: first 2 and
  // end 3 cover only the flash inside SR, not the one after %SR*%.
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
  // The attributes and the old parameters all carry neutral values here, so the frame stays
  // neutral and the image positive.
  EXPECT_TRUE(r.image.frame.Neutral());
  EXPECT_FALSE(r.image.negative);
}

// A fault the operator may go past, or a refusal that ends the reading:
// either way with the command's line, and nothing drawn of the command.
TEST(GerberReader, WhatCannotBeReadIsReportedWithItsLine) {
  struct Case {
    std::string text;
    int line;
    std::string message;
    bool refused;
  };
  const Case cases[] = {
      {"%KOC*%", 3, "Nicht unterstützt", true},
      {"%IJAL*%", 3, "Nicht unterstützt", true},
      {"%IOA1B1*%", 3, "Nicht unterstützt", true},
      {"%SMA*%", 3, "Nicht unterstützt", true},
      {"G12*", 3, "Nicht unterstützt", true},
      {"\n%AMX*1,2,1,0,0*%\n%ADD12X*%", 5, "Nicht unterstützt", true},  // exposure 2
      {"%ABD12*%\n%SRX2Y1I1J0*%%AB*%", 4, "Nicht unterstützt", true},   // a repeat in a block
      {"%MIA2B0*%", 3, "Syntax-Fehler", false},
      {"%SFA0B1*%", 3, "Syntax-Fehler", false},
      {"%IR45*%", 3, "Syntax-Fehler", false},
      {"%ASAXAY*%", 3, "Syntax-Fehler", false},
      {"%IPXYZ*%", 3, "Syntax-Fehler", false},
      {"%LMZ*%", 3, "Syntax-Fehler", false},
      {"%LS0*%", 3, "Syntax-Fehler", false},
      {"%AB*%", 3, "Syntax-Fehler", false},
      {"\n%ABD12*%", 4, "Blende nicht geschlossen", false},
      {"%ADD2147483648C,1*%", 3, "Syntax-Fehler", false},
      {"D11*", 3, "Blende nicht definiert", false},
      {"%ADD12NOMACRO*%", 3, "Makro nicht definiert", false},
      {"%ADD12C,x*%", 3, "Syntax-Fehler", false},
      {"X1Y1D03*", 3, "Blende nicht definiert", false},
      {"Q12*", 3, "Syntax-Fehler", false},
      {"X999999999999D02*", 3, "Wert zu groß", false},
      {"%ABD12*%%ADD10C,1*%D10*X0Y0D03*%AB*%D12*X0Y0D01*", 3, "Syntax-Fehler", false},
  };
  for (const Case& c : cases) {
    const Read r = ReadText(kHead + c.text + "\nM02*");
    SCOPED_TRACE(c.text);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_EQ(r.faults[0].line, c.line);
    EXPECT_EQ(r.faults[0].message, Cp437FromUtf8(c.message));
    EXPECT_EQ(r.faults[0].refused, c.refused);
    EXPECT_EQ(r.ok, !c.refused);
    EXPECT_TRUE(r.image.objects.empty());
  }
}

// An empty file, or one without a single Gerber command, is no board.
TEST(GerberReader, AFileWithoutGerberIsRefused) {
  for (const std::string text :
       {"", "\n\n", "IN;SP1;PU0,0;PD100,100;", "M48\nMETRIC,TZ\n%\nT1\nX1000Y1000\nM30\n",
        "G04 only a comment*\nM02*\n"}) {
    SCOPED_TRACE(text);
    const Read r = ReadText(text);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_TRUE(r.faults[0].refused);
    EXPECT_EQ(r.faults[0].line, 1);
    EXPECT_EQ(r.faults[0].message, "Keine Gerber-Daten");
  }
}

// Incremental coordinates, from the format or G91 on, add to the point
// before; G90 goes back to absolute ones. Arc offsets stay relative.
TEST(GerberReader, IncrementalCoordinatesAddToThePointBefore) {
  struct Case {
    std::string text;
    std::vector<GerberPoint> ends;  // each stroke's end
  };
  const Case cases[] = {
      {"%FSLIX26Y26*%%MOMM*%%ADD10C,0.5*%D10*X2000000Y2000000D02*X10000000D01*Y6000000D01*",
       {{12, 2}, {12, 8}}},
      {kHead + "%ADD10C,0.5*%D10*X2000000Y2000000D02*G91*X10000000D01*Y6000000D01*",
       {{12, 2}, {12, 8}}},
      {kHead + "%ADD10C,0.5*%D10*G91*X1000000Y1000000D02*X1000000D01*G90*X1000000D01*",
       {{2, 1}, {1, 1}}},
      {"%FSLIX26Y26*%%MOMM*%%ADD10C,0.5*%D10*X1000000Y0D02*G75*G03X-1000000Y1000000I-1000000J0D01*",
       {{0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Read r = ReadText(c.text + "M02*");
    EXPECT_TRUE(r.faults.empty());
    ASSERT_EQ(r.image.objects.size(), c.ends.size());
    for (std::size_t k = 0; k < c.ends.size(); ++k) {
      EXPECT_NEAR(r.image.objects[k].segment.to.x, c.ends[k].x, 1e-9);
      EXPECT_NEAR(r.image.objects[k].segment.to.y, c.ends[k].y, 1e-9);
    }
  }
  const Read arc = ReadText(cases[3].text + "M02*");
  ASSERT_EQ(arc.image.objects.size(), 1u);
  EXPECT_NEAR(arc.image.objects[0].segment.centre.x, 0.0, 1e-9);
  EXPECT_NEAR(arc.image.objects[0].segment.sweep, std::numbers::pi / 2, 1e-9);
}

// The older image parameters stay beside the objects, for the whole image;
// a negative image is marked.
TEST(GerberReader, ImageParametersPlaceTheWholeImage) {
  const Read r = ReadText(
      "%FSLAX26Y26*%%MOIN*%%IPNEG*%%MIA1B0*%%SFA2B0.5*%%OFA1B-0.5*%%IR270*%%ASAYBX*%"
      "%ADD10C,0.1*%D10*X0Y0D03*M02*");
  EXPECT_TRUE(r.faults.empty());
  EXPECT_TRUE(r.image.negative);
  const GerberImageFrame& f = r.image.frame;
  EXPECT_TRUE(f.mirrorX);
  EXPECT_FALSE(f.mirrorY);
  EXPECT_EQ(f.scaleX, 2.0);
  EXPECT_EQ(f.scaleY, 0.5);
  // Under MOIN the offset is in inches too, so A1 is 25.4 mm and B-0.5 is -12.7 mm; IR270 becomes
  // three quarter turns.
  EXPECT_NEAR(f.offsetX, 25.4, 1e-12);
  EXPECT_NEAR(f.offsetY, -12.7, 1e-12);
  EXPECT_EQ(f.quarterTurns, 3);
  EXPECT_TRUE(f.swapAxes);
  // Mirrored, scaled, offset, turned, swapped: (1, 1) -> (-1, 1) -> (-2, 0.5)
  // -> (23.4, -12.2) -> (-12.2, -23.4) turned three quarters, then swapped.
  const GerberPoint p = Framed(f, GerberPoint{1.0, 1.0});
  EXPECT_NEAR(p.x, -23.4, 1e-9);
  EXPECT_NEAR(p.y, -12.2, 1e-9);
}

// LM, LS and LR give the objects after them apertures of their own with the
// transform; a block aperture is copied to every flash, transformed about
// its origin, its polarities turned round under clear polarity.
TEST(GerberReader, TransformsAndBlockAperturesMakeTheirObjects) {
  const Read r = ReadText(kHead +
                          "%ADD10R,2X1*%%ADD2147483647C,1*%D10*X0Y0D03*"
                          "%LMY*%%LS2*%%LR30*%X1000000Y0D03*%LMN*%%LS1*%%LR0*%"
                          "%ABD20*%D2147483647*X1000000Y0D03*%LPC*%X2000000Y0D03*%LPD*%%AB*%"
                          "D20*X5000000Y5000000D03*%LR90*%%LPC*%X0Y0D03*M02*");
  EXPECT_TRUE(r.faults.empty()) << r.faults[0].command;
  const auto& o = r.image.objects;
  ASSERT_EQ(o.size(), 6u);
  ASSERT_EQ(r.image.apertures.size(), 4u);
  // A D code equal to the largest int is accepted, while one higher is a syntax error in the fault
  // cases above.
  EXPECT_EQ(r.image.apertures[1].dcode, 2147483647);
  // Objects name their aperture by index into apertures, so the transformed copy of D10 keeps
  // dcode 10 at an index of its own.
  EXPECT_TRUE(r.image.apertures[static_cast<std::size_t>(o[0].aperture)].transform.Neutral());
  const GerberTransform& t = r.image.apertures[static_cast<std::size_t>(o[1].aperture)].transform;
  EXPECT_TRUE(t.mirror);  // a mirror in Y: the one in X and half a turn
  EXPECT_EQ(t.scale, 2.0);
  // The 30 degrees of LR add to the half turn of the Y mirror: 30 + 180 = 210.
  EXPECT_DOUBLE_EQ(t.rotation, 210.0);
  EXPECT_EQ(r.image.apertures[static_cast<std::size_t>(o[1].aperture)].dcode, 10);
  // The block at (5, 5): its flashes at (6, 5) dark and (7, 5) clear.
  EXPECT_DOUBLE_EQ(o[2].at.x, 6.0);
  EXPECT_DOUBLE_EQ(o[2].at.y, 5.0);
  EXPECT_TRUE(o[2].dark);
  EXPECT_DOUBLE_EQ(o[3].at.x, 7.0);
  EXPECT_FALSE(o[3].dark);
  EXPECT_EQ(o[3].line, 3);
  // Turned a quarter at (0, 0) under clear polarity: (0, 1) clear, (0, 2) dark.
  EXPECT_NEAR(o[4].at.x, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(o[4].at.y, 1.0);
  EXPECT_FALSE(o[4].dark);
  EXPECT_DOUBLE_EQ(o[5].at.y, 2.0);
  EXPECT_TRUE(o[5].dark);
  EXPECT_DOUBLE_EQ(r.image.apertures[static_cast<std::size_t>(o[5].aperture)].transform.rotation,
                   90.0);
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

TEST(GerberReader, ARefusedFileEndsInABoxThatOnlyGivesUp) {
  ScriptedOperator op;
  GerberImage image;
  // A refused command gets a box with a single button, so LoadGerberText returns false without any
  // answer being scripted. The message holds an umlaut, so the expected text is converted with
  // _cp, as fault messages are with Cp437FromUtf8.
  EXPECT_FALSE(LoadGerberText(kHead + "%ADD10C,1*%D10*X0Y0D03*\nG12*\nX1Y1D03*\nM02*", image, op));
  ASSERT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(op.Boxes()[0].text, "Fehler in Gerber-|Datei, Zeile 4:|*G12|Nicht unterstützt"_cp);
  EXPECT_EQ(op.Boxes()[0].button1, "~A~bbruch");
  EXPECT_EQ(op.Boxes()[0].button2, "");
}

}  // namespace
}  // namespace kant
