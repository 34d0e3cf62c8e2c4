#include "machine/reference_run.h"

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

void ReferenceRuns::ReferenceZ() {
  bool ok = true;
  if (motion_.zPosition() != 0) {
    // Lift by the whole stroke, so the axis ends against its upper stop
    // wherever it really was.
    const ZLiftParts lift = SplitZLift(motion_.ZToSteps(runtime_.strokeLimitMil));
    std::int32_t fast = lift.fast;
    std::int32_t slow = lift.slow;
    motion_.MoveZ(fast, runtime_.zMaxFeed, false, ok);
    ok = true;
    motion_.MoveZ(slow, runtime_.zRefFeed, false, ok);
  }
  control_.port().DelayMs(100);
  std::int32_t down = Nearest(kZRefDown * runtime_.correctionZ);
  ok = true;
  motion_.MoveZ(down, runtime_.zRefFeed, false, ok);
  control_.port().DelayMs(100);
  std::int32_t up = Nearest(kZRefUp * runtime_.correctionZ);
  ok = true;
  motion_.MoveZ(up, runtime_.zRefFeed, false, ok);
  motion_.setZPosition(0);
}

void ReferenceRuns::ShowXYNotice() { op_.ShowNotice("Referenzfahrt XY", "&Abbruch: ESC-Taste"); }

void ReferenceRuns::ReferenceRun() {
  control_.SetMotionEnable(true);
  control_.SetSignalMask(true);

  op_.ShowNotice("Referenzfahrt Z", "");
  ReferenceZ();
  op_.CloseNotice();

  ShowXYNotice();
  bool ok = true;
  motion_.SetTargetXY(0, 0, ok);
  motion_.ExecuteMoveXY(runtime_.xyMaxFeed, true, ok);
  motion_.ClearPositions();
  // A byte the line did not take stops a move as the HOME signal does, but
  // the machine is not home: the homing move goes on from where it stands.
  if (!ok && control_.machineState() == MachineState::LineFault) ok = true;

  const std::int32_t d =
      Nearest(kHomingFactor * config_.workAreaX / kMmPerMil * runtime_.correctionX);
  for (;;) {
    motion_.AddTargetXY(d, d, ok);
    motion_.ExecuteMoveXY(runtime_.xyMaxFeed, true, ok);
    motion_.CommitTarget();
    motion_.ClearPositions();
    if (ok || control_.machineState() != MachineState::LineFault) break;
    // The operator is asked as after any stop; Weiter homes again.
    if (!motion_.HandleInterruption()) {
      op_.CloseNotice();
      return;
    }
    ShowXYNotice();
    ok = true;
  }

  // An ESC that comes just as the homing move reaches the corner finds the
  // machine home: the reference run finishes as if HOME had stopped the move.
  // Abandoned there, it would leave the HOME signal stopping moves while the
  // callers, who find HOME present, go on: every move out of the corner
  // would stop at once.
  if (!ok && control_.machineState() == MachineState::Escape && !control_.port().IsHomeSignal()) {
    // Abandoned: the mask stays C0h and motion enable stays on.
    op_.CloseNotice();
    return;
  }

  control_.port().DelayMs(100);
  ok = true;
  motion_.AddTargetXY(Nearest(kXYRefOut * runtime_.correctionX),
                      Nearest(kXYRefOut * runtime_.correctionY), ok);
  motion_.ExecuteMoveXY(runtime_.xyRefFeed, false, ok);

  control_.port().DelayMs(100);
  ok = true;
  motion_.AddTargetXY(Nearest(kXYRefBack * runtime_.correctionX),
                      Nearest(kXYRefBack * runtime_.correctionY), ok);
  motion_.ExecuteMoveXY(runtime_.xyRefFeed, false, ok);

  motion_.ClearPositions();
  control_.port().DelayMs(300);
  op_.CloseNotice();
  control_.SetSignalMask(false);
}

}  // namespace kant
