// The hole order "Kürzester Weg": a short path through each tool's holes that
// keeps the tools apart, keeps holes at one place together and begins where
// the drill stands.
#include "prep/shortest_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "prep/coordinate_sort.h"
#include "prep/path_optimisation.h"
#include "tests/prep/prep_fixtures.h"

namespace kant {
namespace {

using namespace prep_test;
using XY = std::vector<std::pair<std::int32_t, std::int32_t>>;

constexpr std::uint16_t kShortest = 4;
constexpr double kMil = 1.0;

void SortShortest(Job& job, ScriptedOperator& op) {
  BidirectionalOptimiser bidirectional;
  ShortestPathOptimiser shortest;
  SortHoles(job, kShortest, kMil, false, op, {&bidirectional, &shortest});
}

XY SortedShortest(const std::vector<Hole>& holes, const std::vector<RecordNumber>& firsts) {
  auto job = MakeJob(holes, firsts);
  ScriptedOperator op;
  SortShortest(*job, op);
  return Ordered(*job);
}

TEST(ShortestPath, FourHolesOnASquareAreVisitedAroundIt) {
  // Whatever the file order and wherever the square lies, no step crosses it.
  struct Case {
    std::vector<Hole> holes;
    std::int32_t side;
  };
  const Case cases[] = {
      {{{0, 0, 1}, {1000, 1000, 1}, {0, 1000, 1}, {1000, 0, 1}}, 1000},
      {{{500, 500, 1}, {500, 800, 1}, {800, 500, 1}, {800, 800, 1}}, 300},
      {{{9000, 9000, 1}, {9000, 7000, 1}, {7000, 9000, 1}, {7000, 7000, 1}}, 2000},
  };
  for (const Case& c : cases) {
    auto job = MakeJob(c.holes, {1});
    ScriptedOperator op;
    SortShortest(*job, op);
    const XY order = Ordered(*job);
    for (std::size_t i = 1; i < order.size(); ++i) {
      const auto dx = std::abs(order[i].first - order[i - 1].first);
      const auto dy = std::abs(order[i].second - order[i - 1].second);
      EXPECT_EQ(dx + dy, c.side) << "step " << i << " of the square of side " << c.side;
    }
    // Nearest corner to the home corner first.
    const auto [x0, y0] = order.front();
    for (const auto& [x, y] : order) EXPECT_LE(x0 + y0, x + y);
    // The same wait notice as the other orders, closed at the end, no box.
    ASSERT_EQ(Notices(op).size(), 1u);
    EXPECT_EQ(Notices(op)[0].text, "Sortiere Koordinaten");
    EXPECT_EQ(Notices(op)[0].button1, "Bitte etwas Geduld...");
    EXPECT_FALSE(NoticeOpen(op));
    EXPECT_TRUE(op.Boxes().empty());
  }
}

TEST(ShortestPath, EachToolBeginsWhereThePreviousEnded) {
  // Tool 1 runs along y = 0 away from the home corner; tool 2's holes lie
  // beyond both its ends, so it must start at the end tool 1 finished on.
  // Holes before the first tool selection stay in front.
  const XY order = SortedShortest({{5000, 5000, 0},
                                   {3000, 0, 1},
                                   {1000, 0, 1},
                                   {0, 0, 1},
                                   {2000, 0, 1},
                                   {-500, 0, 2},
                                   {3500, 0, 2},
                                   {4000, 0, 2}},
                                  {2, 6});
  // Tool 1 starts at the hole nearest to the one drilled before it.
  EXPECT_EQ(
      order,
      (XY{{5000, 5000}, {3000, 0}, {2000, 0}, {1000, 0}, {0, 0}, {-500, 0}, {3500, 0}, {4000, 0}}));
  const XY fromHome = SortedShortest({{3000, 0, 1},
                                      {1000, 0, 1},
                                      {0, 0, 1},
                                      {2000, 0, 1},
                                      {4000, 0, 2},
                                      {3500, 0, 2},
                                      {-500, 0, 2}},
                                     {1, 5});
  EXPECT_EQ(fromHome,
            (XY{{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}, {3500, 0}, {4000, 0}, {-500, 0}}));
}

TEST(ShortestPath, ToolsNeverMixAndEachRangeIsAPermutation) {
  // Three tools over the same board, and holes before the first selection.
  std::vector<Hole> holes = RandomHoles(600, 11, 3);
  holes.insert(holes.begin(), {{100, 100, 0}, {200, 50, 0}});
  const std::vector<RecordNumber> firsts{3, 203, 403};
  auto job = MakeJob(holes, firsts);
  ScriptedOperator op;
  SortShortest(*job, op);
  const auto entries = OrderEntries(*job);
  EXPECT_EQ(entries[0], 1);
  EXPECT_EQ(entries[1], 2);
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    const int lo = firsts[k];
    const int hi = k + 1 < firsts.size() ? firsts[k + 1] - 1 : job->count;
    std::vector<RecordNumber> range(entries.begin() + lo - 1, entries.begin() + hi);
    std::sort(range.begin(), range.end());
    for (int p = lo; p <= hi; ++p) EXPECT_EQ(range[p - lo], p) << "tool " << k + 1;
  }
}

TEST(ShortestPath, HolesAtOnePlaceStayTogetherInRecordOrder) {
  // Every place twice or three times, scattered through the file.
  std::vector<Hole> holes;
  const XY places{{0, 0}, {700, 300}, {300, 900}, {1200, 100}, {900, 900}, {50, 600}};
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (round == 2 && i % 2 == 0) continue;
      holes.push_back({places[i].first, places[i].second, 1});
    }
  }
  auto job = MakeJob(holes, {1});
  ScriptedOperator op;
  SortShortest(*job, op);
  const auto entries = OrderEntries(*job);
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<int>> positions;
  for (int p = 1; p <= job->count; ++p) {
    const Vector& v = job->store.Record(entries[p - 1]);
    positions[{v.x, v.y}].push_back(p);
  }
  ASSERT_EQ(positions.size(), places.size());
  for (const auto& [place, at] : positions) {
    EXPECT_EQ(at.back() - at.front() + 1, static_cast<int>(at.size()))
        << "place " << place.first << "," << place.second;
    for (std::size_t i = 1; i < at.size(); ++i) {
      EXPECT_LT(entries[at[i - 1] - 1], entries[at[i] - 1]);
    }
  }
}

TEST(ShortestPath, SameInputSameOrder) {
  const std::vector<Hole> holes = RandomHoles(1500, 5, 2);
  const std::vector<RecordNumber> firsts{1, 751};
  auto first = MakeJob(holes, firsts);
  auto second = MakeJob(holes, firsts);
  second->store.SwapOrder(3, 900);  // left over from an earlier sort
  ScriptedOperator op;
  SortShortest(*first, op);
  SortShortest(*second, op);
  EXPECT_EQ(OrderEntries(*first), OrderEntries(*second));
}

TEST(ShortestPath, AGridIsDrilledInSingleSteps) {
  // A 12 x 9 grid of 100 mil pitch in file order by columns from the far
  // corner: the shortest path makes only steps of one pitch.
  std::vector<Hole> holes;
  for (int x = 11; x >= 0; --x) {
    for (int y = 8; y >= 0; --y) holes.push_back({1000 + x * 100, 2000 + y * 100, 1});
  }
  const XY order = SortedShortest(holes, {1});
  for (std::size_t i = 1; i < order.size(); ++i) {
    const auto dx = std::abs(order[i].first - order[i - 1].first);
    const auto dy = std::abs(order[i].second - order[i - 1].second);
    EXPECT_EQ(dx + dy, 100) << "step " << i;
  }
}

TEST(ShortestPath, AStrayHoleAtTheEndOfTheNumberRange) {
  // A 6 x 4 grid at the origin and one hole as far off as a coordinate goes:
  // the grid is drilled from neighbour to neighbour, the stray hole last; the
  // next tool goes on from there.
  std::vector<Hole> holes{{INT32_MAX, INT32_MAX, 1}};
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 4; ++y) holes.push_back({x * 100, y * 100, 1});
  }
  holes.push_back({INT32_MIN + 1, INT32_MAX, 2});
  holes.push_back({0, 0, 2});
  const XY order = SortedShortest(holes, {1, 26});
  ASSERT_EQ(order.size(), 27u);
  for (std::size_t i = 1; i < 24; ++i) {
    const auto dx = std::abs(order[i].first - order[i - 1].first);
    const auto dy = std::abs(order[i].second - order[i - 1].second);
    EXPECT_EQ(std::max(dx, dy), 100) << "step " << i;
  }
  EXPECT_EQ(order[24], std::make_pair(INT32_MAX, INT32_MAX));
  EXPECT_EQ(order[25], std::make_pair(0, 0));
  EXPECT_EQ(order[26], std::make_pair(INT32_MIN + 1, INT32_MAX));
}

}  // namespace
}  // namespace kant
