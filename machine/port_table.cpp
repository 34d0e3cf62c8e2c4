/*
 * Fills the table of what stands behind COM1 to COM4 and turns one entry into a serial line.
 * DefaultPortTable gives the plain device paths, PortTableFromEnvironment lays the KANT_COMn
 * values over them, and the maker from DeviceLineMaker opens a termios line for a device entry or
 * asks the sim maker for a sim entry.
 */
#include "machine/port_table.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/hw/termios_line.h"

namespace kant {

PortTable DefaultPortTable() {
  PortTable table;
  for (int k = 0; k < kPortCount; ++k) {
    table.entries[k] = PortEntry{PortEntry::Kind::kDevice, "/dev/ttyS" + std::to_string(k)};
  }
  return table;
}

PortTable PortTableFromEnvironment(const EnvLookup& lookup) {
  PortTable table = DefaultPortTable();
  for (int k = 0; k < kPortCount; ++k) {
    const std::string name = "KANT_COM" + std::to_string(k + 1);
    // A given lookup replaces std::getenv, so the table can be built from any set of values.
    const char* value = lookup ? lookup(name.c_str()) : std::getenv(name.c_str());
    if (value == nullptr) continue;
    const std::string_view text(value);
    // A variable that is set but empty clears the entry to kNone, while an unset one keeps the
    // default path.
    if (text.empty()) {
      table.entries[k] = PortEntry{};
    } else if (text == "sim") {
      table.entries[k] = PortEntry{PortEntry::Kind::kSim, {}};
    } else {
      table.entries[k] = PortEntry{PortEntry::Kind::kDevice, std::string(text)};
    }
  }
  return table;
}

LineMaker DeviceLineMaker(SimLineMaker simLine) {
  return [simLine = std::move(simLine)](const PortEntry& entry) -> std::unique_ptr<SerialLine> {
    switch (entry.kind) {
      case PortEntry::Kind::kDevice:
        return std::make_unique<TermiosLine>(entry.path);
      case PortEntry::Kind::kSim:
        // A kSim entry with no sim maker yields nullptr, just as kNone does.
        return simLine ? simLine() : nullptr;
      case PortEntry::Kind::kNone:
        break;
    }
    return nullptr;
  };
}

}  // namespace kant
