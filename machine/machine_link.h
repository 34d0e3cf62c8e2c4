// The machine link above the serial driver as one object for the program
// entry: the protocol state, the motion layer and the tool changer, wired to
// the machine port, the settings and the operator.
#pragma once

#include "machine/control_protocol.h"
#include "machine/motion.h"
#include "machine/serial_driver.h"
#include "machine/tool_changer.h"

namespace kant {

struct MachineLink {
  MachineLink(MachinePort& port, const ConfigValues& config, RuntimeValues& runtime, Operator& op,
              const Product& product)
      : protocol(port), motion(protocol, config, runtime, op, product), changer(motion) {}
  MachineLink(const MachineLink&) = delete;
  MachineLink& operator=(const MachineLink&) = delete;

  ControlProtocol protocol;
  Motion motion;
  ToolChanger changer;
};

}  // namespace kant
