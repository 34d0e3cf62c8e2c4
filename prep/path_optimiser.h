// The link between the hole sort, which both programs contain, and the path
// optimisations, which only the drilling program links: the sort drives an
// optimiser through this interface when the hole order is "Spezial" or
// "Kürzester Weg", and the drilling program hands its optimisers in.
#pragma once

#include <cstdint>

#include "job/job.h"

namespace kant {

// How the optimisation went. It never talks to the operator itself: the sort
// that drives it tells the operator what a status means.
enum class OptimiserStatus {
  Ok,           // Prepare: the buffers are reserved; Finish: the new order is applied
  OutOfMemory,  // too little memory for the buffers: the holes keep the X-then-Y order
  LostCount,    // Finish: a phase lost count, the holes keep the X-then-Y order
};

class PathOptimiser {
 public:
  virtual ~PathOptimiser() = default;

  // Before the slot loop: reserves the work buffers for the job's count (Ok)
  // or finds memory short (OutOfMemory; the holes then stay in the X-then-Y
  // order). rowStep is the row step W in file units.
  virtual OptimiserStatus Prepare(Job& job, std::int32_t rowStep) = 0;
  // For every slot range lo..hi (1 <= lo <= hi <= count), in slot order,
  // once it is in X-then-Y order.
  virtual void OptimiseRange(Job& job, int lo, int hi) = 0;
  // After the slot loop: applies the result (Ok) or keeps the X-then-Y order
  // (LostCount, or OutOfMemory when Prepare found memory short), clears every
  // visited mark and releases the buffers.
  virtual OptimiserStatus Finish(Job& job) = 0;
};

// The optimisers the drilling program has, one per hole order that needs one.
// Without its optimiser an order sorts as "X zuerst".
struct PathOptimisers {
  PathOptimiser* special = nullptr;   // "Spezial"
  PathOptimiser* shortest = nullptr;  // "Kürzester Weg"
};

}  // namespace kant
