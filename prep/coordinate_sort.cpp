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
  SortByTwoKeys(job.store, 1, n, toolKey, SortKey::RecordNumber);
  if (routing) {
    for (int k = 2; k < kToolSlots; ++k)
      job.tools[k].firstIndex = static_cast<std::uint16_t>(n + 1);
  }
  for (int p = 2; p <= n; ++p) {
    if (KeyAt(job.store, p, toolKey) != KeyAt(job.store, p - 1, toolKey)) {
      const int slot = static_cast<int>(KeyAt(job.store, p, SortKey::ToolSlot));
      if (slot < kToolSlots) job.tools[slot].firstIndex = static_cast<std::uint16_t>(p);
    }
  }
}

void SortHoles(Job& job, std::uint16_t holeOrder, double milPerFileUnit, bool panelsApplied,
               Operator& op, PathOptimiser* optimiser) {
  if (panelsApplied) {
    ShowSortNotice(op);
    GroupByTool(job, false);
    op.CloseNotice();
    return;
  }
  const auto order = static_cast<HoleOrder>(holeOrder);
  if (order != HoleOrder::XFirst && order != HoleOrder::YFirst && order != HoleOrder::Special) {
    return;  // "Keine": the holes stay in file order
  }
  job.store.ResetOrder();
  const std::int16_t rowStep = RowStep(milPerFileUnit);
  ShowSortNotice(op);
  PathOptimiser* const special = order == HoleOrder::Special ? optimiser : nullptr;
  if (special != nullptr) {
    if (special->Prepare(job, rowStep) == OptimiserStatus::Ok) {
      op.CloseNotice();
      op.ShowNotice("Optimiere Bohrwege", "Bitte etwas Geduld...");
    } else {
      op.MessageBox(BoxKind::Stop, "Nicht genug Speicher!  Spezial- Sortierung nicht möglich"_cp,
                    "~A~bbruch");
    }
  }

  const int n = std::min<int>(job.count, job.store.capacity());
  int last = 1;
  for (int k = 1; k < kToolSlots; ++k) {
    if (SlotTaken(job.tools[k])) last = k;
  }
  for (int k = 1; k <= last; ++k) {
    const int lo = std::max<int>(job.tools[k].firstIndex, 1);
    // A range never reaches beyond the job, whatever the slots say.
    const int hi = std::min(k == last ? n : job.tools[k + 1].firstIndex - 1, n);
    if (hi < lo) continue;  // a slot without holes
    if (order == HoleOrder::YFirst) {
      SortByTwoKeys(job.store, lo, hi, SortKey::Y, SortKey::X);
    } else {
      SortByTwoKeys(job.store, lo, hi, SortKey::X, SortKey::Y);
      if (special != nullptr) special->OptimiseRange(job, lo, hi);
    }
  }

  if (special != nullptr && special->Finish(job) == OptimiserStatus::LostCount) {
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
