// The sorts on a real drill file: every hole once, every tool's holes within
// its own range, no visited mark left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "job/drill_reader.h"
#include "prep/coordinate_sort.h"
#include "prep/path_optimisation.h"
#include "prep/shortest_path.h"
#include "tests/prep/prep_fixtures.h"
#include "tests/support/fixtures.h"

namespace kant {
namespace {

// The fixture is loaded afresh for each order 0..4, into a store that is sized and then allocated
// before LoadDrillFile. fileTools records the tool at each position before sorting. Afterwards
// each position must still hold a record of that tool, and the sorted entries must equal 1..count,
// so each record appears exactly once.
TEST(FixtureSort, ClockblockInEveryOrder) {
  const std::filesystem::path path = std::filesystem::path(KANT_FIXTURES) / "clockblock.drl";
  KANT_NEED_FIXTURE(path);
  for (std::uint16_t order = 0; order <= 4; ++order) {
    auto job = std::make_unique<Job>();
    job->store.SizeVectorStore();
    job->store.AllocateVectorStore();
    FileSpec file;
    file.name = path.string();
    ToolTable rows{};
    RuntimeValues runtime;
    ScriptedOperator op;
    ASSERT_TRUE(LoadDrillFile(*job, file, rows, runtime, op));
    ASSERT_GT(job->count, 100);
    std::vector<std::uint8_t> fileTools;
    for (int r = 1; r <= job->count; ++r) {
      fileTools.push_back(job->store.Record(r).tool);
    }

    // A separate operator is used so that only the sort's boxes and notices are checked, not the
    // load's.
    ScriptedOperator sortOp;
    BidirectionalOptimiser optimiser;
    ShortestPathOptimiser shortest;
    SortHoles(*job, order, 0.1, false, sortOp, {&optimiser, &shortest});
    EXPECT_TRUE(sortOp.Boxes().empty());
    EXPECT_FALSE(prep_test::NoticeOpen(sortOp));
    EXPECT_FALSE(prep_test::AnyVisitedMark(*job));
    auto entries = prep_test::OrderEntries(*job);
    for (int p = 1; p <= job->count; ++p) {
      EXPECT_EQ(job->store.Record(entries[p - 1]).tool, fileTools[p - 1]) << "position " << p;
    }
    std::sort(entries.begin(), entries.end());
    for (int p = 1; p <= job->count; ++p) EXPECT_EQ(entries[p - 1], p);
  }
}

}  // namespace
}  // namespace kant
