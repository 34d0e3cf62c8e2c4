#include "prep/path_optimisation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kant {

namespace {

// Memory that stays free beside the buffers for the rest of the program.
constexpr std::int64_t kKeptFree = 12000;

const Vector& RecordAt(const Job& job, RecordNumber record) { return job.store.Record(record); }

// Coordinates of the record at position p of the order table.
std::int64_t OrderX(const Job& job, int p) { return RecordAt(job, job.store.Order(p)).x; }
std::int64_t OrderY(const Job& job, int p) { return RecordAt(job, job.store.Order(p)).y; }

bool Visited(const Job& job, RecordNumber record) {
  return (RecordAt(job, record).tool & vector_bits::kVisited) != 0;
}

void ClearVisitedMarks(Job& job) {
  for (int r = 1; r <= job.count; ++r) {
    job.store.SetToolBits(r, vector_bits::kVisited, false);
  }
}

}  // namespace

OptimiserStatus BidirectionalOptimiser::Prepare(Job& job, std::int32_t rowStep) {
  rowStep_ = rowStep;
  const int n = job.count;
  const std::int64_t needed = (static_cast<std::int64_t>(n) + 1) * 4 + kKeptFree;
  const std::int64_t largest = std::clamp<std::int64_t>(largestFreeBlock_, INT32_MIN, INT32_MAX);
  if (largest >= needed) {
    // Positions outside every slot range (holes before the first tool
    // selection) keep their entries: the chain starts as the order table.
    chain_.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int p = 1; p <= n; ++p) chain_[p] = job.store.Order(p);
    turn_.assign(static_cast<std::size_t>(n) + 1, 0);
    buffersReserved_ = true;
    optimisationOk_ = true;
    return OptimiserStatus::Ok;
  }
  buffersReserved_ = false;
  optimisationOk_ = false;
  return OptimiserStatus::OutOfMemory;
}

void BidirectionalOptimiser::OptimiseRange(Job& job, int lo, int hi) {
  if (!buffersReserved_ || !optimisationOk_) return;
  if (lo < 1 || hi < lo) return;
  if (static_cast<std::size_t>(hi) >= chain_.size()) {
    optimisationOk_ = false;  // a range beyond the job the buffers were made for
    return;
  }
  if (optimisationOk_) optimisationOk_ = RowsPhase(job, lo, hi);
  if (optimisationOk_) optimisationOk_ = AlternateRowsPhase(job, lo, hi);
  if (optimisationOk_) optimisationOk_ = BlocksPhase(job, lo, hi);
}

// Phase 1 (order table -> chain): from the first unplaced hole, follow its row
// (equal Y) forward while the X distance stays within W.
bool BidirectionalOptimiser::RowsPhase(Job& job, int lo, int hi) {
  const std::int64_t w = rowStep_;
  int out = lo - 1;
  for (int p = lo; p <= hi; ++p) {
    job.store.SetToolBits(job.store.Order(p), vector_bits::kVisited, false);
  }
  auto place = [&](int p) {
    if (out >= hi) return false;  // more placements than holes: the count is lost
    const RecordNumber record = job.store.Order(p);
    chain_[++out] = record;
    job.store.SetToolBits(record, vector_bits::kVisited, true);
    return true;
  };
  for (int i = lo; i <= hi; ++i) {
    if (Visited(job, job.store.Order(i))) continue;
    if (!place(i)) return false;
    int cur = i;
    while (cur < hi) {
      int j = cur + 1;
      std::int64_t d = OrderX(job, j) - OrderX(job, cur);
      while (d <= w && j < hi && OrderY(job, j) != OrderY(job, cur)) {
        ++j;
        d = OrderX(job, j) - OrderX(job, cur);
      }
      if (d <= w && OrderY(job, j) == OrderY(job, cur)) {
        if (!place(j)) return false;
        cur = j;
      } else {
        break;
      }
    }
  }
  return out == hi;
}

void BidirectionalOptimiser::AlternatingCopy(const std::vector<RecordNumber>& from,
                                             std::vector<RecordNumber>& to, int first, int last,
                                             bool& reverse) const {
  if (reverse) {
    std::reverse_copy(from.begin() + first, from.begin() + last + 1, to.begin() + first);
    reverse = false;
  } else {
    std::copy(from.begin() + first, from.begin() + last + 1, to.begin() + first);
    if (last > first) reverse = true;  // a single hole leaves the direction as it was
  }
}

// Phase 2 (chain -> turn): every other row runs backwards.
bool BidirectionalOptimiser::AlternateRowsPhase(const Job& job, int lo, int hi) {
  auto y = [&](int p) -> std::int64_t { return RecordAt(job, chain_[p]).y; };
  bool reverse = false;
  int pos = lo;
  while (pos <= hi) {
    int i = pos + 1;
    while (i <= hi && y(i - 1) == y(i)) ++i;
    AlternatingCopy(chain_, turn_, pos, i - 1, reverse);
    pos = i;
  }
  return pos - 1 == hi;
}

// Phase 3 (turn -> chain): blocks of rows that start in one column run in
// alternating direction.
bool BidirectionalOptimiser::BlocksPhase(const Job& job, int lo, int hi) {
  const std::int64_t w = rowStep_;
  auto x = [&](int p) -> std::int64_t { return RecordAt(job, turn_[p]).x; };
  auto y = [&](int p) -> std::int64_t { return RecordAt(job, turn_[p]).y; };
  bool reverse = false;
  int pos = lo;
  while (pos <= hi) {
    int i = pos + 1;
    bool done = false;
    while (i <= hi && !done) {
      if (x(i) == x(pos)) {
        ++i;  // a hole in the block's first column
      } else if (y(i) == y(i - 1) && x(i) - x(i - 1) <= w) {
        ++i;  // the row goes on: to the left by any distance, to the right by at most W
      } else {
        // Look ahead along the row that begins at i for a hole in the block's
        // first column; the distance test stays on the jump into that row.
        int j = i + 1;
        bool stop = false;
        while (j <= hi && !stop) {
          if (x(j) == x(pos)) {
            i = j;
            stop = true;
          } else if (y(j) == y(j - 1) && std::abs(x(i) - x(i - 1)) <= w) {
            ++j;
          } else {
            stop = true;
            done = true;
          }
        }
        if (j > hi) done = true;
      }
    }
    AlternatingCopy(turn_, chain_, pos, i - 1, reverse);
    pos = i;
  }
  return pos - 1 == hi;
}

OptimiserStatus BidirectionalOptimiser::Finish(Job& job) {
  OptimiserStatus status = OptimiserStatus::OutOfMemory;
  if (buffersReserved_ && optimisationOk_) {
    const int n = static_cast<int>(chain_.size()) - 1;
    for (int p = 1; p <= n; ++p) job.store.SetOrder(p, chain_[p]);
    for (int p = n + 1; p <= job.store.capacity(); ++p) {
      job.store.SetOrder(p, p);
    }
    status = OptimiserStatus::Ok;
  } else if (buffersReserved_) {
    status = OptimiserStatus::LostCount;
  }
  // Whichever way the sort ended, no record keeps the mark.
  ClearVisitedMarks(job);
  chain_.clear();
  chain_.shrink_to_fit();
  turn_.clear();
  turn_.shrink_to_fit();
  buffersReserved_ = false;
  return status;
}

}  // namespace kant
