/*
 * Checks DeriveSettings and CheckToolZero. DeriveSettings bounds the dialog's parameter values in
 * place and copies them into RuntimeValues and the job's FileSpec. CheckToolZero works out the
 * tool zero from the stroke, board and underlay heights, rejects tools whose working stroke
 * reaches too deep, and turns machine positions into bounded steps. A ScriptedOperator records
 * every message box, so tests can check which boxes were shown and with what kind, text and
 * buttons. Consistent() gives feeds, ramps and strokes that pass every check, and each case
 * changes only what it tests.
 */
#include "settings/settings_checks.h"

#include <gtest/gtest.h>

#include "common/cp437.h"
#include "common/numbers.h"
#include "tests/support/scripted_operator.h"

namespace kant {
namespace {

// The _cp literal converts the text to the screen's code page, so it compares byte for byte with
// the text the operator box receives.
const std::string kSpeedMessage =
    "Widersprüchliche Geschwindigkeits-|Einstellung! Bitte korrigieren!"_cp;

ParameterValues Consistent() {
  ParameterValues p;
  p.xyMax = 2000;
  p.xyRef = 1000;
  p.xyRampe = 200;
  p.zMax = 600;
  p.zRef = 300;
  p.zRampe = 100;
  p.rampeXY = 10;
  p.rampeZ = 5;
  p.hubLimit = 30.0;
  p.hubFrei = 5.0;
  p.spindelVerz = 2.0;
  p.muster = "*.NCD";
  return p;
}

TEST(DeriveSettings, BoundsTheFeedsAndMessagesOnlyContradictions) {
  struct Case {
    const char* what;
    std::int32_t xyMax, xyRef, xyRampe, zMax, zRef, zRampe, topFeed;
    bool message;
    std::int32_t xyMaxOut, xyRefOut, xyRampeOut, zMaxOut, zRefOut, zRampeOut;
  };
  // Only the ramp-start contradictions show the box. Ramp start 1500 above reference 1000 raises
  // the reference to 1500. Z ramp start 700 above Z maximum 600 lowers both Z reference and Z ramp
  // start to 600. Other cases are bounded silently: 9000 is cut to the top feed, 5600 or 2800, a Z
  // reference of 800 falls to the Z maximum of 600, and feeds below 50 rise to 50.
  const Case cases[] = {
      {"consistent", 2000, 1000, 200, 600, 300, 100, 5600, false, 2000, 1000, 200, 600, 300, 100},
      {"ramp start above reference", 2000, 1000, 1500, 600, 300, 100, 5600, true, 2000, 1500, 1500,
       600, 300, 100},
      {"above the top feed", 9000, 1000, 200, 600, 300, 100, 5600, false, 5600, 1000, 200, 600, 300,
       100},
      {"top feed of 19200 baud", 9000, 3000, 200, 600, 300, 100, 2800, false, 2800, 2800, 200, 600,
       300, 100},
      {"ramp start below the minimum", 2000, 1000, 20, 600, 300, 100, 5600, false, 2000, 1000, 50,
       600, 300, 100},
      {"Z reference above Z maximum", 2000, 1000, 200, 600, 800, 100, 5600, false, 2000, 1000, 200,
       600, 600, 100},
      {"Z ramp start above Z maximum", 2000, 1000, 200, 600, 300, 700, 5600, true, 2000, 1000, 200,
       600, 600, 600},
      {"feeds below the minimum", 10, 10, 10, 0, 0, 0, 5600, false, 50, 50, 50, 50, 50, 50},
  };
  for (const Case& c : cases) {
    ParameterValues p = Consistent();
    p.xyMax = c.xyMax, p.xyRef = c.xyRef, p.xyRampe = c.xyRampe;
    p.zMax = c.zMax, p.zRef = c.zRef, p.zRampe = c.zRampe;
    ScriptedOperator op;
    FileSpec job;
    RuntimeValues r;
    DeriveSettings(op, kDrillingProduct, c.topFeed, p, job, r);
    if (c.message) {
      ASSERT_EQ(op.Boxes().size(), 1u) << c.what;
      EXPECT_EQ(op.Boxes()[0].kind, BoxKind::Stop);
      EXPECT_EQ(op.Boxes()[0].text, kSpeedMessage);
      EXPECT_EQ(op.Boxes()[0].button1, "~O~k");
      EXPECT_EQ(op.Boxes()[0].button2, "");
    } else {
      EXPECT_TRUE(op.Boxes().empty()) << c.what;
    }
    EXPECT_EQ(p.xyMax, c.xyMaxOut) << c.what;
    EXPECT_EQ(p.xyRef, c.xyRefOut) << c.what;
    EXPECT_EQ(p.xyRampe, c.xyRampeOut) << c.what;
    EXPECT_EQ(p.zMax, c.zMaxOut) << c.what;
    EXPECT_EQ(p.zRef, c.zRefOut) << c.what;
    EXPECT_EQ(p.zRampe, c.zRampeOut) << c.what;
    EXPECT_EQ(r.xyMaxFeed, c.xyMaxOut);
    EXPECT_EQ(r.xyRefFeed, c.xyRefOut);
    // The current XY feed starts at the bounded reference feed, and the current Z feed starts at
    // the bounded Z reference.
    EXPECT_EQ(r.xyFeed, c.xyRefOut);
    EXPECT_EQ(r.xyRampFeed, c.xyRampeOut);
    EXPECT_EQ(r.zMaxFeed, c.zMaxOut);
    EXPECT_EQ(r.zFeed, c.zRefOut);
    EXPECT_EQ(r.zRampFeed, c.zRampeOut);
  }
}

TEST(DeriveSettings, BoundsStrokeDelayAndRamps) {
  struct Case {
    double hubLimit, spindelVerz;
    std::int32_t rampeXY, rampeZ;
    double hubLimitOut, spindelVerzOut;
    std::int32_t delayMs, rampeXYOut, rampeZOut;
  };
  // Spindle delays are held to 0.5 to 9.9 s and converted to milliseconds, so 1.25 s becomes 1250.
  // The stroke limit is held to 0 to 50 mm, and both ramp steps to 1 to 99.
  const Case cases[] = {
      {30.0, 0.2, 10, 5, 30.0, 0.5, 500, 10, 5},
      {30.0, 1.25, 0, 100, 30.0, 1.25, 1250, 1, 99},
      {60.0, 12.0, -3, 99, 50.0, 9.9, 9900, 1, 99},
      {-1.0, 0.5, 99, 1, 0.0, 0.5, 500, 99, 1},
  };
  for (const Case& c : cases) {
    ParameterValues p = Consistent();
    p.hubLimit = c.hubLimit, p.spindelVerz = c.spindelVerz;
    p.rampeXY = c.rampeXY, p.rampeZ = c.rampeZ;
    p.hubFrei = -2.0;  // not bounded here
    ScriptedOperator op;
    FileSpec job;
    RuntimeValues r;
    DeriveSettings(op, kRoutingProduct, kDefaultTopFeed, p, job, r);
    EXPECT_DOUBLE_EQ(p.hubLimit, c.hubLimitOut);
    EXPECT_DOUBLE_EQ(p.spindelVerz, c.spindelVerzOut);
    EXPECT_EQ(r.spindleDelayMs, c.delayMs);
    EXPECT_EQ(p.rampeXY, c.rampeXYOut);
    EXPECT_EQ(p.rampeZ, c.rampeZOut);
    EXPECT_EQ(r.xyRampStep, c.rampeXYOut);
    EXPECT_EQ(r.zRampStep, c.rampeZOut);
    EXPECT_DOUBLE_EQ(r.strokeLimitMm, c.hubLimitOut);
    // One mil is 0.0254 mm, so a 30 mm stroke limit becomes about 1181 mil.
    EXPECT_DOUBLE_EQ(r.strokeLimitMil, c.hubLimitOut / 0.0254);
    EXPECT_DOUBLE_EQ(p.hubFrei, -2.0);
    EXPECT_DOUBLE_EQ(r.clearanceMil, -2.0 / 0.0254);
  }
}

// The directory keeps its case and inner blanks (file names are
// case-sensitive here) and opens as UTF-8; the mask is upper-cased, as masks
// match regardless of case.
TEST(DeriveSettings, SetsTheJobDirectoryAndMask) {
  struct Case {
    std::string verzeichnis, muster;
    std::string verzeichnisOut, directory, mask;
  };
  // Outer blanks are trimmed from the directory, and a '/' is appended unless the directory is
  // empty or already ends in one. A backslash path gets the '/' too. The mask loses every blank
  // and tab, even inner ones, is upper-cased and cut to 79 characters. A 70-character directory
  // keeps 67 characters before the separator is added.
  const Case cases[] = {
      {"/home/cnc/Jobs", "*.ncd", "/home/cnc/Jobs", "/home/cnc/Jobs/", "*.NCD"},
      {"  /home/cnc/Meine Jobs/ ", " *.n cd\t", "/home/cnc/Meine Jobs/", "/home/cnc/Meine Jobs/",
       "*.NCD"},
      {"", "*.PLT", "", "", "*.PLT"},
      {"jobs", "platine_*.plt", "jobs", "jobs/", "PLATINE_*.PLT"},
      // The drill files of today's PCB programs in one mask; a mask keeps at
      // most 79 characters.
      {"", "*.ncd;*.drl;*.drd;*.xln;*.txt", "", "", "*.NCD;*.DRL;*.DRD;*.XLN;*.TXT"},
      {"", std::string(80, 'A'), "", "", std::string(79, 'A')},
      {"c:\\jobs", "*.NCD", "c:\\jobs", "c:\\jobs/", "*.NCD"},
      // Typed in the screen's cells (CP437), kept so; the folder on disk is UTF-8.
      {"/home/cnc/Auftr\x84ge", "*.NCD", "/home/cnc/Auftr\x84ge", "/home/cnc/Auftr\xC3\xA4ge/",
       "*.NCD"},
      // The setting keeps 67 characters; the separator comes on top of them.
      {std::string(70, 'a'), "*", std::string(67, 'a'), std::string(67, 'a') + "/", "*"},
      {std::string(66, 'a') + "/", "*", std::string(66, 'a') + "/", std::string(66, 'a') + "/",
       "*"},
  };
  for (const Case& c : cases) {
    ParameterValues p = Consistent();
    p.verzeichnis = c.verzeichnis;
    p.muster = c.muster;
    ScriptedOperator op;
    FileSpec job;
    job.name = "--------";
    RuntimeValues r;
    DeriveSettings(op, kDrillingProduct, kDefaultTopFeed, p, job, r);
    EXPECT_EQ(p.verzeichnis, c.verzeichnisOut) << c.verzeichnis;
    EXPECT_EQ(job.directory, c.directory) << c.verzeichnis;
    EXPECT_EQ(p.muster, c.mask) << c.muster;
    EXPECT_EQ(job.mask, c.mask) << c.muster;
    // The job's file name is left as it was.
    EXPECT_EQ(job.name, "--------");
  }
}

TEST(DeriveSettings, CopiesUnitsOrderAndSwitches) {
  ParameterValues p = Consistent();
  p.koordinaten = 2;
  p.sortierung = 3;
  p.kreiswinkel = -30;
  p.korrekturX = 1.01;
  p.autoWw = 1;
  ScriptedOperator op;
  FileSpec job;
  RuntimeValues r;
  DeriveSettings(op, kDrillingProduct, kDefaultTopFeed, p, job, r);
  EXPECT_EQ(r.coordinateUnit, 2);
  // Unit 2 means 0.025 mm per file unit, which is 0.025 / 0.0254 = 0.9842519685 mil. Unit 3 gives
  // 0.010 mm, or 0.3937007874 mil.
  EXPECT_DOUBLE_EQ(r.milPerFileUnit, 0.9842519685);
  EXPECT_DOUBLE_EQ(r.mmPerFileUnit, 0.025);
  EXPECT_EQ(r.holeOrder, 3);
  EXPECT_DOUBLE_EQ(r.correctionX, 1.01);
  EXPECT_TRUE(r.autoToolChange);

  // A unit outside 0 to 3 leaves the factors as they were.
  p.koordinaten = 7;
  p.autoWw = 0;
  DeriveSettings(op, kRoutingProduct, kDefaultTopFeed, p, job, r);
  EXPECT_EQ(r.coordinateUnit, 7);
  EXPECT_DOUBLE_EQ(r.mmPerFileUnit, 0.025);
  // The chord angle is checked after the routing call, and autoToolChange follows autoWw back to
  // false.
  EXPECT_EQ(r.chordAngle, -30);
  EXPECT_FALSE(r.autoToolChange);
  p.koordinaten = 3;
  DeriveSettings(op, kRoutingProduct, kDefaultTopFeed, p, job, r);
  EXPECT_DOUBLE_EQ(r.milPerFileUnit, 0.3937007874);
  EXPECT_DOUBLE_EQ(r.mmPerFileUnit, 0.010);
}

// The Z surface is board 1.6 + underlay 2.0 − 0.5 = 3.1 mm; tool depths are checked against it.
class CheckToolZeroTest : public ::testing::Test {
 protected:
  ConfigValues config_;
  JobToolList slots_;
  RuntimeValues runtime_;
  ScriptedOperator op_;

  void SetUp() override {
    config_.params = Consistent();
    config_.main.platte = 1.6;
    config_.main.unterlage = 2.0;
    runtime_.zSurfaceMm = 1.6 + 2.0 - 0.5;
  }
};

TEST_F(CheckToolZeroTest, PassesWithTheToolZeroInMil) {
  EXPECT_TRUE(CheckToolZero(op_, kRoutingProduct, config_, slots_, runtime_));
  EXPECT_TRUE(op_.calls.empty());
  // Tool zero = hubLimit 30 − board 1.6 − underlay 2.0 − hubFrei 5 + 0.5 = 21.9 mm, stored in mil.
  // No box is shown.
  EXPECT_DOUBLE_EQ(runtime_.toolZeroMil, (30.0 - 1.6 - 2.0 - 5.0 + 0.5) / 0.0254);
}

TEST_F(CheckToolZeroTest, ToolZeroBeyondTheStrokeStopsTheRun) {
  // 30 − 1.6 − 2.0 − 27 + 0.5 gives −0.1 mm. A negative tool zero fails the check, resets the
  // stored value to 0 and shows a stop box with a single cancel button.
  config_.params.hubFrei = 27.0;  // h = -0.1 mm
  runtime_.toolZeroMil = 99.0;
  EXPECT_FALSE(CheckToolZero(op_, kRoutingProduct, config_, slots_, runtime_));
  EXPECT_DOUBLE_EQ(runtime_.toolZeroMil, 0.0);
  ASSERT_EQ(op_.Boxes().size(), 1u);
  EXPECT_EQ(op_.Boxes()[0].kind, BoxKind::Stop);
  EXPECT_EQ(op_.Boxes()[0].text, "Werkzeug-|Nullpunkt überschreitet Max.-Hub"_cp);
  EXPECT_EQ(op_.Boxes()[0].button1, "~A~bbruch");
}

// Every slot whose depth exceeds 3.1 mm gets its own box, named or free, and the run fails. The
// slot at exactly 3.1 mm passes.
TEST_F(CheckToolZeroTest, EveryToolTooDeepGetsItsOwnMessageFreeSlotsToo) {
  slots_[2].name = "07";
  slots_[2].values.depth = 3.2;
  slots_[9].values.depth = 3.5;   // a free slot, named "--"
  slots_[10].values.depth = 3.1;  // exactly the Z surface: allowed
  EXPECT_FALSE(CheckToolZero(op_, kRoutingProduct, config_, slots_, runtime_));
  EXPECT_EQ(op_.BoxTexts(), (std::vector<std::string>{"Werkzeug Nr. 07|Arbeitshub zu groß!"_cp,
                                                      "Werkzeug Nr. --|Arbeitshub zu groß!"_cp}));
}

TEST_F(CheckToolZeroTest, DrillingAddsTheBoardToTheExtraStroke) {
  slots_[1].name = "01";
  slots_[1].values.extraStroke = 1.5;  // 1.6 + 1.5 = 3.1: allowed
  slots_[1].values.depth = 9.0;        // not looked at by the drilling program
  EXPECT_TRUE(CheckToolZero(op_, kDrillingProduct, config_, slots_, runtime_));
  slots_[1].values.extraStroke = 1.6;
  EXPECT_FALSE(CheckToolZero(op_, kDrillingProduct, config_, slots_, runtime_));
  EXPECT_EQ(op_.BoxTexts(), std::vector<std::string>{"Werkzeug Nr. 01|Arbeitshub zu groß!"_cp});
}

// Positions turn into steps of one mil after the X and Y corrections are applied. 25.4 mm is 1000
// mil, so X becomes 1100, Y 500 and Z 1000. Per the comments below, X 600 × 1.1 = 660 mm is
// bounded to 555 mm, Z 60 mm to 50 mm, and negative positions become 0.
TEST_F(CheckToolZeroTest, MachinePositionsBecomeBoundedSteps) {
  config_.params.korrekturX = 1.1;
  config_.params.korrekturY = 0.5;
  config_.params.korrekturZ = 3.0;  // Z positions take no correction
  config_.machinePositions[0] = {25.4, 25.4, 25.4};
  config_.machinePositions[1] = {600.0, 400.0, 60.0};
  config_.machinePositions[2] = {-1.0, -1.0, -1.0};
  ASSERT_TRUE(CheckToolZero(op_, kRoutingProduct, config_, slots_, runtime_));
  EXPECT_EQ(runtime_.positionSteps[0].x, 1100);
  EXPECT_EQ(runtime_.positionSteps[0].y, 500);
  EXPECT_EQ(runtime_.positionSteps[0].z, 1000);
  EXPECT_EQ(runtime_.positionSteps[1].x, Nearest(555.0 / 0.0254));  // 495 + 60 mm
  EXPECT_EQ(runtime_.positionSteps[1].y, Nearest(400.0 * 0.5 / 0.0254));
  EXPECT_EQ(runtime_.positionSteps[1].z, Nearest(50.0 / 0.0254));
  EXPECT_EQ(runtime_.positionSteps[2].x, 0);
  EXPECT_EQ(runtime_.positionSteps[2].z, 0);

  config_.params.korrekturY = 1.0;
  // With a 660 mm work area the X bound rises to 720 mm, so 660 mm is kept. Y 400 mm, now
  // uncorrected, is bounded to 325 mm.
  config_.workAreaX = 660.0;
  ASSERT_TRUE(CheckToolZero(op_, kRoutingProduct, config_, slots_, runtime_));
  EXPECT_EQ(runtime_.positionSteps[1].x, Nearest(600.0 / 0.0254 * 1.1));  // within 660 + 60 mm
  EXPECT_EQ(runtime_.positionSteps[1].y, Nearest(325.0 / 0.0254));
}

}  // namespace
}  // namespace kant
