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
  std::int64_t n = (f - kReservedBytes) / kBytesPerRecord - 1;
  if (n < kMinCapacity) return -1;
  if (n > kMaxCapacity) n = kMaxCapacity;
  return static_cast<std::int32_t>(n);
}

bool VectorStore::SizeVectorStore(std::int64_t largestFreeBlock) {
  const std::int32_t n = CapacityForBudget(largestFreeBlock);
  if (n < 0) return false;
  capacity_ = static_cast<std::uint16_t>(n);
  return true;
}

void VectorStore::AllocateVectorStore() {
  records_.assign(static_cast<std::size_t>(capacity_) + 1, Vector{});
  ResetOrder();
}

void VectorStore::FreeVectorStore() {
  records_.clear();
  records_.shrink_to_fit();
}

void VectorStore::ClearVectorStore() {
  std::fill(records_.begin(), records_.end(), Vector{});
  ResetOrder();
}

void VectorStore::ResetOrder() {
  std::iota(order_.begin(), order_.begin() + capacity_ + 1, std::uint16_t{0});
}

const Vector& VectorStore::Record(std::uint16_t i) const {
  return i < records_.size() ? records_[i] : kZeroRecord;
}

bool VectorStore::SetRecord(std::uint16_t i, const Vector& v) {
  if (i == 0 || i >= records_.size()) return false;
  records_[i] = v;
  return true;
}

bool VectorStore::SetToolBits(std::uint16_t i, std::uint8_t bits, bool on) {
  if (i == 0 || i >= records_.size()) return false;
  std::uint8_t& tool = records_[i].tool;
  tool = on ? static_cast<std::uint8_t>(tool | bits) : static_cast<std::uint8_t>(tool & ~bits);
  return true;
}

std::uint16_t VectorStore::Order(std::uint16_t i) const { return i <= capacity_ ? order_[i] : 0; }

bool VectorStore::SetOrder(std::uint16_t i, std::uint16_t record) {
  if (i > capacity_ || record > capacity_) return false;
  order_[i] = record;
  return true;
}

bool VectorStore::SwapOrder(std::uint16_t i, std::uint16_t j) {
  if (i > capacity_ || j > capacity_) return false;
  std::swap(order_[i], order_[j]);
  return true;
}

bool VectorStore::AssignOrder(std::span<const std::uint16_t> entries) {
  if (entries.size() > static_cast<std::size_t>(capacity_) + 1) return false;
  for (std::uint16_t r : entries) {
    if (r > capacity_) return false;
  }
  std::copy(entries.begin(), entries.end(), order_.begin());
  return true;
}

std::span<const std::uint16_t> VectorStore::OrderTable() const {
  return {order_.data(), static_cast<std::size_t>(capacity_) + 1};
}

}  // namespace kant
