// The main screen of both programs: the job settings edited between runs, the
// counters, extents and name of the loaded job, and the program's commands
// as buttons.
#pragma once

#include <cstdint>

#include "settings/machine_limits.h"
#include "settings/records.h"
#include "ui/commands.h"

namespace kant {

class OperatorApplication;

// What the screen reads besides the record when it is built.
struct MainScreenLimits {
  WorkArea workArea = kWorkArea;  // offset and clip limits, mm
  bool noJobLoaded = true;        // greys "~S~tart" and "~N~utzen", focus on "~O~ffset"
};

// Runs the main screen on values; the vector fields accept 0 to values.gesamt.
// Returns the closing command (11 after Esc, values then unchanged).
std::int16_t RunMainScreen(OperatorApplication& ui, MainValues& values,
                           const MainScreenLimits& limits);

}  // namespace kant
