// The steps both runs share: the check of the run range, the tool path, the
// spindle stop, the list of tools that failed their check, the questions of
// the manual tool change, the return to the test pin at the end of a run and
// the manual spindle dialog after an abandoned run.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "run/run_context.h"
#include "ui/operator.h"

namespace kant {

// True when the run range holds nothing to work (no job, first 0, first
// beyond last, last beyond the job); the operator is told so, and the run
// must not start: it would work the empty record 0.
bool RunRangeEmpty(RunContext& c);

// The path (mm) that the work of job slot t adds to: the linked tool-table
// row's when the slot has one, else the slot's own.
double& ToolPath(RunContext& c, int t);

// Stops the spindle; the request is cleared and the run-down waits twice the
// spindle delay.
void StopSpindle(RunContext& c);

// The numbers of the tools that failed the tool check, each followed by one
// blank, at most 60 characters; reported once at the end of a run.
class BrokenTools {
 public:
  void Add(int tool);
  const std::string& text() const { return text_; }
  // "Die Werkzeuge an den Positionen|...|sind defekt. Bitte prüfen!" when the
  // list is not empty; clears it.
  void Report(Operator& op);

 private:
  std::string text_;
};

// Checks the tool in the collet and slides it into the stow slot; a failed
// check puts the current tool on the broken list.
void StowChecked(RunContext& c, BrokenTools& broken, bool& ok);

// Shows a status text of a run with the tool the status is about.
using ShowStatusFn = std::function<void(std::string_view text, int tool)>;

// The start of both runs: the pointer hidden, motion prepared, Z taken as
// unknown and the reference run. After a new job or tool table the run
// starts from the test pin, and so does a run with the tool changer (changer
// true) when the operator put the tool in the collet by hand: a tool left in
// the collet goes out first (ReturnKeptTool). An open collet is closed on
// its tool first (ColletClosedForMoving); false when it stays open: the run
// does not start, and nothing has moved.
bool BeginRun(RunContext& c, bool changer);

// The end of both runs once the spindle has stopped. A completed run makes
// its final reference run (manual tool change: the last tool stays clamped)
// or, with the tool changer, puts the tool back and takes the pin, after
// showReturn has shown "Werkzeugablage". Then the status window closes,
// motion ends and the pointer comes back. True when the machine is left as
// after an abandoned run: the run was abandoned, or stopped on its way back
// to the pin.
bool EndRun(RunContext& c, BrokenTools& broken, bool completed, bool manual,
            const std::function<void()>& showReturn);

// Makes job slot t the current tool without asking (ApplyToolData).
void MakeToolCurrent(RunContext& c, int t);

// The automatic tool change to job slot t: lifts Z, stops the spindle, puts
// the tool in the collet back into its place (checked at the sensor, a
// failed check goes on the broken list), takes tool t, leaves the magazine
// towards the target prepared last and starts t's spindle; each step shown
// through show. A tool whose place the operator may have left empty
// (placesToCheck) is checked at the sensor once taken: missing or broken,
// it goes on the broken list and back into its place, the pin comes from
// place 0, and the change fails before any hole or vector of that tool. The
// current tool follows the collet on the way, also when a move is stopped
// and abandoned. True when tool t turns at the target.
bool ChangeToolFromMagazine(RunContext& c, BrokenTools& broken, int t, const ShowStatusFn& show);

// At the end of a completed run: puts the current tool back (with its check)
// and takes the test pin from place 0; then the final reference run. When a
// move is stopped and abandoned on the way, ok is false, and the current tool
// is the one still in the collet (0 once the collet opened at its place).
void ReturnToPin(RunContext& c, BrokenTools& broken, bool& ok);

// The manual tool change to job slot t once the spindle has stopped: "OK
// wählen, um Werkzeug zu entnehmen" ("~O~k" opens the collet, "~W~eiter"
// leaves it as it is), the tool change dialog, and the collet closed on the
// new tool, which becomes the current tool, put in by hand. A change in
// which the collet never opened is no change (the pin or the old tool would
// work in place of t): the operator is asked again to take the tool out.
// False when the tool change dialog or that question is cancelled, or the
// collet does not switch: the run ends, the collet as it is (an open collet
// holds no tool, current tool 0).
bool ChangeToolByHand(RunContext& c, int t);

// At the end of a completed run that drilled or milled nothing: every item
// lay outside the clip window (offset and clip want setting). Tells the
// operator so, since the main screen alone would read as a finished job.
void ReportNothingWorked(RunContext& c);

// The holes (routing: milling vectors) that a run left out because their
// file gave them no tool (WithoutTool): "3 Bohrungen ohne Werkzeug, nicht
// gebohrt" ("... Vektoren ohne Werkzeug, nicht gefräst") in a hint box;
// nothing when count is 0. With nothingToDo the run did not start, since
// nothing in its range has a tool, and the box says so first.
void ReportWithoutTool(RunContext& c, std::int32_t count, bool nothingToDo = false);

// "Spindel|einschalten?": true on "~O~k".
bool AskSpindleOn(RunContext& c);

// Before anything takes the collet to hold the test pin (a new job or tool
// table, the Offset command, the end of the program, a run after those): a
// tool left in the collet, by an abandoned run or as the last tool of a run
// with manual tool changes, goes out first. With the tool changer (changer
// true) a tool that the changer took from its place goes back there, checked
// at the sensor (a failed check is reported), and the pin comes from place 0,
// after a reference run and ending with one, shown as "Werkzeugablage" in the
// run status window. Without the changer, for a tool put in by hand, with the
// collet left open, and when the way back is stopped and given up or the
// machine finds no HOME signal, the manual spindle dialog asks the operator
// to take the tool out by hand and put the pin in. Afterwards the program
// takes the pin to be in the collet (current tool 0, no tool kept); the
// operator's hands stop the spindle first, and a tool they take out is one
// whose place the changer checks when it fetches it next. Nothing moves when
// the pin is there already. Returns ColletClosedForMoving: false when the
// collet stays open.
bool ReturnKeptTool(RunContext& c, bool changer);

// Before the machine moves or a run goes on: an open collet is closed on the
// tool the program takes to be in it (the current tool, or the pin), after
// the operator was asked to put it in (CloseColletForMoving). False when it
// stays open: nothing may move.
bool ColletClosedForMoving(RunContext& c);

// After an abandoned run: the manual spindle dialog with its heading and the
// text for a tool left in the collet, or for the test pin. True when a tool
// (not the pin) is in the collet.
bool ManualSpindleAfterAbandon(RunContext& c);

}  // namespace kant
