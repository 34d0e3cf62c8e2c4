// The two dialogs on the tools of the loaded job, in both programs:
//
// - the tool data dialog ("Werkzeugdaten", "~T~ools" on the main screen and
//   after every job load) lists job slots 1 to 14 with their working values,
//   lets the operator edit them and carries the buttons that load and save
//   the tool table;
// - the tool change dialog of a run with manual tool change names the tool to
//   put into the collet, shows (routing) or lets the operator adjust
//   (drilling) its working values, and makes them the current tool's values,
//   as ApplyToolData does for the automatic change.
//
// The Z surface of both is runtime.zSurfaceMm (platte + unterlage - 0.5 mm).
#pragma once

#include <cstdint>

#include "common/product.h"
#include "settings/records.h"
#include "settings/runtime.h"
#include "settings/tools.h"

namespace kant {

class OperatorApplication;

// Bounds the working values of slots 1 to 14 and stores them back (they stay
// bounded even when the dialog is cancelled): routing depth 0 to 50 mm,
// passes 1 to 99, XY and Z feed 50 to the maximum feeds; drilling extra
// stroke 0 to the Z surface, feed 50 to the Z maximum feed; spindle 30000 to
// 60000 1/min. Then runs the dialog (routing or drilling layout after
// product) and, unless it was cancelled, takes every row back into its slot.
// The depth fields accept 0 to the Z surface (routing) or 0 to
// main.unterlage - 0.5 (drilling "+Hub"). A row's info text shows the
// slot's first job position and its path, the linked tool-table row's path
// when it has one (marked with a tick). Returns the closing command: 10
// (Ok), 11 (Abbruch, Esc), 227 (Sichern) or 228 (Laden).
std::int16_t RunToolDataDialog(OperatorApplication& ui, const Product& product, JobToolList& slots,
                               const ToolTable& rows, const MainValues& main,
                               const RuntimeValues& runtime);

// Asks the operator to put the tool of job slot t (0 to 14) into the collet.
// Routing: a depth beyond the Z surface cannot be milled: full depth and
// tool zero become 0, a stop box names the tool, and the answer is false.
// Otherwise the slot's values are bounded as by ApplyToolData and become the
// current ones (feeds, passes, pass 1, full depth) before the dialog shows
// them; true unless the operator cancels. Drilling: the dialog shows feed,
// spindle speed and stroke (main.platte + extra stroke) for editing; "~O~k"
// takes them over into the slot (the extra stroke only when the stroke
// exceeds the board thickness) and sets the current Z feed and the full
// depth of the entered stroke; "~A~bbruch" changes nothing. True when the
// operator confirmed the change.
bool ToolChangeDialog(OperatorApplication& ui, const Product& product, JobToolList& slots,
                      const ToolTable& rows, const MainValues& main, RuntimeValues& runtime, int t);

}  // namespace kant
