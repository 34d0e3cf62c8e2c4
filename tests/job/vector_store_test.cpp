/*
 * Checks the record store a job is held in: its capacity taken from a memory budget, and the
 * zeroed records and identity order table that allocation gives. It also covers the range checks
 * on every read and write and the order table that maps positions to record numbers.
 * SizeVectorStore must succeed and AllocateVectorStore be called before records can be written;
 * FreeVectorStore undoes the allocation.
 */
#include "job/vector_store.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace kant {
namespace {

TEST(VectorStore, CapacityFollowsTheMemoryBudget) {
  struct Case {
    std::int64_t budget;
    bool sized;
    RecordNumber capacity;
  };
  // The cases fit one rule: from 64013 bytes on, the store has 4000 records plus one for each
  // further 13 bytes, capped at 99999. For example, 150000 gives 4000 + (150000 - 64013) / 13
  // rounded down = 10614, and 1312000 is the first budget to reach the cap.
  const Case cases[] = {
      {64012, false, 0},
      {64013, true, 4000},
      {150000, true, 10614},
      {220013, true, 16000},
      {300000, true, 22152},
      {1311999, true, 99998},
      {1312000, true, 99999},
      {5000000, true, 99999},
      {0, false, 0},
      {-5, false, 0},
      {std::int64_t{1} << 40, true, 99999},
  };
  for (const Case& c : cases) {
    VectorStore store;
    EXPECT_EQ(store.SizeVectorStore(c.budget), c.sized) << c.budget;
    EXPECT_EQ(store.capacity(), c.capacity) << c.budget;
  }
  VectorStore programs;
  // Without a budget the store is sized to kMaxCapacity, which the largest-store test below shows
  // to be 99999.
  ASSERT_TRUE(programs.SizeVectorStore());
  EXPECT_EQ(programs.capacity(), kMaxCapacity);
}

TEST(VectorStore, RefusedSizingKeepsTheCapacity) {
  VectorStore store;
  ASSERT_TRUE(store.SizeVectorStore(150000));
  EXPECT_FALSE(store.SizeVectorStore(64012));
  EXPECT_EQ(store.capacity(), 10614);
}

TEST(VectorStore, AllocationGivesZeroRecordsAndTheIdentityOrder) {
  VectorStore store;
  ASSERT_TRUE(store.SizeVectorStore(150000));
  store.AllocateVectorStore();
  for (RecordNumber i = 0; i <= store.capacity(); ++i) {
    const Vector& v = store.Record(i);
    ASSERT_EQ(v.x, 0);
    ASSERT_EQ(v.y, 0);
    ASSERT_EQ(v.tool, 0);
    ASSERT_EQ(store.Order(i), i);
  }
  // The order table has one entry more than the capacity, since positions run from 0 to capacity.
  EXPECT_EQ(store.OrderTable().size(), 10615u);
}

TEST(VectorStore, RecordZeroAndNumbersBeyondTheStoreCannotBeWritten) {
  VectorStore store;
  ASSERT_TRUE(store.SizeVectorStore(64013));
  store.AllocateVectorStore();
  // Record 0 exists and reads as zero but cannot be written. Writes above the capacity or below
  // zero are refused, and reads there give a zero record.
  EXPECT_FALSE(store.SetRecord(0, Vector{1, 2, 3}));
  EXPECT_FALSE(store.SetToolBits(0, vector_bits::kPenDown, true));
  EXPECT_FALSE(store.SetRecord(4001, Vector{1, 2, 3}));
  EXPECT_TRUE(store.SetRecord(4000, Vector{7, -8, 9}));
  EXPECT_EQ(store.Record(0).x, 0);
  EXPECT_EQ(store.Record(4000).y, -8);
  EXPECT_EQ(store.Record(4001).x, 0);  // outside reads as zero
  EXPECT_EQ(store.Record(-1).x, 0);
  EXPECT_FALSE(store.SetRecord(-1, Vector{1, 2, 3}));
  EXPECT_FALSE(store.SetToolBits(-1, vector_bits::kPenDown, true));

  // SetToolBits sets or clears flag bits in the tool byte and leaves the tool number beside them:
  // tool 9 with kClipped and kDouble set reads as 9 | 0x80 | 0x20.
  EXPECT_TRUE(store.SetToolBits(4000, vector_bits::kClipped | vector_bits::kDouble, true));
  EXPECT_EQ(store.Record(4000).tool, 9 | 0x80 | 0x20);
  EXPECT_TRUE(store.SetToolBits(4000, vector_bits::kDouble, false));
  EXPECT_EQ(store.Record(4000).tool, 9 | 0x80);
}

TEST(VectorStore, OrderEntriesAlwaysNameARecordOfTheStore) {
  VectorStore store;
  ASSERT_TRUE(store.SizeVectorStore(64013));
  store.AllocateVectorStore();
  // SetOrder refuses a position or a record number outside 0 to capacity, so every entry names a
  // record of the store.
  EXPECT_FALSE(store.SetOrder(1, 4001));
  EXPECT_FALSE(store.SetOrder(4001, 1));
  EXPECT_FALSE(store.SetOrder(-1, 1));
  EXPECT_FALSE(store.SetOrder(1, -1));
  EXPECT_EQ(store.Order(-1), 0);
  EXPECT_TRUE(store.SetOrder(1, 4000));
  EXPECT_TRUE(store.SwapOrder(2, 3));
  EXPECT_FALSE(store.SwapOrder(2, 4001));
  EXPECT_EQ(store.Order(1), 4000);
  EXPECT_EQ(store.Order(2), 3);
  EXPECT_EQ(store.Order(3), 2);

  std::vector<RecordNumber> reversed(4001);
  std::iota(reversed.rbegin(), reversed.rend(), RecordNumber{0});
  EXPECT_TRUE(store.AssignOrder(reversed));
  EXPECT_EQ(store.Order(0), 4000);
  EXPECT_EQ(store.Order(4000), 0);
  // AssignOrder takes a whole table only when its size is capacity + 1 and each entry is in range.
  // A refused table leaves the previous one, where position 5 still holds 4000 - 5 = 3995.
  reversed[5] = 4001;
  EXPECT_FALSE(store.AssignOrder(reversed));
  EXPECT_EQ(store.Order(5), 3995);  // unchanged
  EXPECT_FALSE(store.AssignOrder(std::vector<RecordNumber>(4002, 1)));

  store.ResetOrder();
  EXPECT_EQ(store.Order(4000), 4000);
}

TEST(VectorStore, TheLargestStoreTakesRecordsAndOrderEntriesBeyondSixteenBits) {
  VectorStore store;
  ASSERT_TRUE(store.SizeVectorStore());
  store.AllocateVectorStore();
  ASSERT_EQ(store.capacity(), 99999);
  EXPECT_TRUE(store.SetRecord(99999, Vector{5, 6, 1}));
  EXPECT_TRUE(store.SetRecord(65537, Vector{7, 8, 1}));
  EXPECT_FALSE(store.SetRecord(100000, Vector{1, 1, 1}));
  EXPECT_TRUE(store.SwapOrder(1, 99999));
  EXPECT_TRUE(store.SetOrder(2, 65537));
  // AtPosition reads the record that the order table names for a position: after these calls,
  // position 1 holds record 99999 and position 2 holds record 65537.
  EXPECT_EQ(store.AtPosition(1).x, 5);
  EXPECT_EQ(store.AtPosition(2).y, 8);
  EXPECT_EQ(store.Record(1).x, 0) << "record 65537 must not wrap onto record 1";
  EXPECT_EQ(store.OrderTable().size(), 100000u);
}

TEST(VectorStore, ClearZeroesRecordsAndResetsTheOrder) {
  VectorStore store;
  ASSERT_TRUE(store.SizeVectorStore(64013));
  store.AllocateVectorStore();
  store.SetRecord(17, Vector{1, 1, 1});
  store.SwapOrder(1, 17);
  store.ClearVectorStore();
  EXPECT_EQ(store.Record(17).x, 0);
  EXPECT_EQ(store.Order(1), 1);
  EXPECT_EQ(store.Order(17), 17);
}

TEST(VectorStore, FreedStoreHoldsNoRecord) {
  VectorStore store;
  ASSERT_TRUE(store.SizeVectorStore(64013));
  store.AllocateVectorStore();
  EXPECT_TRUE(store.allocated());
  store.FreeVectorStore();
  EXPECT_FALSE(store.allocated());
  EXPECT_FALSE(store.SetRecord(1, Vector{1, 1, 1}));
  EXPECT_EQ(store.Record(1).x, 0);
}

}  // namespace
}  // namespace kant
