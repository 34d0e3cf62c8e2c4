/*
 * Orders positions of the order table by a key read through the record each position points at.
 * SortPositions is a Hoare-style quicksort that swaps only order entries. RefineRuns sorts each
 * run of equal primary key by the secondary key. SortByTwoKeys must sort by the primary key first
 * so that equal keys form the runs RefineRuns looks for.
 */
#include "prep/position_sort.h"

namespace kant {

namespace {

std::int64_t KeyOfRecord(const VectorStore& store, RecordNumber record, SortKey key) {
  switch (key) {
    case SortKey::X:
      return store.Record(record).x;
    case SortKey::Y:
      return store.Record(record).y;
    case SortKey::ToolByte:
      return store.Record(record).tool;
    case SortKey::ToolSlot:
      return store.Record(record).tool & vector_bits::kSlotMask;
    case SortKey::Record:
      return record;
  }
  // Reached only for a value outside the enum.
  return 0;
}

}  // namespace

std::int64_t KeyAt(const VectorStore& store, int p, SortKey key) {
  return KeyOfRecord(store, store.Order(p), key);
}

void SortPositions(VectorStore& store, int lo, int hi, SortKey key) {
  // Out-of-store bounds sort nothing; lo >= hi ends the loop at once.
  if (lo < 0 || hi > store.capacity()) return;
  while (lo < hi) {
    int i = lo;
    int j = hi;
    // The pivot is a value, not a position, so later swaps do not change it.
    const std::int64_t pivot = KeyAt(store, (lo + hi) / 2, key);
    do {
      while (KeyAt(store, i, key) < pivot) ++i;
      while (KeyAt(store, j, key) > pivot) --j;
      if (i <= j) {
        store.SwapOrder(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    // lo..j and i..hi are independent: sorting the smaller one first and then
    // the larger one in this loop gives the same order as any other sequence.
    if (j - lo < hi - i) {
      SortPositions(store, lo, j, key);
      lo = i;
    } else {
      SortPositions(store, i, hi, key);
      hi = j;
    }
  }
}

void RefineRuns(VectorStore& store, int lo, int hi, SortKey primary, SortKey secondary) {
  int i = lo;
  int start = lo;
  while (i < hi) {
    // Keys 3, 3, 5 at lo..lo+2: lo..lo+1 gets the secondary sort, lo+2 stands alone.
    if (KeyAt(store, i, primary) == KeyAt(store, i + 1, primary)) {
      ++i;
    } else {
      if (start < i) SortPositions(store, start, i, secondary);
      ++i;
      start = i;
    }
  }
  // The last run ends at hi and has no following key to close it.
  if (start < i) SortPositions(store, start, i, secondary);
}

void SortByTwoKeys(VectorStore& store, int lo, int hi, SortKey primary, SortKey secondary) {
  SortPositions(store, lo, hi, primary);
  RefineRuns(store, lo, hi, primary, secondary);
}

}  // namespace kant
