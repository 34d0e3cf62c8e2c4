// Reference runs, which bring the step counts into agreement with the
// machine: Z against its upper stop, then X and Y into the home corner.
#pragma once

#include "machine/control_protocol.h"
#include "machine/motion.h"
#include "settings/records.h"
#include "settings/runtime.h"
#include "ui/operator.h"

namespace kant {

class ReferenceRuns {
 public:
  ReferenceRuns(Motion& motion, ControlProtocol& control, const ConfigValues& config,
                const RuntimeValues& runtime, Operator& op)
      : motion_(motion), control_(control), config_(config), runtime_(runtime), op_(op) {}

  // Drives Z against its upper stop; afterwards the Z position is 0.
  void ReferenceZ();
  // The complete reference run of all axes, with its notices. Afterwards all
  // positions are 0 at the home corner, or the run was abandoned with ESC or
  // with Abbruch after a byte the line did not take (the callers check the
  // HOME signal with ConfirmHome).
  void ReferenceRun();

 private:
  void ShowXYNotice();

  Motion& motion_;
  ControlProtocol& control_;
  const ConfigValues& config_;
  const RuntimeValues& runtime_;
  Operator& op_;
};

}  // namespace kant
