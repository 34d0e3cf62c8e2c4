// The system's reason for a failed file or device operation as the operator
// reads it: German texts for the error numbers met at a serial port or a
// settings file, the system's own text for the rest.
#pragma once

#include <string>

namespace kant {

// The reason for the error number (errno) as CP437 text; empty for 0.
std::string SystemErrorText(int error);

}  // namespace kant
