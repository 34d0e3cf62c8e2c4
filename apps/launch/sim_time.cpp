/*
 * Chooses the clock from KANT_SIM_TIME and the port table, and drops the real devices from the
 * table on the virtual clock. Both results belong together.
 */
#include "apps/launch/sim_time.h"

#include <algorithm>
#include <string_view>

namespace kant {

ClockKind ChooseClock(const EnvLookup& lookup, const PortTable& ports) {
  const char* value = lookup ? lookup("KANT_SIM_TIME") : nullptr;
  // No lookup, an unset variable or any value other than exactly "fast" keeps the real clock.
  if (value == nullptr || std::string_view(value) != "fast") return ClockKind::kReal;
  const bool simulated =
      std::any_of(ports.entries.begin(), ports.entries.end(),
                  [](const PortEntry& e) { return e.kind == PortEntry::Kind::kSim; });
  return simulated ? ClockKind::kVirtual : ClockKind::kReal;
}

PortTable PortsForClock(PortTable ports, ClockKind clock) {
  if (clock == ClockKind::kVirtual) {
    for (PortEntry& entry : ports.entries) {
      // A default entry takes the device's place, so the other entries keep their positions in the
      // table.
      if (entry.kind == PortEntry::Kind::kDevice) entry = PortEntry{};
    }
  }
  return ports;
}

}  // namespace kant
