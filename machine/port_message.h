// The message box texts about the machine port: when it cannot be opened or
// the control unit does not answer, the failure, and on its own line the
// device (or the port and its variable) with the reason, such as
// "/dev/ttyS0: Keine Berechtigung"; and the warning about a slow line.
#pragma once

#include <string>

#include "machine/serial_driver.h"

namespace kant {

// The whole text for the Stop box, CP437, '|' between the lines.
std::string PortFailureMessage(const PortFailure& failure);

// The text of the caution box at start when the line is slow
// (ByteTime::Slow): both figures in ms, what it does to the moves and to the
// run-time estimate, and where to read on. CP437, '|' between the lines.
std::string SlowLineMessage(const ByteTime& time);

}  // namespace kant
