// Ordering of job positions through the order table. Records never move: the
// sorts only exchange order-table entries, so every key is read afresh through
// order table and record at each comparison.
#pragma once

#include <cstdint>

#include "job/vector_store.h"

namespace kant {

// What a position is ordered by.
enum class SortKey {
  X,         // signed 32-bit
  Y,         // signed 32-bit
  ToolByte,  // the whole tool byte, unsigned (drilling program)
  ToolSlot,  // the slot bits 0-3 only (routing program: pen down does not split a slot)
  Record,    // the record's own number: the order in which records were made
};

// The key of the record at order position p.
std::int64_t KeyAt(const VectorStore& store, int p, SortKey key);

// Quicksort of positions lo..hi in ascending key order; not stable. It
// recurses only into the smaller part and loops on the larger one, so its
// stack depth stays below log2 of the range length for any input.
void SortPositions(VectorStore& store, int lo, int hi, SortKey key);

// Every maximal run of neighbouring positions lo..hi with equal primary key is
// sorted by the secondary key.
void RefineRuns(VectorStore& store, int lo, int hi, SortKey primary, SortKey secondary);

// Positions lo..hi by the primary key, ties by the secondary key.
void SortByTwoKeys(VectorStore& store, int lo, int hi, SortKey primary, SortKey secondary);

}  // namespace kant
