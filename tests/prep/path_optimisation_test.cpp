/*
 * Tests of the bidirectional row optimisation run through SortHoles with order 3. Each test builds
 * a job from holes and tool first positions, sorts it with a scripted operator and checks the hole
 * order, the boxes and notices shown, and that no record keeps a visited mark. One test calls
 * Prepare, OptimiseRange and Finish directly to see a lost count leave the order untouched.
 */
#include "prep/path_optimisation.h"

#include <gtest/gtest.h>

#include "common/cp437.h"
#include "prep/coordinate_sort.h"
#include "tests/prep/prep_fixtures.h"

namespace kant {
namespace {

using namespace prep_test;
using XY = std::vector<std::pair<std::int32_t, std::int32_t>>;

constexpr std::uint16_t kSpecial = 3;
constexpr double kMilUnit = 1.0;                   // W = 100
// One hundredth of a millimetre expressed in mil.
constexpr double kHundredthMmUnit = 0.3937007874;  // W = 254

TEST(PathOptimisation, ConsecutiveRowsRunInOppositeDirections) {
  std::vector<Hole> holes;
  for (int y : {0, 300}) {
    for (int x : {0, 100, 200, 300}) holes.push_back({x, y, 1});
  }
  auto job = MakeJob(holes, {1});
  ScriptedOperator op;
  BidirectionalOptimiser optimiser;
  SortHoles(*job, kSpecial, kMilUnit, false, op, {&optimiser});
  // The second row runs from x = 300 back to 0 instead of restarting at 0.
  EXPECT_EQ(
      Ordered(*job),
      (XY{{0, 0}, {100, 0}, {200, 0}, {300, 0}, {300, 300}, {200, 300}, {100, 300}, {0, 300}}));
  EXPECT_TRUE(op.Boxes().empty());
  EXPECT_FALSE(prep_test::AnyVisitedMark(*job));
  // The sort notice, replaced by the optimisation's own, closed at the end.
  ASSERT_EQ(Notices(op).size(), 2u);
  EXPECT_EQ(Notices(op)[0].text, "Sortiere Koordinaten");
  EXPECT_FALSE(NoticeOpen(op));
}

TEST(PathOptimisation, RowStepDecidesWhetherAHoleJoinsTheRow) {
  struct Case {
    double milPerUnit;
    XY expected;
  };
  // The same 150-unit gap is 150 mil with kMilUnit but about 59 mil in hundredths of a millimetre.
  // Only in the second case does (150, 0) join (0, 0) in a row; in the first the x-then-y order
  // stays.
  for (const Case& c : {Case{kMilUnit, {{0, 0}, {0, 300}, {150, 0}}},
                        Case{kHundredthMmUnit, {{0, 0}, {150, 0}, {0, 300}}}}) {
    auto job = MakeJob({{0, 0, 1}, {150, 0, 1}, {0, 300, 1}}, {1});
    ScriptedOperator op;
    BidirectionalOptimiser optimiser;
    SortHoles(*job, kSpecial, c.milPerUnit, false, op, {&optimiser});
    EXPECT_EQ(Ordered(*job), c.expected) << c.milPerUnit;
    EXPECT_FALSE(prep_test::AnyVisitedMark(*job));
  }
}

TEST(PathOptimisation, HolesBeforeTheFirstToolAndEmptySlotsKeepTheirPlace) {
  // Positions 1..2 without tool, slot 1 empty, slot 2 with one hole, slot 3 a row.
  auto job = MakeJob({{900, 900, 0}, {0, 0, 0}, {5, 5, 2}, {200, 0, 3}, {0, 0, 3}, {100, 0, 3}},
                     {3, 3, 4});
  ScriptedOperator op;
  BidirectionalOptimiser optimiser;
  SortHoles(*job, kSpecial, kMilUnit, false, op, {&optimiser});
  // Positions 1 and 2 have no tool and stay in front. Slot 3's range 4..6 is sorted into the row
  // 0, 100, 200.
  EXPECT_EQ(Ordered(*job), (XY{{900, 900}, {0, 0}, {5, 5}, {0, 0}, {100, 0}, {200, 0}}));
  EXPECT_TRUE(op.Boxes().empty());
  EXPECT_FALSE(prep_test::AnyVisitedMark(*job));
}

TEST(PathOptimisation, MemoryShortGivesXFirstAfterTheMessage) {
  using kant::operator""_cp;
  const auto holes = prep_test::RandomHoles(3000, 11, 3);
  std::vector<RecordNumber> firsts{1, 1001, 2001};
  // The memory need grows by 4 per hole, plus one spare entry, on top of a fixed 12000.
  const std::int64_t needed = (3000 + 1) * 4 + 12000;

  auto xFirst = MakeJob(holes, firsts);
  ScriptedOperator xOp;
  // Order 1 without optimisers gives the x-first reference that the short-memory run must fall
  // back to.
  SortHoles(*xFirst, 1, 0.1, false, xOp, {});

  auto shortJob = MakeJob(holes, firsts);
  ScriptedOperator op;
  // One unit below the need makes the optimiser refuse after the Stop box.
  BidirectionalOptimiser shortOptimiser(needed - 1);
  SortHoles(*shortJob, kSpecial, 0.1, false, op, {&shortOptimiser});
  EXPECT_EQ(OrderEntries(*shortJob), OrderEntries(*xFirst));
  ASSERT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(op.Boxes()[0].kind, BoxKind::Stop);
  EXPECT_EQ(op.Boxes()[0].text, "Nicht genug Speicher!  Spezial- Sortierung nicht möglich"_cp);
  EXPECT_EQ(op.Boxes()[0].button1, "~A~bbruch");
  EXPECT_EQ(op.Boxes()[0].button2, "");
  EXPECT_FALSE(prep_test::AnyVisitedMark(*shortJob));
  EXPECT_FALSE(NoticeOpen(op));

  // Exactly the needed memory is enough, and the optimisation changes the order.
  auto enough = MakeJob(holes, firsts);
  ScriptedOperator enoughOp;
  // Passing the exact need shows that the bound is inclusive.
  BidirectionalOptimiser optimiser(needed);
  SortHoles(*enough, kSpecial, 0.1, false, enoughOp, {&optimiser});
  EXPECT_TRUE(enoughOp.Boxes().empty());
  EXPECT_NE(OrderEntries(*enough), OrderEntries(*xFirst));
  EXPECT_FALSE(prep_test::AnyVisitedMark(*enough));
}

TEST(PathOptimisation, ALostCountKeepsTheXThenYOrderAndClearsTheMarks) {
  // An order table that names record 1 twice (and record 4 not at all): the
  // second entry is skipped as placed, so phase 1 places one hole fewer than
  // its range holds.
  auto job = MakeJob({{0, 0, 1}, {2000, 7, 1}, {900, 5, 1}, {3000, 9, 1}}, {1});
  job->store.SetOrder(2, 3);
  job->store.SetOrder(3, 1);
  job->store.SetOrder(4, 2);
  const auto before = OrderEntries(*job);
  BidirectionalOptimiser optimiser;
  // Prepare must succeed before OptimiseRange is called. Finish later reports the status and
  // releases the buffers.
  ASSERT_EQ(optimiser.Prepare(*job, 100), OptimiserStatus::Ok);
  ASSERT_TRUE(optimiser.optimisationOk());
  // The order entries here are 1, 3, 1, 2, so the repeated 1 is skipped and record 4 is never
  // reached.
  optimiser.OptimiseRange(*job, 1, 4);
  EXPECT_FALSE(optimiser.optimisationOk());
  EXPECT_EQ(optimiser.Finish(*job), OptimiserStatus::LostCount);
  // On LostCount, Finish restores the order as it stood before Prepare.
  EXPECT_EQ(OrderEntries(*job), before);
  EXPECT_FALSE(prep_test::AnyVisitedMark(*job));
  EXPECT_FALSE(optimiser.buffersReserved());
}

TEST(PathOptimisation, BlocksOfRowsStartingInOneColumnAlternate) {
  // Two blocks of two rows each, side by side (1 mil units, W = 100): each
  // block's rows snake, and the second block runs back up.
  std::vector<Hole> holes;
  for (int y : {0, 50}) {
    for (int x : {0, 50, 100}) holes.push_back({x, y, 1});
    for (int x : {1000, 1050}) holes.push_back({x, y, 1});
  }
  auto job = MakeJob(holes, {1});
  ScriptedOperator op;
  BidirectionalOptimiser optimiser;
  SortHoles(*job, kSpecial, kMilUnit, false, op, {&optimiser});
  // The first block snakes right along y = 0 and back along y = 50. The second block starts from
  // its nearer row y = 50 and runs back up to y = 0.
  EXPECT_EQ(Ordered(*job), (XY{{0, 0},
                               {50, 0},
                               {100, 0},
                               {100, 50},
                               {50, 50},
                               {0, 50},
                               {1000, 50},
                               {1050, 50},
                               {1050, 0},
                               {1000, 0}}));
  EXPECT_FALSE(prep_test::AnyVisitedMark(*job));
}

}  // namespace
}  // namespace kant
