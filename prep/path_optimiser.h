// The link between the hole sort, which both programs contain, and the
// bidirectional path optimisation, which only the drilling program links: the
// sort drives an optimiser through this interface when the hole order is
// "Spezial", and the drilling program hands its optimiser in.
#pragma once

#include <cstdint>

#include "job/job.h"
#include "ui/operator.h"

namespace kant {

class PathOptimiser {
 public:
  virtual ~PathOptimiser() = default;

  // Before the slot loop, with the sort notice open: reserves the work
  // buffers for the job's count, or tells the operator that memory is short
  // (the holes then stay in the X-then-Y order). rowStep is the row step W in
  // file units.
  virtual void Prepare(Job& job, std::int32_t rowStep, Operator& op) = 0;
  // For every slot range lo..hi (1 <= lo <= hi <= count), once it is in
  // X-then-Y order.
  virtual void OptimiseRange(Job& job, int lo, int hi) = 0;
  // After the slot loop: applies the result or reports the failure, clears
  // every visited mark and releases the buffers.
  virtual void Finish(Job& job, Operator& op) = 0;
};

}  // namespace kant
