/*
 * Tests ComputePanels, RunPanels and PanelDialogLimits. RunPanels takes a PanelState kept between
 * calls, along with the job, runtime values, the working area, an applied flag and a dialog
 * callback. ScriptedDialog stands in for the dialog: it records the values shown at each opening
 * and returns the scripted command. In these tests cmRechnen recomputes the counts and reopens the
 * dialog, and cmNutzenOk copies the job into countX × countY panels and returns true. Once panels
 * have been applied, later runs only show the values and return false.
 */
#include "prep/panels.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/cp437.h"
#include "tests/prep/prep_fixtures.h"

namespace kant {
namespace {

using prep_test::CloseCount;
using prep_test::Hole;
using prep_test::MakeJob;
using prep_test::NoticeOpen;
using prep_test::Notices;
using prep_test::Ordered;
using XY = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Worked conversion: 1000 units are 25.4 mm and 2000 units are 50.8 mm.
constexpr double kMmPerMil = 0.0254;  // the 1 mil coordinate unit
constexpr WorkArea kArea{495.0, 325.0};

// A panels dialog that plays a script: each step may change the values and
// gives the closing command. Past the end of the script it cancels.
struct ScriptedDialog {
  std::vector<std::function<std::uint16_t(PanelValues&)>> steps;
  std::vector<PanelValues> shown;  // the values at each opening
  // The callback captures this, so the ScriptedDialog must outlive it. The step used for each
  // opening is the number of earlier openings.
  PanelDialog Dialog() {
    return [this](PanelValues& v) -> std::uint16_t {
      const std::size_t call = shown.size();
      shown.push_back(v);
      return call < steps.size() ? steps[call](v) : cmCancel;
    };
  }
};

std::function<std::uint16_t(PanelValues&)> Press(std::uint16_t command) {
  return [command](PanelValues&) { return command; };
}

RuntimeValues Runtime(double mmPerFileUnit) {
  RuntimeValues r;
  r.mmPerFileUnit = mmPerFileUnit;
  r.firstVector = 1;
  return r;
}

// The stored maximum of 16000 is far above the 16 that fit, so only the area limits the counts.
TEST(ComputePanels, CountsWhatFitsOnTheWorkingArea) {
  PanelState state;
  state.maxPanels = 16000;
  state.values = {100.0, 80.0, 1.0, 1.0, 1, 1};
  ScriptedOperator op;
  EXPECT_EQ(ComputePanels(state, cmRechnen, kArea, op), 16);
  EXPECT_EQ(state.values.countX, 4);  // trunc(496 / 101)
  EXPECT_EQ(state.values.countY, 4);  // trunc(326 / 81)
  EXPECT_TRUE(op.Boxes().empty());
}

// When maxPanels is below the 4 × 4 that fit, the counts shrink and the result is their product. A
// limit of 3 gives 1 × 3, 10 gives 2 × 4, 16 leaves 4 × 4, and 1 gives 1 × 1.
TEST(ComputePanels, TheStoreBoundsTheCounts) {
  struct Case {
    std::uint16_t maxPanels;
    std::int32_t countX, countY;
  };
  for (const Case& c : {Case{3, 1, 3}, Case{16, 4, 4}, Case{10, 2, 4}, Case{1, 1, 1}}) {
    PanelState state;
    state.maxPanels = c.maxPanels;
    state.values = {100.0, 80.0, 1.0, 1.0, 1, 1};
    ScriptedOperator op;
    EXPECT_EQ(ComputePanels(state, cmRechnen, kArea, op), c.countX * c.countY);
    EXPECT_EQ(state.values.countX, c.countX) << c.maxPanels;
    EXPECT_EQ(state.values.countY, c.countY) << c.maxPanels;
  }
}

// Each case fits no panel, so the result and total are 0. countX becomes 1, while countY is still
// computed as trunc(326 / 81) = 4, and one stop box appears.
TEST(ComputePanels, APlateTooBigOrOfNoSizeFitsNone) {
  using kant::operator""_cp;
  struct Case {
    double plateX, spacingX;
  };
  // 600 mm is too big; a plate of 0 with no gap, or a negative one, has no size.
  for (const Case& c : {Case{600.0, 1.0}, Case{0.0, 0.0}, Case{-5.0, 1.0}}) {
    PanelState state;
    state.maxPanels = 100;
    state.values = {c.plateX, 80.0, c.spacingX, 1.0, 7, 7};
    ScriptedOperator op;
    EXPECT_EQ(ComputePanels(state, cmRechnen, kArea, op), 0) << c.plateX;
    EXPECT_EQ(state.total, 0);
    EXPECT_EQ(state.values.countX, 1);
    EXPECT_EQ(state.values.countY, 4);
    ASSERT_EQ(op.Boxes().size(), 1u);
    EXPECT_EQ(op.Boxes()[0].kind, BoxKind::Stop);
    EXPECT_EQ(op.Boxes()[0].text, "Platte zu groß für Nutzen"_cp);
    EXPECT_EQ(op.Boxes()[0].button1, "~A~bbruch");
  }
}

// The row offset is plateY plus spacingY: 50.8 mm / 0.0254 = 2000 units exactly. The copies follow
// the job row by row, and lastVector ends at the new count of 6.
TEST(RunPanels, ExactRowOffsetOfTwoThousandUnits) {
  auto job = MakeJob({{10, 20, 1}, {30, 40, 1}}, {1});
  RuntimeValues runtime = Runtime(kMmPerMil);
  PanelState state;
  bool applied = false;
  ScriptedDialog script;
  script.steps = {[](PanelValues& v) {
    v.plateY = 50.8;
    v.spacingY = 0.0;
    v.countX = 1;
    v.countY = 3;
    return cmNutzenOk;
  }};
  ScriptedOperator op;
  // A working area 1000 mm high lets three rows of 50.8 mm fit.
  ASSERT_TRUE(RunPanels(state, *job, runtime, {495.0, 1000.0}, applied, op, script.Dialog()));
  EXPECT_TRUE(applied);
  EXPECT_EQ(Ordered(*job),
            (XY{{10, 20}, {30, 40}, {10, 2020}, {30, 2040}, {10, 4020}, {30, 4040}}));
  EXPECT_EQ(job->count, 6);
  EXPECT_EQ(runtime.lastVector, 6);
  EXPECT_EQ(runtime.firstVector, 1);
}

TEST(RunPanels, FirstUseStartsFromTheJobsExtents) {
  // 1 mil units: X up to 3937 mil = 100 mm, Y up to 3150 mil = 80 mm.
  auto job = MakeJob({{1000, 500, 1}, {3937, 3150, 1}}, {1});
  RuntimeValues runtime = Runtime(kMmPerMil);
  PanelState state;
  bool applied = false;
  ScriptedDialog script;
  ScriptedOperator op;
  EXPECT_FALSE(RunPanels(state, *job, runtime, kArea, applied, op, script.Dialog()));
  ASSERT_EQ(script.shown.size(), 1u);
  const PanelValues& v = script.shown[0];
  EXPECT_NEAR(v.plateX, 99.9998, 1e-4);
  EXPECT_NEAR(v.plateY, 80.01, 1e-9);
  EXPECT_EQ(v.spacingX, 1.0);
  EXPECT_EQ(v.spacingY, 1.0);
  EXPECT_EQ(v.countX, 4);
  EXPECT_EQ(v.countY, 4);
  EXPECT_EQ(state.maxPanels, 8000);
  EXPECT_NEAR(state.plateXMin, 25.4, 1e-9);
  EXPECT_NEAR(state.plateYMin, 12.7, 1e-9);
  const PanelFieldLimits limits = PanelDialogLimits(state, kArea, applied);
  EXPECT_EQ(limits.plateXMax, 495.0);
  EXPECT_EQ(limits.countXMax, 4);
  EXPECT_TRUE(limits.computeAndOkEnabled);
  // Cancelled: nothing changed.
  EXPECT_FALSE(applied);
  EXPECT_EQ(job->count, 2);
}

// The 5000 holes span x 0..99 and y 0..49. maxPanels of 3 cuts the 4 × 4 that fit down to one
// column of three rows, giving 15000 records.
TEST(RunPanels, FiveThousandHolesGiveThreePanelsInOneColumn) {
  std::vector<Hole> holes;
  for (int i = 0; i < 5000; ++i) holes.push_back({i % 100, i / 100, 1});
  auto job = MakeJob(holes, {1});
  RuntimeValues runtime = Runtime(kMmPerMil);
  PanelState state;
  bool applied = false;
  ScriptedDialog script;
  script.steps = {[](PanelValues& v) {
                    v.plateX = 100.0;
                    v.plateY = 80.0;
                    return cmRechnen;
                  },
                  Press(cmNutzenOk)};
  ScriptedOperator op;
  ASSERT_TRUE(RunPanels(state, *job, runtime, kArea, applied, op, script.Dialog()));
  EXPECT_EQ(state.maxPanels, 3);
  ASSERT_EQ(script.shown.size(), 2u);
  EXPECT_EQ(script.shown[1].countX, 1);
  EXPECT_EQ(script.shown[1].countY, 3);
  EXPECT_EQ(job->count, 15000);
  // The third row is the job shifted by two plates and gaps: 162 mm.
  const Vector& last = job->store.Record(job->store.Order(15000));
  EXPECT_EQ(last.x, 99);
  EXPECT_EQ(last.y, 49 + 6378);  // round(2 x 81 / 0.0254) = round(6377.95)
  EXPECT_TRUE(op.Boxes().empty());
}

// The copies follow the job's current table order (records 1, 3, 2). At 1 mm per unit, a column
// step is 100 + 1 = 101 units and a row step is 80 + 1 = 81 units. Rows are filled before the next
// column starts.
TEST(RunPanels, LoweredCountsMakeFewerColumnsRowsFirst) {
  // Three holes in an order other than file order, as a sort leaves them.
  auto job = MakeJob({{1, 1, 1}, {2, 2, 2}, {3, 3, 1}}, {1, 3});
  job->store.SwapOrder(2, 3);
  RuntimeValues runtime = Runtime(1.0);  // 1 mm per unit, easy offsets
  PanelState state;
  bool applied = false;
  ScriptedDialog script;
  script.steps = {[](PanelValues& v) {
                    v.plateX = 100.0;
                    v.plateY = 80.0;
                    return cmRechnen;
                  },
                  [](PanelValues& v) {
                    EXPECT_EQ(v.countX, 4);
                    EXPECT_EQ(v.countY, 4);
                    v.countX = 2;
                    v.countY = 2;
                    return cmNutzenOk;
                  }};
  ScriptedOperator op;
  ASSERT_TRUE(RunPanels(state, *job, runtime, kArea, applied, op, script.Dialog()));
  EXPECT_EQ(job->count, 12);
  EXPECT_EQ(runtime.lastVector, 12);
  EXPECT_EQ(Ordered(*job), (XY{{1, 1},
                               {3, 3},
                               {2, 2},  // the job
                               {1, 82},
                               {3, 84},
                               {2, 83},  // second row
                               {102, 1},
                               {104, 3},
                               {103, 2},  // second column
                               {102, 82},
                               {104, 84},
                               {103, 83}}));
  // The tool byte travels with every copy.
  EXPECT_EQ(job->store.Record(job->store.Order(12)).tool, 2);
  EXPECT_EQ(job->store.Record(job->store.Order(11)).tool, 1);
}

TEST(RunPanels, OnceMadeTheDialogOnlyShowsTheValues) {
  auto job = MakeJob({{1, 1, 1}}, {1});
  RuntimeValues runtime = Runtime(kMmPerMil);
  PanelState state;
  bool applied = false;
  ScriptedOperator op;
  ScriptedDialog first;
  first.steps = {[](PanelValues& v) {
    v.countX = 2;
    v.countY = 1;
    return cmNutzenOk;
  }};
  ASSERT_TRUE(RunPanels(state, *job, runtime, kArea, applied, op, first.Dialog()));
  ASSERT_EQ(job->count, 2);
  const XY made = Ordered(*job);

  // Once the panels are applied, every closing command returns false and leaves the job as it is.
  // Each opening shows the values of the last use.
  for (std::uint16_t closing : {cmCancel, cmNutzenOk, cmRechnen}) {
    ScriptedDialog again;
    again.steps = {Press(closing)};
    EXPECT_FALSE(RunPanels(state, *job, runtime, kArea, applied, op, again.Dialog()));
    EXPECT_EQ(job->count, 2);
    EXPECT_EQ(Ordered(*job), made);
    ASSERT_FALSE(again.shown.empty());
    EXPECT_EQ(again.shown[0].countX, 2);  // the values of the last use
  }
  // computeAndOkEnabled is false because the panels have been applied.
  EXPECT_FALSE(PanelDialogLimits(state, kArea, applied).computeAndOkEnabled);
  EXPECT_TRUE(op.Boxes().empty());
}

// In the first block, the 600 mm extent at 1 mm per unit fits nothing, so the box appears before
// the dialog ever opens. In the second block, each cmRechnen that fits nothing shows a box and
// reopens the dialog with countX 1, until the cancel ends the run.
TEST(RunPanels, APlateTooBigEndsBeforeTheDialogAndKeepsItOpenAfterRechnen) {
  using kant::operator""_cp;
  {
    // 600 mm wide at 1 mm per unit: no panel fits from the start.
    auto job = MakeJob({{0, 0, 1}, {600, 10, 1}}, {1});
    RuntimeValues runtime = Runtime(1.0);
    PanelState state;
    bool applied = false;
    ScriptedDialog script;
    ScriptedOperator op;
    EXPECT_FALSE(RunPanels(state, *job, runtime, kArea, applied, op, script.Dialog()));
    EXPECT_TRUE(script.shown.empty());
    ASSERT_EQ(op.Boxes().size(), 1u);
    EXPECT_EQ(op.Boxes()[0].text, "Platte zu groß für Nutzen"_cp);
    EXPECT_EQ(job->count, 2);
  }
  {
    auto job = MakeJob({{0, 0, 1}, {10, 10, 1}}, {1});
    RuntimeValues runtime = Runtime(1.0);
    PanelState state;
    bool applied = false;
    ScriptedDialog script;
    script.steps = {[](PanelValues& v) {
                      v.plateX = 0.0;  // no size at all
                      v.spacingX = 0.0;
                      return cmRechnen;
                    },
                    [](PanelValues& v) {
                      v.plateX = 600.0;
                      v.spacingX = 1.0;
                      return cmRechnen;
                    },
                    Press(cmCancel)};
    ScriptedOperator op;
    EXPECT_FALSE(RunPanels(state, *job, runtime, kArea, applied, op, script.Dialog()));
    ASSERT_EQ(script.shown.size(), 3u);
    EXPECT_EQ(script.shown[1].countX, 1);
    EXPECT_EQ(script.shown[2].countX, 1);
    EXPECT_EQ(op.Boxes().size(), 2u);
    EXPECT_EQ(job->count, 2);
  }
}

// An empty job ends with a stop box before the dialog opens, and applied stays false.
TEST(RunPanels, AJobWithoutPointsMakesNoPanels) {
  using kant::operator""_cp;
  auto job = MakeJob({});
  RuntimeValues runtime = Runtime(kMmPerMil);
  PanelState state;
  bool applied = false;
  ScriptedDialog script;
  script.steps = {Press(cmNutzenOk)};
  ScriptedOperator op;
  EXPECT_FALSE(RunPanels(state, *job, runtime, kArea, applied, op, script.Dialog()));
  EXPECT_TRUE(script.shown.empty());
  EXPECT_FALSE(applied);
  EXPECT_EQ(job->count, 0);
  ASSERT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(op.Boxes()[0].kind, BoxKind::Stop);
  EXPECT_EQ(op.Boxes()[0].text, "Keine Koordinaten,|kein Nutzen möglich"_cp);
  EXPECT_EQ(op.Boxes()[0].button1, "~A~bbruch");
}

// With 10 mm plates and no gaps, trunc(495 / 10) = 49 and trunc(325 / 10) = 32, giving 1568 panels
// under the limit of 4000. The last copy lands at (48 × 10, 31 × 10) = (480, 310).
TEST(RunPanels, AJobOfOneHoleFillsTheWorkingArea) {
  auto job = MakeJob({{0, 0, 1}}, {1}, 4000);
  RuntimeValues runtime = Runtime(1.0);
  PanelState state;
  bool applied = false;
  ScriptedDialog script;
  script.steps = {[](PanelValues& v) {
                    v.plateX = 10.0;
                    v.plateY = 10.0;
                    v.spacingX = 0.0;
                    v.spacingY = 0.0;
                    return cmRechnen;
                  },
                  Press(cmNutzenOk)};
  ScriptedOperator op;
  ASSERT_TRUE(RunPanels(state, *job, runtime, kArea, applied, op, script.Dialog()));
  EXPECT_EQ(state.maxPanels, 4000);
  EXPECT_EQ(job->count, 49 * 32);
  const Vector& last = job->store.Record(job->store.Order(job->count));
  EXPECT_EQ(last.x, 480);
  EXPECT_EQ(last.y, 310);
}

}  // namespace
}  // namespace kant
