#include "machine/tool_changer.h"

namespace kant {

bool ToolChanger::GoToSensorApproach() {
  const StepPosition& sensor = runtime_.positionSteps[kSensorRow];
  bool ok = true;
  motion_.SetTargetXY(sensor.x - kSlotApproach, sensor.y, ok);
  motion_.MoveXYWithRetry(runtime_.xyMaxFeed, ok);
  return ok;
}

bool ToolChanger::CheckTool(bool& ok) {
  if (!ok) return true;
  const std::int32_t depth = runtime_.positionSteps[kSensorRow].z;
  for (;;) {
    control_.ClearToolContact();
    bool probed = true;
    motion_.AddTargetXY(kSlotApproach, 0, probed);
    motion_.ExecuteMoveXY(runtime_.xyRefFeed, false, probed);

    control_.SetOverloadIsError(false);  // the overload line now means tool contact
    motion_.MoveZRel(depth, probed);
    control_.port().DelayMs(50);
    motion_.MoveZRel(-depth, probed);
    // Taken before the lift, whose steps evaluate the signals again.
    bool lineFault = !probed && LineFault();
    control_.SetOverloadIsError(true);
    if (!motion_.LiftZ()) lineFault = true;

    if (!lineFault && probed) {
      motion_.AddTargetXY(-kSlotApproach, 0, probed);
      motion_.ExecuteMoveXY(runtime_.xyRefFeed, false, probed);
      if (probed) return control_.toolContact();
      lineFault = true;  // nothing but the line ends the way back early
    }
    if (!lineFault) return false;  // stopped by ESC: counts as defective

    // The machine stands somewhere on the sensor's line, Y at the sensor:
    // back before it along X, and the whole check once more.
    ok = AskAfterLineFault();
    if (ok) ok = GoToSensorApproach();
    if (!ok) return true;
  }
}

void ToolChanger::SelectSlots(int fetch, int stow) {
  const auto& table = runtime_.positionSteps;
  if (stow >= 0 && stow < kMachinePositionRows) stow_ = table[static_cast<std::size_t>(stow)];
  if (fetch >= 0 && fetch < kMachinePositionRows) fetch_ = table[static_cast<std::size_t>(fetch)];
}

void ToolChanger::StowTool(bool& ok) {
  if (!ok) return;
  toolIntact_ = true;
  LiftClear(ok);
  if (ok) ok = GoToSensorApproach();
  if (!ok) return;
  toolIntact_ = CheckTool(ok);
  SlideIntoStowSlot(ok);
}

void ToolChanger::SlideIntoStowSlot(bool& ok) {
  const std::int32_t feed = runtime_.xyMaxFeed;
  motion_.SetTargetXY(stow_.x - kSlotApproach, stow_.y, ok);
  motion_.MoveXYWithRetry(feed, ok);
  motion_.AddTargetXY(kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(feed, ok);
}

void ToolChanger::SlideOutOfSlot(bool& ok) {
  motion_.AddTargetXY(-kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(runtime_.xyMaxFeed, ok);
}

void ToolChanger::FetchTool(bool& ok) {
  if (!ok) return;
  const std::int32_t feed = runtime_.xyMaxFeed;
  SlideOutOfSlot(ok);
  motion_.SetTargetXY(fetch_.x - kSlotApproach, fetch_.y, ok);
  motion_.MoveXYWithRetry(feed, ok);
  motion_.AddTargetXY(kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(feed, ok);
}

bool ToolChanger::ReleaseOrGripTool(bool release, bool& ok) {
  if (!ok) return false;
  const std::int32_t depth = release ? stow_.z : fetch_.z;
  for (;;) {
    motion_.MoveZRel(depth, ok);
    if (ok && control_.SetCollet(release)) break;
    if (!ok && !LineFault()) {
      // Stopped by ESC on the way down: the collet stays as it was.
      bool lifted = true;
      LiftClear(lifted);
      return false;
    }
    // A step down or the collet byte did not go out: the collet is as it
    // was. Lifted clear of the slot, the operator is asked; Weiter goes
    // down again.
    ok = AskAfterLineFault();
    if (!ok) return false;
  }
  if (!release) {
    motion_.MoveZRel(-depth, ok);
    // A step up that did not go out: the lift takes the tool the rest of
    // the way once the operator said Weiter.
    if (!ok && LineFault()) ok = AskAfterLineFault();
  }
  bool lifted = true;
  LiftClear(lifted);
  if (!lifted) ok = false;
  return true;
}

void ToolChanger::LiftClear(bool& ok) {
  if (!motion_.LiftZ() && ok) ok = AskAfterLineFault();
}

bool ToolChanger::AskAfterLineFault() {
  do {
    control_.setMachineState(MachineState::LineFault);
    if (!motion_.HandleInterruption(false)) return false;
  } while (!motion_.LiftZ());
  return true;
}

void ToolChanger::LeaveSlot(bool& ok) {
  if (!ok) return;
  SlideOutOfSlot(ok);
  motion_.TargetFromSnapshot();
  motion_.MoveXYWithRetry(runtime_.xyMaxFeed, ok);
}

}  // namespace kant
