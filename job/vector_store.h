// The vector store: the records of the loaded job and the order table through
// which the sorts reorder the job without moving records.
//
// Records are numbered 0 to capacity. Record 0 always exists and stays all
// zero: the readers use it as the point before the first one. A job of n
// points occupies records 1 to n. Order entry i is the number of the record
// visited i-th; entries always name a record between 0 and capacity.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "job/vector.h"

namespace kant {

inline constexpr std::uint16_t kMinCapacity = 4000;
inline constexpr std::uint16_t kMaxCapacity = 16000;
inline constexpr std::size_t kOrderEntries = kMaxCapacity + 1;  // 0 .. 16000

// Bytes kept free for the operator interface's windows, and the cost of one
// record (9 for the record, 4 for its address) on which the capacity rule rests.
inline constexpr std::int64_t kReservedBytes = 12000;
inline constexpr std::int64_t kBytesPerRecord = 13;

// The memory budget of the programs: the 640 KiB of the machine the programs
// were made for, more than enough for the largest store.
inline constexpr std::int64_t kDefaultMemoryBudget = 640 * 1024;

// The capacity rule: (budget - 12000) div 13 - 1, at most 16000; -1 when it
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
  std::uint16_t capacity() const { return capacity_; }
  bool allocated() const { return !records_.empty(); }

  // Record i, 0..capacity. A number outside the store reads as a zero record.
  const Vector& Record(std::uint16_t i) const;
  // Writes record i, 1..capacity; false (nothing written) for record 0 and
  // numbers outside the store.
  bool SetRecord(std::uint16_t i, const Vector& v);
  // Sets (on) or clears the given bits of record i's tool byte; false as
  // SetRecord.
  bool SetToolBits(std::uint16_t i, std::uint8_t bits, bool on);

  // Order entry i, 0..capacity; 0 outside.
  std::uint16_t Order(std::uint16_t i) const;
  // The record visited at job position i (through order entry i).
  const Vector& AtPosition(std::uint16_t i) const { return Record(Order(i)); }
  // Entry i := record; false (unchanged) when i or record lies beyond capacity.
  bool SetOrder(std::uint16_t i, std::uint16_t record);
  // Exchanges entries i and j; false when either lies beyond capacity.
  bool SwapOrder(std::uint16_t i, std::uint16_t j);
  // Entries 0..entries.size()-1 := entries; false (table unchanged) when the
  // list is longer than capacity + 1 or names a record beyond capacity.
  bool AssignOrder(std::span<const std::uint16_t> entries);
  // Entries 0..capacity, read only.
  std::span<const std::uint16_t> OrderTable() const;

 private:
  std::uint16_t capacity_ = 0;
  std::vector<Vector> records_;  // 0 .. capacity once allocated
  std::array<std::uint16_t, kOrderEntries> order_{};
};

}  // namespace kant
