// Ordering of the loaded job: the hole order of the drilling program ("Keine",
// "X zuerst", "Y zuerst", "Spezial", "Kürzester Weg") slot by slot, and the grouping by tool
// after panels in both programs. Only order-table entries and, for the
// grouping, the slots' firstIndex values change.
#pragma once

#include <cstdint>
#include <vector>

#include "job/job.h"
#include "prep/path_optimiser.h"
#include "ui/operator.h"

namespace kant {

// The settings' hole orders.
enum class HoleOrder : std::uint16_t {
  None = 0,
  XFirst = 1,
  YFirst = 2,
  Special = 3,
  Shortest = 4,
};

// Job positions first..last of one tool slot.
struct PositionRange {
  int first = 1;
  int last = 0;
};

// The non-empty position ranges of the taken slots, in slot order: slot k from
// its firstIndex (at least 1) to the next taken slot's firstIndex - 1, the
// last taken slot to the job's end; free slots have none. Holes before the first range (read before
// the first tool selection) belong to none; a job without tool selection is one range.
std::vector<PositionRange> SlotRanges(const Job& job);

// The row step W of the path optimisation: 100 mil in file units, rounded to
// the nearest whole number (1000, 100, 102, 254 for the four coordinate units).
std::int16_t RowStep(double milPerFileUnit);

// The drilling program's sort. After panels it only groups the holes by tool;
// otherwise it orders each slot's range as holeOrder says (0 to 4). For
// "Spezial" and "Kürzester Weg" their optimiser runs on top of the X-then-Y
// order; without it they sort as "X zuerst".
void SortHoles(Job& job, std::uint16_t holeOrder, double milPerFileUnit, bool panelsApplied,
               Operator& op, const PathOptimisers& optimisers);

// The routing program's sort after panels: the points grouped by slot, in the
// order in which their records were made. Does nothing before panels.
void SortVectorsByTool(Job& job, bool panelsApplied, Operator& op);

// Positions 1..count ordered by tool and, within one tool, by record number;
// each slot's firstIndex then names its group's first position. The drilling
// variant keys on the whole tool byte, the routing variant on the slot bits
// and sets the firstIndex of slots 2..14 to count + 1 before.
void GroupByTool(Job& job, bool routing);

}  // namespace kant
