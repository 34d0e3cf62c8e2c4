#include "prep/panels.h"

#include <cmath>
#include <limits>

#include "common/cp437.h"
#include "common/numbers.h"

namespace kant {

namespace {

// How many panels with their gaps fit along one axis: trunc((limit + gap) /
// (plate + gap)). A plate that takes no room with its gap fits none: the
// quotient would be no number at all (0 / 0) or unbounded.
std::int32_t PanelsAlong(double limit, double plate, double spacing) {
  const double pitch = plate + spacing;
  if (!(pitch > 0.0)) return 0;
  const double q = std::trunc((limit + spacing) / pitch);
  if (!(q > 0.0)) return 0;
  if (q >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(q);
}

// a + offset in 32 bits, wrapping as the record's coordinate does.
std::int32_t Shifted(std::int32_t a, std::int32_t offset) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(a) + offset);
}

}  // namespace

PanelFieldLimits PanelDialogLimits(const PanelState& state, WorkArea area, bool panelsApplied) {
  PanelFieldLimits limits;
  limits.plateXMin = state.plateXMin;
  limits.plateXMax = area.x;
  limits.plateYMin = state.plateYMin;
  limits.plateYMax = area.y;
  limits.countXMax = state.values.countX;
  limits.countYMax = state.values.countY;
  limits.computeAndOkEnabled = !panelsApplied;
  return limits;
}

std::int32_t ComputePanels(PanelState& state, std::uint16_t command, WorkArea area, Operator& op) {
  using kant::operator""_cp;
  PanelValues& v = state.values;
  if (command == cmRechnen) {
    v.countX = PanelsAlong(area.x, v.plateX, v.spacingX);
    v.countY = PanelsAlong(area.y, v.plateY, v.spacingY);
  }
  const std::int32_t maxPanels = state.maxPanels;
  if (v.countY > maxPanels) v.countY = maxPanels;
  if (static_cast<std::int64_t>(v.countX) * v.countY > maxPanels) v.countX = maxPanels / v.countY;
  const std::int64_t total = static_cast<std::int64_t>(v.countX) * v.countY;
  state.total = static_cast<std::int32_t>(total);
  if (total == 0) {
    op.MessageBox(BoxKind::Stop, "Platte zu groß für Nutzen"_cp, "~A~bbruch");
    if (v.countX == 0) v.countX = 1;
    if (v.countY == 0) v.countY = 1;
  }
  return state.total;
}

bool ApplyPanels(const PanelState& state, Job& job, double mmPerFileUnit) {
  const std::int32_t n = job.count;
  const std::int32_t countX = state.values.countX;
  const std::int32_t countY = state.values.countY;
  if (n <= 0 || countX <= 0 || countY <= 0) return false;
  const std::int64_t newCount = static_cast<std::int64_t>(n) * countX * countY;
  if (newCount > job.store.capacity()) return false;

  VectorStore& store = job.store;
  auto recordAt = [&](std::int32_t p) { return store.Order(p); };

  // Rows: each further row is the job shifted by one plate height plus gap.
  const double stepY = (state.values.plateY + state.values.spacingY) / mmPerFileUnit;
  for (std::int32_t j = 1; j < countY; ++j) {
    const std::int32_t offset = Nearest(j * stepY);
    for (std::int32_t i = 1; i <= n; ++i) {
      Vector v = store.Record(recordAt(i));
      v.y = Shifted(v.y, offset);
      store.SetRecord(recordAt(j * n + i), v);
    }
  }
  // Columns: each further column is all rows shifted by one plate width plus gap.
  const double stepX = (state.values.plateX + state.values.spacingX) / mmPerFileUnit;
  const std::int32_t rows = n * countY;
  for (std::int32_t k = 1; k < countX; ++k) {
    const std::int32_t offset = Nearest(k * stepX);
    for (std::int32_t i = 1; i <= rows; ++i) {
      Vector v = store.Record(recordAt(i));
      v.x = Shifted(v.x, offset);
      store.SetRecord(recordAt(k * rows + i), v);
    }
  }
  job.count = newCount;
  return true;
}

bool RunPanels(PanelState& state, Job& job, RuntimeValues& runtime, WorkArea area,
               bool& panelsApplied, Operator& op, const PanelDialog& dialog) {
  using kant::operator""_cp;
  if (job.count == 0) {
    // No points: nothing to repeat, and no number of copies to compute.
    op.MessageBox(BoxKind::Stop, "Keine Koordinaten,|kein Nutzen möglich"_cp, "~A~bbruch");
    return false;
  }
  const double m = runtime.mmPerFileUnit;
  if (!panelsApplied) {
    PanelValues& v = state.values;
    v.countX = 1;
    v.countY = 1;
    state.maxPanels = job.store.capacity() / job.count;
    v.plateX = job.extents.maxX * m;
    v.plateY = job.extents.maxY * m;
    state.plateXMin = job.extents.minX * m;
    state.plateYMin = job.extents.minY * m;
    v.spacingX = 1.0;
    v.spacingY = 1.0;
    ComputePanels(state, cmRechnen, area, op);
  } else {
    ComputePanels(state, 0, area, op);
  }
  if (state.total == 0) return false;

  std::uint16_t command = cmCancel;
  for (;;) {
    command = dialog(state.values);
    if (command == cmCancel) return false;
    ComputePanels(state, command, area, op);
    if (command == cmRechnen) continue;
    // No panel fits with the values taken over: the dialog stays open.
    if (command == cmNutzenOk && state.total == 0) continue;
    break;
  }
  // Only "~O~k" makes panels, and only once per job.
  if (command != cmNutzenOk || panelsApplied) return false;
  if (!ApplyPanels(state, job, m)) return false;
  panelsApplied = true;
  runtime.lastVector = job.count;
  return true;
}

}  // namespace kant
