// The moves of the automatic tool changer: the magazine with the test pin at
// place 0 and tools at places 1 to 14, and the drill-break sensor at which
// every tool is checked before it is put back.
#pragma once

#include <cstdint>

#include "machine/control_protocol.h"
#include "machine/motion.h"
#include "settings/runtime.h"

namespace kant {

// Slots and the sensor are entered and left along X over this many steps.
inline constexpr std::int32_t kSlotApproach = 900;
// The row of the drill-break sensor in the machine positions.
inline constexpr int kSensorRow = 15;

class ToolChanger {
 public:
  ToolChanger(Motion& motion, ControlProtocol& control, const RuntimeValues& runtime)
      : motion_(motion), control_(control), runtime_(runtime) {}

  // Travels to 900 steps before the sensor.
  bool GoToSensorApproach();
  // From 900 steps before the sensor: true when the tool in the collet
  // touched the sensor. A check stopped by ESC, or a tool too short to
  // reach, counts as defective. A byte the line did not take (on the way
  // over the sensor, down onto it, up or back) says nothing about the tool:
  // lifted clear, the operator is asked; Weiter goes back before the sensor
  // and checks again, Abbruch sets ok false and returns true (no verdict).
  bool CheckTool(bool& ok);
  // stow slot := place stow, fetch slot := place fetch.
  void SelectSlots(int fetch, int stow);
  // Checks the tool in the collet and slides it into the stow slot. Abbruch
  // after a line fault sets ok false and leaves the tool not found defective.
  void StowTool(bool& ok);
  // From anywhere at the top, travels before the stow slot and slides into
  // it (StowTool without the check).
  void SlideIntoStowSlot(bool& ok);
  // Slides out of the slot the machine stands in, along X.
  void SlideOutOfSlot(bool& ok);
  // Slides out of the stow slot and into the fetch slot.
  void FetchTool(bool& ok);
  // At the current slot: release (stow) or grip (fetch) the tool. The collet
  // switches only once Z has reached the slot's depth: opened above the
  // slot, it would drop the tool; closed there, it would grip nothing.
  // Returns true when the collet switched, so the tool lies in its slot or
  // sits in the collet, also when the way up afterwards was stopped. ESC on
  // the way down or up sets ok false. A byte that did not go out (a step
  // down or up, the collet byte, the lift) opens the interruption dialog
  // with Z lifted clear; Weiter goes on where it failed (down again, or on
  // up), Abbruch sets ok false.
  bool ReleaseOrGripTool(bool release, bool& ok);
  // Slides out of the slot and travels to the target of the last prepared vector.
  void LeaveSlot(bool& ok);

  bool toolIntact() const { return toolIntact_; }
  // Lifts Z to the top; a lift that loses a byte asks as AskAfterLineFault.
  void LiftClear(bool& ok);
  const StepPosition& stowSlot() const { return stow_; }
  const StepPosition& fetchSlot() const { return fetch_; }

 private:
  // After a byte the line did not take at a slot or at the sensor: the
  // interruption dialog with the line fault, Z lifted clear and kept at the
  // top after Weiter. True on Weiter once Z stands at the top.
  bool AskAfterLineFault();
  bool LineFault() const { return control_.machineState() == MachineState::LineFault; }

  Motion& motion_;
  ControlProtocol& control_;
  const RuntimeValues& runtime_;
  StepPosition stow_{};
  StepPosition fetch_{};
  bool toolIntact_ = true;
};

}  // namespace kant
