// The check of the machine port behind kant-port: opens the port as the
// programs do, names its driver, runs the programs' link test, measures the
// byte time, and watches the HOME and overload lines until a key is pressed.
// It sends only bytes that move nothing and leaves the motion enable off.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "machine/port_table.h"
#include "platform/hw/clock.h"

namespace kant {

struct PortCheckOptions {
  std::string device;         // a device path, COM1 to COM4, or "sim"
  int baud = 19200;           // 19200 or 38400
  bool byteTimeOnly = false;  // no watch of the signal lines
};

// What the check runs on: the clock, the maker of the port's line, the wait
// for the key that ends the watch, and where /sys is.
struct PortCheckRig {
  Clock* clock = nullptr;
  LineMaker makeLine;
  // Waits a short while for a key; true once one was pressed (or the input
  // ended, or a stop signal came): the watch ends.
  std::function<bool()> keyPressed;
  std::string sysRoot = "/sys";
};

// The port entry for what the operator named: "sim", COM1 to COM4 as the
// programs see them (KANT_COMn through lookup, else /dev/ttyS0 to 3), or a
// device path.
PortEntry PortEntryFor(const std::string& device, const EnvLookup& lookup);

// Runs the check and prints its "name: value" lines to out. Returns the exit
// code: 0 the control unit answered and the byte time was measured (with
// byteTimeOnly: the byte time was measured), 1 no answer or a byte that did
// not go out, 2 the port could not be opened.
int RunPortCheck(const PortCheckOptions& options, const PortEntry& entry, PortCheckRig& rig,
                 std::FILE* out);

}  // namespace kant
