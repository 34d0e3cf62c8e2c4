// The message box text when the machine port cannot be opened or the control
// unit does not answer: the failure, and on its own line the device (or the
// port and its variable) with the reason, such as
// "/dev/ttyS0: Keine Berechtigung".
#pragma once

#include <string>

#include "machine/serial_driver.h"

namespace kant {

// The whole text for the Stop box, CP437, '|' between the lines.
std::string PortFailureMessage(const PortFailure& failure);

}  // namespace kant
