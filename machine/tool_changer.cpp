#include "machine/tool_changer.h"

namespace kant {

bool ToolChanger::GoToSensorApproach() {
  const StepPosition& sensor = runtime_.positionSteps[kSensorRow];
  bool ok = true;
  motion_.SetTargetXY(sensor.x - kSlotApproach, sensor.y, ok);
  motion_.MoveXYWithRetry(runtime_.xyMaxFeed, ok);
  return ok;
}

bool ToolChanger::CheckTool() {
  const std::int32_t depth = runtime_.positionSteps[kSensorRow].z;

  bool ok = true;
  motion_.AddTargetXY(kSlotApproach, 0, ok);
  motion_.ExecuteMoveXY(runtime_.xyRefFeed, false, ok);

  control_.SetOverloadIsError(false);  // the overload line now means tool contact
  motion_.MoveZRel(depth, ok);
  control_.port().DelayMs(50);
  motion_.MoveZRel(-depth, ok);
  control_.SetOverloadIsError(true);
  motion_.LiftZ();

  motion_.AddTargetXY(-kSlotApproach, 0, ok);
  motion_.ExecuteMoveXY(runtime_.xyRefFeed, false, ok);
  return control_.toolContact() && ok;
}

void ToolChanger::SelectSlots(int fetch, int stow) {
  const auto& table = runtime_.positionSteps;
  if (stow >= 0 && stow < kMachinePositionRows) stow_ = table[static_cast<std::size_t>(stow)];
  if (fetch >= 0 && fetch < kMachinePositionRows) fetch_ = table[static_cast<std::size_t>(fetch)];
}

void ToolChanger::StowTool(bool& ok) {
  if (!ok) return;
  motion_.LiftZ();
  toolIntact_ = true;
  ok = GoToSensorApproach();
  if (!ok) return;
  toolIntact_ = CheckTool();
  const std::int32_t feed = runtime_.xyMaxFeed;
  motion_.SetTargetXY(stow_.x - kSlotApproach, stow_.y, ok);
  motion_.MoveXYWithRetry(feed, ok);
  motion_.AddTargetXY(kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(feed, ok);
}

void ToolChanger::FetchTool(bool& ok) {
  if (!ok) return;
  const std::int32_t feed = runtime_.xyMaxFeed;
  motion_.AddTargetXY(-kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(feed, ok);
  motion_.SetTargetXY(fetch_.x - kSlotApproach, fetch_.y, ok);
  motion_.MoveXYWithRetry(feed, ok);
  motion_.AddTargetXY(kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(feed, ok);
}

bool ToolChanger::ReleaseOrGripTool(bool release, bool& ok) {
  if (!ok) return false;
  const std::int32_t depth = release ? stow_.z : fetch_.z;
  bool switched = false;
  do {
    motion_.MoveZRel(depth, ok);
    if (!ok) {
      motion_.LiftZ();
      return false;
    }
    switched = control_.SetCollet(release);
    if (!switched) {
      // The collet byte did not go out: the collet is as it was. Lifted clear
      // of the slot, the operator is asked; Weiter tries once more.
      const bool lifted = motion_.LiftZ();
      control_.setMachineState(MachineState::LineFault);
      ok = lifted && motion_.HandleInterruption();
      if (!ok) return false;
    }
  } while (!switched);
  if (!release) motion_.MoveZRel(-depth, ok);
  motion_.LiftZ();
  return true;
}

void ToolChanger::LeaveSlot(bool& ok) {
  if (!ok) return;
  const std::int32_t feed = runtime_.xyMaxFeed;
  motion_.AddTargetXY(-kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(feed, ok);
  motion_.TargetFromSnapshot();
  motion_.MoveXYWithRetry(feed, ok);
}

}  // namespace kant
