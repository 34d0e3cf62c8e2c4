// The machine port table: which device stands behind COM1 to COM4. By default
// COM1 to COM4 are /dev/ttyS0 to /dev/ttyS3; the environment variables
// KANT_COM1 to KANT_COM4 replace an entry with another device path, with "sim"
// for the simulated control unit, or with an empty value for "no port". The
// environment is read once at program start into a plain table.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/hw/serial_line.h"

namespace kant {

struct PortEntry {
  enum class Kind { kNone, kDevice, kSim };
  Kind kind = Kind::kNone;
  std::string path;  // the device path for kDevice
};

inline constexpr int kPortCount = 4;

struct PortTable {
  std::array<PortEntry, kPortCount> entries{};
};

// /dev/ttyS0 to /dev/ttyS3, untouched by the environment.
PortTable DefaultPortTable();

// Looks up an environment variable: its value, or nullptr when it is not set.
using EnvLookup = std::function<const char*(const char* name)>;

// The default table with KANT_COM1 to KANT_COM4 applied, through lookup
// (std::getenv when none is given).
PortTable PortTableFromEnvironment(const EnvLookup& lookup = {});

// Makes the serial line for a port table entry; nullptr when there is none
// to be had (a kNone entry, or a kSim entry for a maker that has no sim).
using LineMaker = std::function<std::unique_ptr<SerialLine>(const PortEntry& entry)>;

// Makes the line to the simulated control unit (sim/control_unit.h:
// [&] { return unit.MakeLine(clock); }).
using SimLineMaker = std::function<std::unique_ptr<SerialLine>()>;

// A maker for real devices (termios) and, when simLine is given, for the
// simulated control unit; it answers nullptr for kNone and an unserved kSim.
LineMaker DeviceLineMaker(SimLineMaker simLine = {});

}  // namespace kant
