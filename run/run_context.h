// What a run of either program works on, passed in as one context, and what
// a run leaves behind for the next one.
#pragma once

#include <cstdint>
#include <functional>

#include "common/product.h"
#include "job/job.h"
#include "machine/machine_link.h"
#include "run/run_display.h"
#include "settings/records.h"
#include "settings/runtime.h"
#include "settings/tools.h"

namespace kant {

class OperatorApplication;

// Kept by the program from one run to the next.
struct RunMemory {
  int currentTool = 0;    // the tool in the collet: 0 the test pin, 1..14 a magazine tool
  bool keptTool = false;  // drilling: the next run takes the tool in the collet as clamped
  // The tool in the collet (not the pin) was put in by the operator, not taken
  // from its place by the tool changer: its place may hold another tool, so
  // the changer must not slide it there.
  bool byHand = false;
  // Magazine places (bit n for place n) whose tool the operator took out of
  // the collet by hand: it may not be back in its place, so the tool changer
  // checks it at the sensor when it fetches it, before it works with it.
  std::uint16_t placesToCheck = 0;
};

// Everything a run reads and changes. The program builds it for each run;
// every member outlives the run.
struct RunContext {
  const Product& product;
  Job& job;                    // the points (through the order table), tools, done counter
  const MainValues& main;      // board thickness for the tool data
  RuntimeValues& runtime;      // the run range (first becomes the resume point), work values
  ToolTable& toolRows;         // tool paths of the slots linked to a row
  MachineLink& machine;        // motion, reference runs, tool changer
  OperatorApplication& ui;     // questions, tool change dialog, manual spindle dialog
  RunDisplay& display;         // the run status window
  RunMemory& memory;           // current tool and kept-tool flag
  bool& toolsChanged;          // set by a new job or tool table: start from the test pin
                               // (a tool left in the collet goes out first, ReturnKeptTool)
  bool& colletOpen;            // the manual spindle dialog's collet mark
  std::function<void()> bell;  // rings once at the end of a completed routing run
};

// A run of one program; the automatic or the manual tool change.
using RunFunction = std::function<void(RunContext&)>;

}  // namespace kant
