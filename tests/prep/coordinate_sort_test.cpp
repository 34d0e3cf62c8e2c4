/*
 * Tests SortHoles, SortVectorsByTool, SortByTwoKeys and RowStep on jobs built by MakeJob, which
 * takes holes as (x, y, tool) and the first record of each tool selection. Results are read
 * through the order table: Ordered gives the coordinates at each position and OrderEntries gives
 * the record numbers. A ScriptedOperator records every notice, close and box the sort produces.
 * Order 0 leaves the table alone. Orders 1 and 2 sort X-then-Y and Y-then-X within each slot's
 * range, and order 3 sorts and then hands the work to the optimisers it is given. With the
 * after-panels flag set, SortHoles and SortVectorsByTool group records by tool and rewrite each
 * slot's firstIndex.
 */
#include "prep/coordinate_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "prep/path_optimisation.h"
#include "prep/position_sort.h"
#include "prep/shortest_path.h"
#include "tests/prep/prep_fixtures.h"

namespace kant {
namespace {

using namespace prep_test;
using XY = std::vector<std::pair<std::int32_t, std::int32_t>>;

constexpr double kMil = 1.0;  // mil per file unit of the 1 mil unit

// The table is swapped first, and order 0 must keep that swapped state exactly, even with an
// optimiser supplied. No notice is shown and none is closed.
TEST(SortHoles, NoneLeavesTheOrderAloneAndShowsNothing) {
  auto job = MakeJob({{5, 2, 1}, {1, 9, 1}, {5, 1, 1}}, {1});
  job->store.SwapOrder(1, 3);
  const auto before = OrderEntries(*job);
  ScriptedOperator op;
  BidirectionalOptimiser optimiser;
  SortHoles(*job, 0, kMil, false, op, {&optimiser});
  EXPECT_EQ(OrderEntries(*job), before);
  EXPECT_TRUE(Notices(op).empty());
  EXPECT_EQ(CloseCount(op), 0);
}

// Worked example for order 1: the two holes at x=1 come before the two at x=5, and y breaks each
// tie (3 before 9, 1 before 2). Either order shows exactly one notice and closes it before
// returning.
TEST(SortHoles, XFirstAndYFirstOfOneSlot) {
  const std::vector<Hole> holes{{5, 2, 1}, {1, 9, 1}, {5, 1, 1}, {1, 3, 1}};
  struct Case {
    std::uint16_t order;
    XY expected;
  };
  for (const Case& c :
       {Case{1, {{1, 3}, {1, 9}, {5, 1}, {5, 2}}}, Case{2, {{5, 1}, {5, 2}, {1, 3}, {1, 9}}}}) {
    auto job = MakeJob(holes, {1});
    ScriptedOperator op;
    SortHoles(*job, c.order, kMil, false, op, {});
    EXPECT_EQ(Ordered(*job), c.expected) << "order " << c.order;
    ASSERT_EQ(Notices(op).size(), 1u);
    EXPECT_EQ(Notices(op)[0].text, "Sortiere Koordinaten");
    EXPECT_EQ(Notices(op)[0].button1, "Bitte etwas Geduld...");
    EXPECT_FALSE(NoticeOpen(op));
  }
}

// SortHoles rebuilds the table from file order before sorting, so the earlier swap has no effect
// on the result. The two equal holes at x=3 are records 1 and 2.
TEST(SortHoles, StartsAfreshFromFileOrder) {
  auto job = MakeJob({{3, 0, 1}, {3, 0, 1}, {1, 0, 1}}, {1});
  job->store.SwapOrder(1, 2);  // left over from an earlier sort
  ScriptedOperator op;
  SortHoles(*job, 2, kMil, false, op, {});
  // Equal Y everywhere: the X refinement decides alone.
  EXPECT_EQ(Ordered(*job), (XY{{1, 0}, {3, 0}, {3, 0}}));
}

// Holes 1..2 before the first tool selection, then three slots; slot 2 is
// followed directly by slot 3 (no holes of its own).
std::unique_ptr<Job> SlottedJob() {
  // In the first-record list {3, 6, 6, 9}, slots 2 and 3 both start at position 6, which is how a
  // slot with no holes shows up. Records 1 and 2 carry tool 0.
  return MakeJob({{9, 9, 0},
                  {0, 0, 0},  // before the first T
                  {50, 5, 1},
                  {10, 7, 1},
                  {30, 1, 1},  // slot 1: positions 3..5
                  {70, 3, 3},
                  {20, 8, 3},
                  {20, 2, 3},  // slot 3: positions 6..8 (slot 2 empty)
                  {40, 4, 4},
                  {5, 6, 4}},  // slot 4: positions 9..10
                 {3, 6, 6, 9});
}

// Each case lists positions 3..10 only; the two holes before the first tool selection are put in
// front and must stay at positions 1 and 2. Worked example for order 2 in slot 3: the y values 2,
// 3, 8 give (20,2), (70,3), (20,8).
TEST(SortHoles, EverySlotRangeOnItsOwnAndEarlyHolesStayInFront) {
  struct Case {
    std::uint16_t order;
    XY expected;
  };
  const XY front{{9, 9}, {0, 0}};
  const Case cases[] = {
      {1, {{10, 7}, {30, 1}, {50, 5}, {20, 2}, {20, 8}, {70, 3}, {5, 6}, {40, 4}}},
      {2, {{30, 1}, {50, 5}, {10, 7}, {20, 2}, {70, 3}, {20, 8}, {40, 4}, {5, 6}}},
      // No two holes of a slot share a row: "Spezial" keeps the X-then-Y order.
      {3, {{10, 7}, {30, 1}, {50, 5}, {20, 2}, {20, 8}, {70, 3}, {5, 6}, {40, 4}}},
  };
  for (const Case& c : cases) {
    auto job = SlottedJob();
    ScriptedOperator op;
    BidirectionalOptimiser optimiser;
    SortHoles(*job, c.order, kMil, false, op, {&optimiser});
    XY expected = front;
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(Ordered(*job), expected) << "order " << c.order;
    // No hole left its slot's range: the tools keep the file's order.
    for (int p = 3; p <= 10; ++p) {
      // This reads the tool of the record now at position p. The ranges 3..5, 6..8 and 9..10 must
      // hold slots 1, 3 and 4.
      const int slot = job->store.Record(job->store.Order(p)).tool;
      EXPECT_EQ(slot, p <= 5 ? 1 : p <= 8 ? 3 : 4) << "position " << p;
    }
    // No box may appear, and no visited mark may be left on the job after any of the three orders.
    EXPECT_TRUE(op.Boxes().empty());
    EXPECT_FALSE(prep_test::AnyVisitedMark(*job));
  }
}

// The holes carry no tool byte and no first-record list is given, so all four are sorted as one
// range, X first.
TEST(SortHoles, WithoutToolSelectionTheWholeJobIsOneRange) {
  auto job = MakeJob({{5, 2}, {1, 9}, {5, 1}, {1, 3}});
  ScriptedOperator op;
  SortHoles(*job, 1, kMil, false, op, {});
  EXPECT_EQ(Ordered(*job), (XY{{1, 3}, {1, 9}, {5, 1}, {5, 2}}));
}

// Every order from 0 to 4 runs, both before and after panels, with both optimisers. With zero or
// one hole nothing moves: Order(0), Order(1) and Order(2) keep their identity entries, no box
// appears and no notice is left open.
TEST(SortHoles, EmptyJobAndSingleHoleStayAsTheyAre) {
  for (std::uint16_t order = 0; order <= 4; ++order) {
    for (int n = 0; n <= 1; ++n) {
      auto job = n == 0 ? MakeJob({}) : MakeJob({{7, 7, 1}}, {1});
      ScriptedOperator op;
      BidirectionalOptimiser optimiser;
      ShortestPathOptimiser shortest;
      SortHoles(*job, order, kMil, false, op, {&optimiser, &shortest});
      SortHoles(*job, order, kMil, true, op, {&optimiser, &shortest});
      EXPECT_EQ(job->store.Order(0), 0);
      if (n == 1) {
        EXPECT_EQ(job->store.Order(1), 1);
      }
      EXPECT_EQ(job->store.Order(2), 2);
      EXPECT_TRUE(op.Boxes().empty());
      EXPECT_FALSE(NoticeOpen(op));
    }
  }
}

// Whatever the table held before, the after-panels sort lists slot 1's records 1, 3, 4, 6 and then
// slot 2's records 2, 5. tools[2].firstIndex becomes 5, the position where slot 2's group begins.
// One notice is shown and closed.
TEST(SortHoles, AfterPanelsGroupsByToolInRecordOrder) {
  // Two panels of a job of three holes (slots 1, 2, 1 after a T1 T2 T1 file
  // would be three slots; here slot 2 comes between two slot-1 holes).
  auto job = MakeJob({{10, 0, 1}, {20, 0, 2}, {30, 0, 1}, {10, 100, 1}, {20, 100, 2}, {30, 100, 1}},
                     {1, 2});
  // Whatever order the table held before.
  job->store.SwapOrder(1, 6);
  job->store.SwapOrder(2, 4);
  ScriptedOperator op;
  SortHoles(*job, 2, kMil, true, op, {});
  EXPECT_EQ(OrderEntries(*job), (std::vector<RecordNumber>{1, 3, 4, 6, 2, 5}));
  EXPECT_EQ(job->tools[1].firstIndex, 1);  // the first group keeps its value
  EXPECT_EQ(job->tools[2].firstIndex, 5);
  ASSERT_EQ(Notices(op).size(), 1u);
  EXPECT_EQ(Notices(op)[0].text, "Sortiere Koordinaten");
  EXPECT_FALSE(NoticeOpen(op));
}

// The pen-down bit does not split a slot. With the flag false nothing moves and no notice is
// shown. With the flag true, tool 1's records 1, 2, 5, 6 stay together in record order, followed
// by tool 2's records 3, 4, 7. Slots 3 and up get firstIndex 8, one past the seventh and last
// record.
TEST(SortVectorsByTool, KeepsPenUpAndPenDownOfASlotTogether) {
  constexpr std::uint8_t kDown = vector_bits::kPenDown;
  auto job = MakeJob({{1, 0, 1},
                      {2, 0, 1 | kDown},
                      {3, 0, 2},
                      {4, 0, 2 | kDown},
                      {5, 0, 1 | kDown},
                      {6, 0, 1},
                      {7, 0, 2 | kDown}},
                     {1, 3});
  ScriptedOperator op;
  SortVectorsByTool(*job, false, op);  // nothing before panels
  EXPECT_EQ(OrderEntries(*job), (std::vector<RecordNumber>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(Notices(op).empty());

  SortVectorsByTool(*job, true, op);
  EXPECT_EQ(OrderEntries(*job), (std::vector<RecordNumber>{1, 2, 5, 6, 3, 4, 7}));
  EXPECT_EQ(job->tools[1].firstIndex, 1);
  EXPECT_EQ(job->tools[2].firstIndex, 5);
  for (int k = 3; k < kToolSlots; ++k) EXPECT_EQ(job->tools[k].firstIndex, 8) << "slot " << k;
  EXPECT_EQ(Notices(op).size(), 1u);
  EXPECT_FALSE(NoticeOpen(op));
}

// SortByTwoKeys runs over positions 1..n, and each shape must come out ordered by (x, y) with each
// record number 1..n present exactly once. Because y is -i, the all-equal shape has to reverse the
// file order completely.
TEST(PositionSort, SortsAwkwardInputsOfTheLargestJob) {
  // Sorted, reversed, all equal and organ-pipe inputs of 16000 positions.
  const int n = 16000;
  for (int shape = 0; shape < 4; ++shape) {
    std::vector<Hole> holes;
    for (int i = 0; i < n; ++i) {
      const int x = shape == 0 ? i : shape == 1 ? n - i : shape == 2 ? 5 : std::min(i, n - i);
      holes.push_back({x, -i, 1});
    }
    auto job = MakeJob(holes, {1});
    SortByTwoKeys(job->store, 1, n, SortKey::X, SortKey::Y);
    const XY got = Ordered(*job);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << "shape " << shape;
    auto entries = OrderEntries(*job);
    std::sort(entries.begin(), entries.end());
    std::vector<RecordNumber> all(n);
    std::iota(all.begin(), all.end(), RecordNumber{1});
    EXPECT_EQ(entries, all) << "shape " << shape;
  }
}

// firsts collects the 1-based record number wherever the tool changes. Orders 1 to 4 run at a
// scale of 0.1. For each, every position must keep the tool of the same file position, and
// adjacent_find over the sorted entries proves no record appears twice. For order 1, X must also
// not decrease within any range.
TEST(SortHoles, SixteenThousandHolesInFourSlots) {
  const int n = 16000;
  const auto holes = prep_test::RandomHoles(n, 7, 4);
  std::vector<RecordNumber> firsts;
  for (int i = 0; i < n; ++i) {
    if (i == 0 || holes[i].tool != holes[i - 1].tool) firsts.push_back(i + 1);
  }
  for (std::uint16_t order = 1; order <= 4; ++order) {
    auto job = MakeJob(holes, firsts);
    ScriptedOperator op;
    BidirectionalOptimiser optimiser;
    ShortestPathOptimiser shortest;
    SortHoles(*job, order, 0.1, false, op, {&optimiser, &shortest});
    EXPECT_TRUE(op.Boxes().empty());
    EXPECT_FALSE(prep_test::AnyVisitedMark(*job));
    // Every record once, and every slot's holes within its own range.
    auto entries = OrderEntries(*job);
    for (int p = 1; p <= n; ++p) {
      EXPECT_EQ(job->store.Record(entries[p - 1]).tool, holes[p - 1].tool);
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(std::adjacent_find(entries.begin(), entries.end()), entries.end());
    if (order == 1) {
      for (std::size_t k = 0; k < firsts.size(); ++k) {
        const int lo = firsts[k];
        // hi is the last position of range k: one before the next range's first record, or n for
        // the last range.
        const int hi = k + 1 < firsts.size() ? firsts[k + 1] - 1 : n;
        for (int p = lo; p < hi; ++p) {
          ASSERT_LE(KeyAt(job->store, p, SortKey::X), KeyAt(job->store, p + 1, SortKey::X));
        }
      }
    }
  }
}

// An optimiser that only reports the statuses it is given.
class StatusOptimiser final : public PathOptimiser {
 public:
  StatusOptimiser(OptimiserStatus prepared, OptimiserStatus finished)
      : prepared_(prepared), finished_(finished) {}
  // Prepare returns the scripted status and does nothing to the job.
  OptimiserStatus Prepare(Job&, std::int32_t) override { return prepared_; }
  // OptimiseRange leaves the job untouched, so the order SortHoles produced beforehand stands.
  void OptimiseRange(Job&, int, int) override {}
  OptimiserStatus Finish(Job&) override { return finished_; }

 private:
  OptimiserStatus prepared_, finished_;
};

// The operator's side of "Spezial": what the sort shows for each outcome of
// the optimiser, in order ("N:" notice, "C" close, "B:" box and its buttons).
TEST(SortHoles, SpecialShowsWhatTheOptimiserReports) {
  using kant::operator""_cp;
  struct Case {
    OptimiserStatus prepared, finished;
    std::vector<std::string> calls;
  };
  const std::string sorting = "N:Sortiere Koordinaten/Bitte etwas Geduld...";
  const std::string optimising = "N:Optimiere Bohrwege/Bitte etwas Geduld...";
  // With Ok from both calls, the sorting notice and the optimising notice are each shown and
  // closed. With OutOfMemory from both, a stop box follows the still-open sorting notice, one
  // close ends it, and no optimising notice appears. With Ok and then LostCount, the box comes
  // while the optimising notice is open, followed by one close.
  const Case cases[] = {
      {OptimiserStatus::Ok, OptimiserStatus::Ok, {sorting, "C", optimising, "C"}},
      {OptimiserStatus::OutOfMemory,
       OptimiserStatus::OutOfMemory,
       {sorting, "B:Nicht genug Speicher!  Spezial- Sortierung nicht möglich/~A~bbruch/"_cp, "C"}},
      {OptimiserStatus::Ok,
       OptimiserStatus::LostCount,
       {sorting, "C", optimising, "B:Fehler bei bidirekt. Sortierung, unsortiert weiter/~O~k/",
        "C"}},
  };
  for (const Case& c : cases) {
    auto job = MakeJob({{5, 2, 1}, {1, 9, 1}}, {1});
    ScriptedOperator op;
    StatusOptimiser optimiser(c.prepared, c.finished);
    SortHoles(*job, 3, kMil, false, op, {&optimiser});
    std::vector<std::string> calls;
    // op.calls is flattened into strings; any other kind of call becomes "?" and fails the
    // comparison.
    for (const auto& call : op.calls) {
      switch (call.what) {
        case ScriptedOperator::CallKind::Notice:
          calls.push_back("N:" + call.text + "/" + call.button1);
          break;
        case ScriptedOperator::CallKind::CloseNotice:
          calls.push_back("C");
          break;
        case ScriptedOperator::CallKind::Box:
          // Every box in these cases must be a Stop box.
          EXPECT_EQ(call.kind, BoxKind::Stop);
          calls.push_back("B:" + call.text + "/" + call.button1 + "/" + call.button2);
          break;
        default:
          calls.push_back("?");
          break;
      }
    }
    EXPECT_EQ(calls, c.calls) << static_cast<int>(c.finished);
    // The optimiser changed nothing: the X-then-Y order stands.
    EXPECT_EQ(Ordered(*job), (XY{{1, 9}, {5, 2}}));
  }
}

// RowStep gives the number of file units in 100 mil: 100 / 0.1 = 1000 and 100 / 1.0 = 100. 100 /
// 0.9842519685 is about 101.6 and the expected step is 102, while 100 / 0.3937007874 is 254.
TEST(RowStep, OneHundredMilInEveryUnit) {
  struct Case {
    double milPerUnit;
    std::int16_t w;
  };
  for (const Case& c :
       {Case{0.1, 1000}, Case{1.0, 100}, Case{0.9842519685, 102}, Case{0.3937007874, 254}}) {
    EXPECT_EQ(RowStep(c.milPerUnit), c.w) << c.milPerUnit;
  }
}

}  // namespace
}  // namespace kant
