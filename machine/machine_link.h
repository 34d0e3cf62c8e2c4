// The machine link above the serial driver as one object for the program
// entry: the protocol state, the motion layer with its interruption dialog on
// the operator, the reference runs and the tool changer, wired to the machine
// port, the settings and the operator.
#pragma once

#include "common/product.h"
#include "machine/control_protocol.h"
#include "machine/interruption_dialog.h"
#include "machine/motion.h"
#include "machine/reference_run.h"
#include "machine/serial_driver.h"
#include "machine/tool_changer.h"
#include "settings/records.h"
#include "settings/runtime.h"
#include "ui/operator.h"

namespace kant {

struct MachineLink {
  MachineLink(MachinePort& port, const ConfigValues& config, RuntimeValues& runtime, Operator& op,
              const Product& product)
      : dialog(op),
        protocol(port),
        motion(protocol, config, runtime, dialog, product),
        reference(motion, protocol, config, runtime, op),
        changer(motion, protocol, runtime) {}
  MachineLink(const MachineLink&) = delete;
  MachineLink& operator=(const MachineLink&) = delete;

  OperatorInterruptionDialog dialog;
  ControlProtocol protocol;
  Motion motion;
  ReferenceRuns reference;
  ToolChanger changer;
};

}  // namespace kant
