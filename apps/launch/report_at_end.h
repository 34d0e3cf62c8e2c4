// The simulated machine's record at the program's end (KANT_SIM_REPORT): it
// is written on every ending, a signal's too. A record that cannot be written
// is said on standard error, and a program that ended normally then ends with
// kReportNotWritten, so that a script that reads the record notices.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "sim/control_unit.h"

namespace kant {

inline constexpr int kReportNotWritten = 3;

// Writes unit's record to path and returns the program's exit code: code as
// it was, or kReportNotWritten in place of 0 when the record could not be
// written (said on errors, naming the program, the path and the reason).
int WriteReportAtEnd(const ControlUnit& unit, const std::string& path, std::string_view program,
                     int code, std::FILE* errors);

}  // namespace kant
