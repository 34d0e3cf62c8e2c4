// The drilling program's hole order "Kürzester Weg": each tool's holes in the
// order of a short open path (prep/open_path.h) that begins where the drill
// stands when the tool starts: at the last hole before the tool's range, or,
// for the first range, at the file origin, on the side of the machine's home
// corner. Holes at the same place stay next to each other, in record order,
// so that repeated holes are still found. Only order-table entries of the
// range change.
#pragma once

#include <cstdint>

#include "prep/path_optimiser.h"

namespace kant {

class ShortestPathOptimiser final : public PathOptimiser {
 public:
  OptimiserStatus Prepare(Job& job, std::int32_t rowStep) override;
  void OptimiseRange(Job& job, int lo, int hi) override;
  OptimiserStatus Finish(Job& job) override;
};

}  // namespace kant
