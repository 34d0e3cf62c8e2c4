// Panels ("Nutzen"): the loaded job repeated over a larger board in rows and
// columns. The command computes how many panels fit on the machine's working
// area and in the vector store, lets the operator review the values in the
// panels dialog, and then appends shifted copies of the job's records. It can
// be done once per loaded job; afterwards the dialog only shows the values.
#pragma once

#include <cstdint>
#include <functional>

#include "job/job.h"
#include "settings/runtime.h"
#include "ui/commands.h"
#include "ui/operator.h"

namespace kant {

// The record of the panels dialog, in the order of its fields.
struct PanelValues {
  double plateX = 0.0, plateY = 0.0;      // size of one panel ("Platte"), mm
  double spacingX = 0.0, spacingY = 0.0;  // gap between panels ("Abstand"), mm
  std::int32_t countX = 0, countY = 0;    // panels along X and Y ("Anzahl")
};

// Everything the command keeps from one use to the next (also across job
// loads): the dialog's values, how many copies the store holds, the lower
// bounds of the plate fields, and the panel total of the last computation.
struct PanelState {
  PanelValues values;
  std::int32_t maxPanels = 0;  // capacity div the job's count
  double plateXMin = 0.0;      // the job's smallest X, mm
  double plateYMin = 0.0;      // the job's smallest Y, mm
  std::int32_t total = 0;      // countX x countY of the last computation
};

// The limits of the panels dialog's fields at the moment it is built.
struct PanelFieldLimits {
  double plateXMin = 0.0, plateXMax = 0.0;  // plateX: job's smallest X .. X limit
  double plateYMin = 0.0, plateYMax = 0.0;  // plateY: job's smallest Y .. Y limit
  double spacingMin = 0.0, spacingMax = 100.0;
  std::int32_t countXMax = 1, countYMax = 1;  // 1 .. the counts shown: lower only
  bool computeAndOkEnabled = true;            // false once the panels were made
};
PanelFieldLimits PanelDialogLimits(const PanelState& state, WorkArea area, bool panelsApplied);

// The panels dialog: runs modally on the values (writing them back unless it
// was cancelled) and returns the command that closed it.
using PanelDialog = std::function<std::uint16_t(PanelValues&)>;

// Command 220 computes the counts afresh from the working area; every command
// then bounds them by maxPanels. Returns the panel total; when it is 0 the
// operator is told that the plate is too big and a count of 0 becomes 1.
std::int32_t ComputePanels(PanelState& state, std::uint16_t command, WorkArea area, Operator& op);

// The panels command (206). True when panels were made: the job's count is
// then its old count times the panel total, the run range ends at the new
// count and panelsApplied is set. A job without points makes no panels.
bool RunPanels(PanelState& state, Job& job, RuntimeValues& runtime, WorkArea area,
               bool& panelsApplied, Operator& op, const PanelDialog& dialog);

// The copying step of RunPanels with the state's counts: rows first (shifted
// along Y), then columns made of all rows (shifted along X), through the order
// table; the job's count becomes its old count times the panel total. False,
// with nothing changed, when the copies would not fit in the store.
bool ApplyPanels(const PanelState& state, Job& job, double mmPerFileUnit);

}  // namespace kant
