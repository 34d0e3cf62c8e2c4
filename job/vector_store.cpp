/*
 * Keeps the job records, indexed from 1, and an order table mapping positions to record numbers,
 * both capacity + 1 long. SizeVectorStore sets the capacity from a memory budget before
 * AllocateVectorStore. Out-of-range reads give a zero record or 0, and out-of-range writes return
 * false.
 */
#include "job/vector_store.h"

#include <algorithm>
#include <numeric>

namespace kant {

namespace {
const Vector kZeroRecord{};
}  // namespace

std::int32_t CapacityForBudget(std::int64_t largestFreeBlock) {
  // The rule works in signed 32-bit arithmetic on a 32-bit block size; a
  // wider budget only ever means "at least the largest store".
  const std::int64_t f = std::clamp<std::int64_t>(largestFreeBlock, INT32_MIN, INT32_MAX);
  // The -1 leaves room for entry 0, since both tables hold capacity + 1 entries.
  std::int64_t n = (f - kReservedBytes) / kBytesPerRecord - 1;
  // Too small a budget returns -1, and SizeVectorStore then changes nothing.
  if (n < kMinCapacity) return -1;
  if (n > kMaxCapacity) n = kMaxCapacity;
  return static_cast<std::int32_t>(n);
}

bool VectorStore::SizeVectorStore(std::int64_t largestFreeBlock) {
  const std::int32_t n = CapacityForBudget(largestFreeBlock);
  if (n < 0) return false;
  capacity_ = n;
  order_.assign(static_cast<std::size_t>(n) + 1, 0);
  ResetOrder();
  return true;
}

void VectorStore::AllocateVectorStore() {
  // Uses the capacity of the last successful sizing and resets the order to the identity.
  records_.assign(static_cast<std::size_t>(capacity_) + 1, Vector{});
  ResetOrder();
}

void VectorStore::FreeVectorStore() {
  records_.clear();
  // Afterwards every Record read gives the zero record.
  records_.shrink_to_fit();
}

void VectorStore::ClearVectorStore() {
  std::fill(records_.begin(), records_.end(), Vector{});
  ResetOrder();
}

void VectorStore::ResetOrder() { std::iota(order_.begin(), order_.end(), RecordNumber{0}); }

const Vector& VectorStore::Record(RecordNumber i) const {
  return i >= 0 && static_cast<std::size_t>(i) < records_.size()
             ? records_[static_cast<std::size_t>(i)]
             : kZeroRecord;
}

bool VectorStore::SetRecord(RecordNumber i, const Vector& v) {
  // Record 0 is refused, so it stays as allocated, all zero.
  if (i <= 0 || static_cast<std::size_t>(i) >= records_.size()) return false;
  records_[static_cast<std::size_t>(i)] = v;
  return true;
}

bool VectorStore::SetToolBits(RecordNumber i, std::uint8_t bits, bool on) {
  if (i <= 0 || static_cast<std::size_t>(i) >= records_.size()) return false;
  std::uint8_t& tool = records_[static_cast<std::size_t>(i)].tool;
  // Tool 0x03 with kPenDown turned on becomes 0x43, and turning it off again gives 0x03.
  tool = on ? static_cast<std::uint8_t>(tool | bits) : static_cast<std::uint8_t>(tool & ~bits);
  return true;
}

RecordNumber VectorStore::Order(RecordNumber i) const {
  return InOrder(i) ? order_[static_cast<std::size_t>(i)] : 0;
}

bool VectorStore::SetOrder(RecordNumber i, RecordNumber record) {
  if (!InOrder(i) || !InOrder(record)) return false;
  order_[static_cast<std::size_t>(i)] = record;
  return true;
}

bool VectorStore::SwapOrder(RecordNumber i, RecordNumber j) {
  if (!InOrder(i) || !InOrder(j)) return false;
  std::swap(order_[static_cast<std::size_t>(i)], order_[static_cast<std::size_t>(j)]);
  return true;
}

bool VectorStore::AssignOrder(std::span<const RecordNumber> entries) {
  // Every entry is checked before any is copied, so a rejected table leaves the order untouched; a
  // shorter one replaces only its first entries.
  if (entries.size() > static_cast<std::size_t>(capacity_) + 1) return false;
  for (RecordNumber r : entries) {
    if (!InOrder(r)) return false;
  }
  std::copy(entries.begin(), entries.end(), order_.begin());
  return true;
}

std::span<const RecordNumber> VectorStore::OrderTable() const {
  return {order_.data(), static_cast<std::size_t>(capacity_) + 1};
}

}  // namespace kant
