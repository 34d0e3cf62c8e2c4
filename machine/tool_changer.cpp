#include "machine/tool_changer.h"

#include "common/cp437.h"
#include "common/numbers.h"

namespace kant {

namespace {
// Fixed reference distances in mil.
constexpr double kZRefDown = 50.0;
constexpr double kZRefUp = -60.0;
constexpr double kXYRefOut = 200.0;
constexpr double kXYRefBack = -250.0;
constexpr double kHomingFactor = -1.1;  // of the X working-area limit
}  // namespace

void ReferenceZ(Motion& motion) {
  const RuntimeValues& rv = motion.runtime();
  ControlProtocol& cu = motion.control();
  bool ok = true;
  if (motion.zPosition() != 0) {
    // Lift by the whole stroke, so the axis ends against its upper stop
    // wherever it really was.
    const std::int32_t stroke = motion.ZToSteps(rv.strokeLimitMil);
    std::int32_t fast = Nearest(-0.8 * stroke);
    std::int32_t slow = Nearest(-0.2 * stroke);
    motion.MoveZ(fast, rv.zMaxFeed, false, ok);
    ok = true;
    motion.MoveZ(slow, rv.zRefFeed, false, ok);
  }
  cu.port().DelayMs(100);
  std::int32_t down = Nearest(kZRefDown * rv.correctionZ);
  ok = true;
  motion.MoveZ(down, rv.zRefFeed, false, ok);
  cu.port().DelayMs(100);
  std::int32_t up = Nearest(kZRefUp * rv.correctionZ);
  ok = true;
  motion.MoveZ(up, rv.zRefFeed, false, ok);
  motion.setZPosition(0);
}

void ReferenceRun(Motion& motion) {
  ControlProtocol& cu = motion.control();
  const RuntimeValues& rv = motion.runtime();
  Operator& op = motion.op();

  cu.SetMotionEnable(true);
  cu.SetSignalMask(true);

  op.ShowNotice("Referenzfahrt Z", "");
  ReferenceZ(motion);
  op.CloseNotice();

  op.ShowNotice("Referenzfahrt XY", "&Abbruch: ESC-Taste");
  bool ok = true;
  motion.SetTargetXY(0, 0, ok);
  motion.ExecuteMoveXY(rv.xyMaxFeed, true, ok);
  motion.ClearPositions();

  const std::int32_t d =
      Nearest(kHomingFactor * motion.config().workAreaX / kMmPerMil * rv.correctionX);
  motion.AddTargetXY(d, d, ok);
  motion.ExecuteMoveXY(rv.xyMaxFeed, true, ok);
  motion.CommitTarget();
  motion.ClearPositions();

  if (!ok && cu.machineState() == machine_state::kEscape) {
    // Abandoned: the mask stays C0h and motion enable stays on.
    op.CloseNotice();
    return;
  }

  cu.port().DelayMs(100);
  ok = true;
  motion.AddTargetXY(Nearest(kXYRefOut * rv.correctionX), Nearest(kXYRefOut * rv.correctionY), ok);
  motion.ExecuteMoveXY(rv.xyRefFeed, false, ok);

  cu.port().DelayMs(100);
  ok = true;
  motion.AddTargetXY(Nearest(kXYRefBack * rv.correctionX), Nearest(kXYRefBack * rv.correctionY),
                     ok);
  motion.ExecuteMoveXY(rv.xyRefFeed, false, ok);

  motion.ClearPositions();
  cu.port().DelayMs(300);
  op.CloseNotice();
  cu.SetSignalMask(false);
}

bool ToolChanger::GoToSensorApproach() {
  const StepPosition& sensor = motion_.runtime().positionSteps[kSensorRow];
  bool ok = true;
  motion_.SetTargetXY(sensor.x - kSlotApproach, sensor.y, ok);
  motion_.MoveXYWithRetry(motion_.runtime().xyMaxFeed, ok);
  return ok;
}

bool ToolChanger::CheckTool() {
  ControlProtocol& cu = motion_.control();
  const RuntimeValues& rv = motion_.runtime();
  const std::int32_t depth = rv.positionSteps[kSensorRow].z;

  bool ok = true;
  motion_.AddTargetXY(kSlotApproach, 0, ok);
  motion_.ExecuteMoveXY(rv.xyRefFeed, false, ok);

  cu.SetOverloadIsError(false);  // the overload line now means tool contact
  motion_.MoveZRel(depth, ok);
  cu.port().DelayMs(50);
  motion_.MoveZRel(-depth, ok);
  cu.SetOverloadIsError(true);
  motion_.LiftZ();

  motion_.AddTargetXY(-kSlotApproach, 0, ok);
  motion_.ExecuteMoveXY(rv.xyRefFeed, false, ok);
  return cu.toolContact() && ok;
}

void ToolChanger::SelectSlots(int fetch, int stow) {
  const auto& table = motion_.runtime().positionSteps;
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
  const std::int32_t feed = motion_.runtime().xyMaxFeed;
  motion_.SetTargetXY(stow_.x - kSlotApproach, stow_.y, ok);
  motion_.MoveXYWithRetry(feed, ok);
  motion_.AddTargetXY(kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(feed, ok);
}

void ToolChanger::FetchTool(bool& ok) {
  if (!ok) return;
  const std::int32_t feed = motion_.runtime().xyMaxFeed;
  motion_.AddTargetXY(-kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(feed, ok);
  motion_.SetTargetXY(fetch_.x - kSlotApproach, fetch_.y, ok);
  motion_.MoveXYWithRetry(feed, ok);
  motion_.AddTargetXY(kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(feed, ok);
}

void ToolChanger::ReleaseOrGripTool(bool release, bool& ok) {
  if (!ok) return;
  ControlProtocol& cu = motion_.control();
  if (release) {
    motion_.MoveZRel(stow_.z, ok);
    cu.SetCollet(true);
    motion_.LiftZ();
  } else {
    motion_.MoveZRel(fetch_.z, ok);
    cu.SetCollet(false);
    motion_.MoveZRel(-fetch_.z, ok);
    motion_.LiftZ();
  }
}

void ToolChanger::LeaveSlot(bool& ok) {
  if (!ok) return;
  const std::int32_t feed = motion_.runtime().xyMaxFeed;
  motion_.AddTargetXY(-kSlotApproach, 0, ok);
  motion_.MoveXYWithRetry(feed, ok);
  motion_.TargetFromSnapshot();
  motion_.MoveXYWithRetry(feed, ok);
}

}  // namespace kant
