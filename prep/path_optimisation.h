// The drilling program's bidirectional path optimisation (hole order
// "Spezial"). On each tool's holes in X-then-Y order it chains the holes of a
// row (equal Y, neighbours at most the row step W apart), drills consecutive
// rows in opposite directions and alternates the direction of blocks of rows
// again. When memory is short or a phase loses count, the job keeps the
// X-then-Y order.
#pragma once

#include <cstdint>
#include <vector>

#include "prep/path_optimiser.h"

namespace kant {

// Enough for any job: the buffers of the largest store and the reserve.
inline constexpr std::int64_t kOptimiserDefaultMemory = 640 * 1024;

class BidirectionalOptimiser final : public PathOptimiser {
 public:
  // largestFreeBlock: the memory the optimiser may take its buffers from; it
  // demands (count + 1) x 4 + 12000 bytes of it.
  explicit BidirectionalOptimiser(std::int64_t largestFreeBlock = kOptimiserDefaultMemory)
      : largestFreeBlock_(largestFreeBlock) {}

  OptimiserStatus Prepare(Job& job, std::int32_t rowStep) override;
  void OptimiseRange(Job& job, int lo, int hi) override;
  OptimiserStatus Finish(Job& job) override;

  // Between Prepare and Finish: whether the buffers were obtained, and
  // whether every phase so far kept its count.
  bool buffersReserved() const { return buffersReserved_; }
  bool optimisationOk() const { return optimisationOk_; }

 private:
  bool RowsPhase(Job& job, int lo, int hi);
  bool AlternateRowsPhase(const Job& job, int lo, int hi);
  bool BlocksPhase(const Job& job, int lo, int hi);
  void AlternatingCopy(const std::vector<RecordNumber>& from, std::vector<RecordNumber>& to,
                       int first, int last, bool& reverse) const;

  std::int64_t largestFreeBlock_;
  std::int64_t rowStep_ = 0;
  bool buffersReserved_ = false;
  bool optimisationOk_ = false;
  std::vector<RecordNumber> chain_;  // row chain buffer, by job position
  std::vector<RecordNumber> turn_;   // row turn buffer, by job position
};

}  // namespace kant
