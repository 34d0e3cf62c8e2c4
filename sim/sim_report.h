// The simulator's record read back from its text (ControlUnit::Report(), the
// file KANT_SIM_REPORT names): for tools that look at a run after it ended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/control_unit.h"

namespace kant {

struct SimRecord {
  std::uint64_t bytes = 0;
  SimAxes position;
  SimAxes lost;
  int collet = kSimNoTool;   // as the report writes it: -1 none or put in by hand
  std::int32_t spindle = 0;  // the spindle's speed at the end, 0 when stopped
  bool enable = false;       // motion enable at the end
  std::vector<SimHole> holes;
  std::vector<SimStretch> stretches;  // steps are not in the report and stay 0
  std::vector<SimError> errors;
  unsigned hands = 0;  // tool changes by hand
};

// The error kind whose text ToText gives; false for any other text.
bool ErrorKindFromText(std::string_view text, SimError::Kind& kind);

// Reads a report. False when a line is not one the report writes (its
// number, from 1, in badLine); the lines before it have been taken.
bool ParseSimReport(std::string_view text, SimRecord& record, unsigned& badLine);

}  // namespace kant
