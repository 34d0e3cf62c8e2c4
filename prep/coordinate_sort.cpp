#include "prep/coordinate_sort.h"

#include <algorithm>
#include <string>

#include "common/cp437.h"
#include "common/numbers.h"
#include "prep/position_sort.h"

namespace kant {

namespace {

void ShowSortNotice(Operator& op) {
  op.ShowNotice("Sortiere Koordinaten", "Bitte etwas Geduld...");
}

bool SlotTaken(const JobTool& slot) { return slot.name != kFreeToolName; }

}  // namespace

std::int16_t RowStep(double milPerFileUnit) {
  std::int32_t w = Nearest(100.0 / milPerFileUnit);
  ClampInt(w, INT16_MIN, INT16_MAX);
  return static_cast<std::int16_t>(w);
}

void GroupByTool(Job& job, bool routing) {
  const int n = std::min<int>(job.count, job.store.capacity());
  const SortKey toolKey = routing ? SortKey::ToolSlot : SortKey::ToolByte;
  SortByTwoKeys(job.store, 1, n, toolKey, SortKey::Record);
  if (routing) {
    for (int k = 2; k < kToolSlots; ++k) job.tools[k].firstIndex = n + 1;
  }
  for (int p = 2; p <= n; ++p) {
    if (KeyAt(job.store, p, toolKey) != KeyAt(job.store, p - 1, toolKey)) {
      const int slot = static_cast<int>(KeyAt(job.store, p, SortKey::ToolSlot));
      if (slot < kToolSlots) job.tools[slot].firstIndex = p;
    }
  }
}

std::vector<PositionRange> SlotRanges(const Job& job) {
  const int n = std::min<int>(job.count, job.store.capacity());
  int last = 1;
  for (int k = 1; k < kToolSlots; ++k) {
    if (SlotTaken(job.tools[k])) last = k;
  }
  std::vector<PositionRange> ranges;
  for (int k = 1; k <= last; ++k) {
    // A free slot between taken ones (a drill job loaded by size takes the
    // slots of its places) has no range; the next taken slot ends this one.
    // (A job without any tool is one range, that of slot 1.)
    if (!SlotTaken(job.tools[k]) && k < last) continue;
    int next = k + 1;
    while (next <= last && !SlotTaken(job.tools[next])) ++next;
    const int lo = std::max<int>(job.tools[k].firstIndex, 1);
    // A range never reaches beyond the job, whatever the slots say.
    const int hi = std::min(k == last ? n : job.tools[next].firstIndex - 1, n);
    if (hi >= lo) ranges.push_back({lo, hi});  // a slot without holes has none
  }
  return ranges;
}

void SortHoles(Job& job, std::uint16_t holeOrder, double milPerFileUnit, bool panelsApplied,
               Operator& op, const PathOptimisers& optimisers) {
  if (panelsApplied) {
    ShowSortNotice(op);
    GroupByTool(job, false);
    op.CloseNotice();
    return;
  }
  const auto order = static_cast<HoleOrder>(holeOrder);
  if (order != HoleOrder::XFirst && order != HoleOrder::YFirst && order != HoleOrder::Special &&
      order != HoleOrder::Shortest) {
    return;  // "Keine": the holes stay in file order
  }
  job.store.ResetOrder();
  const std::int16_t rowStep = RowStep(milPerFileUnit);
  ShowSortNotice(op);
  PathOptimiser* optimiser = nullptr;
  if (order == HoleOrder::Special && optimisers.special != nullptr) {
    optimiser = optimisers.special;
    if (optimiser->Prepare(job, rowStep) == OptimiserStatus::Ok) {
      op.CloseNotice();
      op.ShowNotice("Optimiere Bohrwege", "Bitte etwas Geduld...");
    } else {
      op.MessageBox(BoxKind::Stop, "Nicht genug Speicher!  Spezial- Sortierung nicht möglich"_cp,
                    "~A~bbruch");
    }
  } else if (order == HoleOrder::Shortest && optimisers.shortest != nullptr) {
    // Same notice as the plain sorts; the path needs no reserved buffers.
    optimiser = optimisers.shortest;
    if (optimiser->Prepare(job, rowStep) != OptimiserStatus::Ok) optimiser = nullptr;
  }

  for (const PositionRange& range : SlotRanges(job)) {
    if (order == HoleOrder::YFirst) {
      SortByTwoKeys(job.store, range.first, range.last, SortKey::Y, SortKey::X);
    } else {
      SortByTwoKeys(job.store, range.first, range.last, SortKey::X, SortKey::Y);
      if (optimiser != nullptr) optimiser->OptimiseRange(job, range.first, range.last);
    }
  }

  // Only the bidirectional optimisation can lose count.
  if (optimiser != nullptr && optimiser->Finish(job) == OptimiserStatus::LostCount) {
    op.MessageBox(BoxKind::Stop, "Fehler bei bidirekt. Sortierung, unsortiert weiter", "~O~k");
  }
  op.CloseNotice();
}

void SortVectorsByTool(Job& job, bool panelsApplied, Operator& op) {
  if (!panelsApplied) return;
  ShowSortNotice(op);
  GroupByTool(job, true);
  op.CloseNotice();
}

}  // namespace kant
