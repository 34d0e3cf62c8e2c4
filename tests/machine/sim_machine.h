// The machine link on the simulated control unit and a virtual clock: the
// port opened and past its link test, the protocol, the motion layer and the
// tool changer, with runtime values that match the simulator's magazine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/machine_link.h"
#include "platform/hw/virtual_clock.h"
#include "sim/control_unit.h"
#include "tests/support/scripted_operator.h"

namespace kant::test {

inline PortTable SimPortTable() {
  PortTable t;
  t.entries[0].kind = PortEntry::Kind::kSim;
  return t;
}

inline RuntimeValues SimRuntimeValues(const SimSettings& sim) {
  RuntimeValues rv;
  rv.milPerFileUnit = 1.0;
  rv.clipXMil = 10000;
  rv.clipYMil = 8000;
  rv.xyMaxFeed = 5600;
  rv.xyRefFeed = 1000;
  rv.xyFeed = 1000;
  rv.zMaxFeed = 3000;
  rv.zRefFeed = 800;
  rv.zFeed = 600;
  rv.xyRampStep = 20;
  rv.xyRampFeed = 800;
  rv.zRampStep = 20;
  rv.zRampFeed = 600;
  rv.strokeLimitMil = 1500;
  rv.clearanceMil = 40;
  rv.toolZeroMil = 1160;  // one clearance above the simulated work surface (1200)
  rv.fullDepthMil = 150;
  rv.spindleDelayMs = 500;
  for (int k = 0; k < kMachinePositionRows; ++k) {
    const SimPlace& p = sim.places[static_cast<std::size_t>(k)];
    rv.positionSteps[static_cast<std::size_t>(k)] = StepPosition{p.x, p.y, p.depth};
  }
  return rv;
}

struct SimMachine {
  explicit SimMachine(SimSettings settings = {}, const Product& product = kDrillingProduct)
      : unit(settings),
        rv(SimRuntimeValues(settings)),
        port(clock, unit.Keys(), SimPortTable(),
             [this](const PortEntry&) { return unit.MakeLine(clock); }),
        link(port, config, rv, op, product) {
    std::uint8_t speed = 2;
    opened = port.OpenMachinePort(0, speed);
    motion.ResetMotion();
    Mark();
  }

  // Forget the bytes so far; Sent() returns those after the mark.
  void Mark() { mark = unit.Bytes().size(); }
  std::vector<std::uint8_t> Sent() const {
    std::vector<std::uint8_t> out;
    const auto& all = unit.Bytes();
    for (std::size_t i = mark; i < all.size(); ++i) out.push_back(all[i].byte);
    return out;
  }
  // Number of bytes the unit has received since power-on (its own count).
  std::uint64_t Received() const { return unit.Bytes().size(); }

  VirtualClock clock;
  ControlUnit unit;
  ConfigValues config;
  RuntimeValues rv;
  ScriptedOperator op;
  MachinePort port;
  MachineLink link;
  ControlProtocol& protocol = link.protocol;
  Motion& motion = link.motion;
  ReferenceRuns& reference = link.reference;
  ToolChanger& changer = link.changer;
  bool opened = false;
  std::size_t mark = 0;
};

}  // namespace kant::test
