// The vector store: the records of the loaded job and the order table through
// which the sorts reorder the job without moving records.
//
// Records are numbered 0 to capacity. Record 0 always exists and stays all
// zero: the readers use it as the point before the first one. A job of n
// points occupies records 1 to n. Order entry i is the number of the record
// visited i-th; entries always name a record between 0 and capacity.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "job/vector.h"

namespace kant {

// A record number, and a job position (an index into the order table): 0 to
// the capacity. Counts of records use the same type.
using RecordNumber = std::int32_t;

// The largest store is what the five-digit fields of the main screen and the
// run status window can show.
inline constexpr RecordNumber kMinCapacity = 4000;
inline constexpr RecordNumber kMaxCapacity = 99999;

// Bytes kept free for the operator interface's windows, and the cost of one
// record (9 for the record, 4 for its address) on which the capacity rule rests.
inline constexpr std::int64_t kReservedBytes = 12000;
inline constexpr std::int64_t kBytesPerRecord = 13;

// The memory budget of the programs: 2 MiB, more than enough for the
// largest store (99 999 records take 1 312 000 bytes by the rule below).
inline constexpr std::int64_t kDefaultMemoryBudget = 2 * 1024 * 1024;

// The capacity rule: (budget - 12000) div 13 - 1, at most 99999; -1 when it
// lies below 4000 (the programs refuse to run then).
std::int32_t CapacityForBudget(std::int64_t largestFreeBlock);

class VectorStore {
 public:
  // Computes the capacity from the largest free block of memory and keeps
  // it; false (capacity unchanged) when the block is too small.
  bool SizeVectorStore(std::int64_t largestFreeBlock = kDefaultMemoryBudget);
  // Takes records 0..capacity, all zero; the order table becomes the identity.
  void AllocateVectorStore();
  // Gives the records back; the store then holds no record.
  void FreeVectorStore();
  // Every record zero, the order table the identity.
  void ClearVectorStore();
  // Order entry i := i for i = 0 .. capacity.
  void ResetOrder();

  // Records 1..capacity exist after allocation.
  RecordNumber capacity() const { return capacity_; }
  bool allocated() const { return !records_.empty(); }

  // Record i, 0..capacity. A number outside the store reads as a zero record.
  const Vector& Record(RecordNumber i) const;
  // Writes record i, 1..capacity; false (nothing written) for record 0 and
  // numbers outside the store.
  bool SetRecord(RecordNumber i, const Vector& v);
  // Sets (on) or clears the given bits of record i's tool byte; false as
  // SetRecord.
  bool SetToolBits(RecordNumber i, std::uint8_t bits, bool on);

  // Order entry i, 0..capacity; 0 outside.
  RecordNumber Order(RecordNumber i) const;
  // The record visited at job position i (through order entry i).
  const Vector& AtPosition(RecordNumber i) const { return Record(Order(i)); }
  // Entry i := record; false (unchanged) when i or record lies beyond capacity.
  bool SetOrder(RecordNumber i, RecordNumber record);
  // Exchanges entries i and j; false when either lies beyond capacity.
  bool SwapOrder(RecordNumber i, RecordNumber j);
  // Entries 0..entries.size()-1 := entries; false (table unchanged) when the
  // list is longer than capacity + 1 or names a record beyond capacity.
  bool AssignOrder(std::span<const RecordNumber> entries);
  // Entries 0..capacity, read only.
  std::span<const RecordNumber> OrderTable() const;

 private:
  bool InOrder(RecordNumber i) const { return i >= 0 && i <= capacity_; }

  RecordNumber capacity_ = 0;
  std::vector<Vector> records_;      // 0 .. capacity once allocated
  std::vector<RecordNumber> order_;  // 0 .. capacity
};

}  // namespace kant
