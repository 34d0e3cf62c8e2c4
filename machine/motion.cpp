#include "machine/motion.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"

namespace kant {

namespace {
constexpr std::uint8_t kDoubleCompareMask = 0x8F;  // tool slot and clipped bit
}  // namespace

ZLiftParts SplitZLift(std::int32_t steps) {
  ZLiftParts parts;
  parts.fast = Nearest(-0.8 * steps);
  parts.slow = -steps - parts.fast;  // nearest(-0.2 x steps): the two add up exactly
  return parts;
}

Motion::Motion(ControlProtocol& control, const ConfigValues& config, RuntimeValues& runtime,
               InterruptionDialog& dialog, const Product& product)
    : control_(control), config_(config), runtime_(runtime), dialog_(dialog), product_(product) {}

// ---------------------------------------------------------------------------
// Target and position

void Motion::UpdateLastMoveLength() {
  const double dx = positions_.pending.x;
  const double dy = positions_.pending.y;
  lastMoveLength_ = std::sqrt(dx * dx + dy * dy) * kMmPerMil;
}

void Motion::SetTargetXY(std::int32_t x, std::int32_t y, bool doIt) {
  if (!doIt) return;
  positions_.SetTarget(x, y);
  UpdateLastMoveLength();
}

void Motion::AddTargetXY(std::int32_t dx, std::int32_t dy, bool doIt) {
  if (!doIt) return;
  positions_.AddTarget(dx, dy);
  UpdateLastMoveLength();
}

void Motion::PrepareVector(const Vector& record, std::uint8_t& kind, std::int32_t& xShow,
                           std::int32_t& yShow, double& length) {
  const std::uint8_t previous = kind;
  kind = record.tool;

  const double mx = record.x * runtime_.milPerFileUnit * runtime_.scaleX + runtime_.offsetXMil;
  const double my = record.y * runtime_.milPerFileUnit * runtime_.scaleY + runtime_.offsetYMil;
  const std::int32_t sx = Nearest(mx * runtime_.correctionX);
  const std::int32_t sy = Nearest(my * runtime_.correctionY);

  xShow = Nearest(mx);
  yShow = Nearest(my);
  if (xShow < 0) xShow = 0;
  if (yShow < 0) yShow = 0;

  const std::int32_t lx = Nearest(runtime_.clipXMil * runtime_.correctionX);
  const std::int32_t ly = Nearest(runtime_.clipYMil * runtime_.correctionY);
  if (sx > lx || sx < 0 || sy > ly || sy < 0) kind |= vector_bits::kClipped;

  if ((kind & vector_bits::kClipped) == 0) SetTargetXY(sx, sy, true);

  length = product_.routing() ? lastMoveLength_ : 0.0;
  snapshot_ = positions_;

  if (product_.drilling() && positions_.pending == StepXY{} &&
      (previous & kDoubleCompareMask) == (kind & kDoubleCompareMask)) {
    kind |= vector_bits::kDouble;
  }
}

// ---------------------------------------------------------------------------
// XY moves

void Motion::SyncRampSettings() {
  const RampSettings xy{runtime_.xyRampStep, runtime_.xyRampFeed};
  const RampSettings z{runtime_.zRampStep, runtime_.zRampFeed};
  if (xy.increment != syncedXY_.increment || xy.startFeed != syncedXY_.startFeed ||
      z.increment != syncedZ_.increment || z.startFeed != syncedZ_.startFeed) {
    control_.SetRampSettings(xy, z);
    syncedXY_ = xy;
    syncedZ_ = z;
  }
}

void Motion::ExecuteMoveXY(std::int32_t feed, bool stopOnSignal, bool& ok) {
  if (!ok) return;
  SyncRampSettings();
  backlashX_.amount = config_.backlashX;
  backlashY_.amount = config_.backlashY;
  // The extra steps belong to the move: a stopped move keeps them in its
  // rest, and the flags are already switched, so a repeat does not add them.
  std::int32_t dx = backlashX_.Compensate(positions_.pending.x);
  std::int32_t dy = backlashY_.Compensate(positions_.pending.y);
  control_.SetNudgeRoom(ZNudgeRoom());
  control_.MoveXY(dx, dy, feed, stopOnSignal, ok);
  const std::int32_t nudged = control_.TakeNudged();
  zPosition_ += nudged;
  zWorkOffset_ += nudged;
  positions_.rest = {dx, dy};
  positions_.ApplyRest();
  if (ok) positions_.Commit();
}

void Motion::MoveXYWithRetry(std::int32_t feed, bool& ok) {
  if (!ok) return;
  bool done = true;
  bool goOn = true;
  do {
    done = true;
    ExecuteMoveXY(feed, true, done);
    if (!done) goOn = HandleInterruption();
  } while (!done && goOn);
  ok = done;
}

void Motion::JogXY(std::int32_t dxMil, std::int32_t dyMil, bool& ok) {
  if (!ok) return;
  control_.SetMotionEnable(true);
  AddTargetXY(Nearest(dxMil * runtime_.correctionX), Nearest(dyMil * runtime_.correctionY), ok);
  MoveXYWithRetry(runtime_.xyMaxFeed, ok);
}

// ---------------------------------------------------------------------------
// Z

void Motion::MoveZ(std::int32_t& dz, std::int32_t feed, bool stopOnSignal, bool& ok) {
  SyncRampSettings();
  control_.MoveZ(dz, feed, stopOnSignal, ok);
}

std::int32_t Motion::ZToSteps(double mil) const {
  return static_cast<std::uint16_t>(Nearest(mil * runtime_.correctionZ));
}

void Motion::ComputeZLevels() {
  levels_.strokeLimit = ZToSteps(runtime_.strokeLimitMil);
  levels_.approach = ZToSteps(runtime_.toolZeroMil);
  levels_.clearance = ZToSteps(runtime_.clearanceMil);
  levels_.fullDepth = ZToSteps(runtime_.fullDepthMil);
  SetPassDepth();
  FitWorkOffset();
}

void Motion::SetPassDepth() {
  const std::int32_t passes = runtime_.passes < 1 ? 1 : runtime_.passes;
  levels_.passDepth = ZToSteps(runtime_.fullDepthMil / passes * runtime_.pass);
}

std::int32_t Motion::WorkSurface() const {
  const std::int32_t levels = levels_.approach + levels_.clearance;
  const std::int32_t whole = ZToSteps(runtime_.toolZeroMil + runtime_.clearanceMil);
  return std::min(levels, whole) + zWorkOffset_;
}

NudgeRoom Motion::ZNudgeRoom() const {
  if (zPosition_ <= 0) return NudgeRoom{};
  const std::int32_t top = levels_.approach + zWorkOffset_;
  const std::int32_t bottom =
      top + levels_.clearance + std::max(levels_.fullDepth, levels_.passDepth);
  NudgeRoom room;
  room.up = std::max(0, std::min(zPosition_, top));
  room.down = std::max(0, levels_.strokeLimit - std::max(zPosition_, bottom));
  return room;
}

void Motion::FitWorkOffset() {
  const std::int32_t deepest =
      levels_.strokeLimit - levels_.approach - levels_.clearance - levels_.fullDepth;
  if (zWorkOffset_ > 0) zWorkOffset_ = std::max(0, std::min(zWorkOffset_, deepest));
  if (zWorkOffset_ < 0) zWorkOffset_ = std::max(zWorkOffset_, -levels_.approach);
}

void Motion::LowerToApproach(bool& ok) {
  const std::int32_t approach = levels_.approach + zWorkOffset_;
  std::int32_t dz = approach - zPosition_;
  MoveZ(dz, runtime_.zMaxFeed, true, ok);
  zPosition_ = approach - dz;
}

void Motion::LowerToApproachWithRetry(bool& ok) {
  if (!ok) return;
  LowerToApproach(ok);
  if (!ok) ok = HandleInterruption();
}

bool Motion::LiftZ() {
  if (zPosition_ == 0) return true;
  bool ok = true;
  const ZLiftParts parts = SplitZLift(zPosition_);
  std::int32_t first = parts.fast;
  std::int32_t second = parts.slow;
  MoveZ(first, runtime_.zMaxFeed, false, ok);
  control_.port().DelayMs(100);
  bool secondOk = true;
  MoveZ(second, runtime_.zRefFeed, false, secondOk);
  // Nothing stops a lift but a byte the line does not take; the steps that
  // did not go out are still to be lifted.
  zPosition_ = -(first + second);
  return ok && secondOk;
}

void Motion::MoveZRel(std::int32_t dzMil, bool& ok) {
  std::int32_t s = Nearest(dzMil * runtime_.correctionZ);
  if (!ok) return;
  zPosition_ += s;
  MoveZ(s, runtime_.zRefFeed, true, ok);
  zPosition_ -= s;
}

void Motion::PlungeZ(bool& ok) {
  if (!ok || levels_.passDepth == 0 || toolDown_) return;
  bool finished = true;
  do {
    finished = true;
    std::int32_t dz = levels_.passDepth + levels_.clearance;
    MoveZ(dz, runtime_.zFeed, true, ok);
    toolDown_ = true;
    if (!ok) {
      const MachineState cause = control_.machineState();
      // Back up by what was executed.
      std::int32_t up = dz - levels_.passDepth - levels_.clearance;
      bool backed = true;
      MoveZ(up, runtime_.zMaxFeed, false, backed);
      toolDown_ = false;
      if (backed && cause != MachineState::Overload) {
        ok = dialog_.AskPlungeAgain();
      } else {
        // The tool stands lower by the steps that did not go out: the
        // interruption lifts it from where it is and asks. An overloaded
        // spindle goes the same way: it lasts while the spindle turns, so
        // plunging again would only meet it again; the interruption stops
        // the spindle and leaves only "Abbruch".
        zPosition_ -= up;
        if (backed) control_.setMachineState(cause);
        ok = HandleInterruption();
      }
      finished = !ok;
    }
  } while (!finished);
}

bool Motion::RetractZ() {
  if (levels_.passDepth == 0 || !toolDown_) return true;
  bool ok = true;
  std::int32_t dz = -(levels_.passDepth + levels_.clearance);
  MoveZ(dz, runtime_.zMaxFeed, false, ok);
  toolDown_ = false;
  // Steps that did not go out leave the tool that much lower.
  zPosition_ -= dz;
  return ok;
}

void Motion::DrillStroke(bool& ok, double& depthMm) {
  if (!ok) return;
  if (levels_.fullDepth == 0) {
    ok = true;
    return;
  }
  bool goOn = true;
  bool down = true;
  do {
    down = true;
    bool up = true;
    std::int32_t dz = levels_.fullDepth + levels_.clearance;
    MoveZ(dz, runtime_.zFeed, true, down);
    // The retract always covers the whole stroke, also after a stopped descent.
    const MachineState saved = control_.machineState();
    control_.setMachineState(MachineState::None);
    std::int32_t back = -(levels_.fullDepth + levels_.clearance);
    MoveZ(back, runtime_.zMaxFeed, false, up);
    if (up) {
      control_.setMachineState(saved);
    } else {
      // The drill stands lower by the steps that did not go out, perhaps
      // still in the hole: the stroke counts as stopped by the line fault.
      zPosition_ -= back;
      control_.setMachineState(MachineState::LineFault);
      down = false;
    }
    if (!down) {
      goOn = HandleInterruption();
      if (goOn) down = !dialog_.AskRepeatHole();
    }
  } while (!down && goOn);
  depthMm = levels_.fullDepth * kMmPerMil;
  ok = goOn;
}

void Motion::ForgetZ() {
  zPosition_ = kUnknownZ;
  zWorkOffset_ = 0;
  toolDown_ = false;
}

bool Motion::ConfirmHome() {
  const bool home = control_.port().IsHomeSignal();
  if (home) zPosition_ = 0;
  return home;
}

// ---------------------------------------------------------------------------
// Machine-wide

void Motion::PrepareMotion() {
  SyncRampSettings();
  ComputeZLevels();
  control_.SetMotionEnable(true);
}

void Motion::EndMotion() {
  control_.SetMotionEnable(false);
  control_.DropHeldEscape();
}

void Motion::ResetMotion() {
  SyncRampSettings();
  dialog_.HideMouse();
  control_.CalibrateStepTiming();
  control_.SetMotionEnable(false);
  dialog_.ShowMouse();
  ClearPositions();
  zWorkOffset_ = 0;
}

std::uint16_t Motion::SpindleDelay() const {
  return static_cast<std::uint16_t>(runtime_.spindleDelayMs);
}

std::uint16_t Motion::TwiceSpindleDelay() const {
  return static_cast<std::uint16_t>(2 * runtime_.spindleDelayMs);
}

bool Motion::ApplySpindleCommand(SpindleCommand command) {
  switch (command) {
    case SpindleCommand::CloseCollet:
    case SpindleCommand::OpenCollet:
      if (spindleRequest_ != 0 || control_.spindleSpeed() != 0) {
        // A spindle whose off byte did not go out still turns.
        if (!StopSpindleByHand()) return false;
        manualSpindleSpeed_ = 0;
      }
      return control_.SetCollet(command == SpindleCommand::OpenCollet);
    case SpindleCommand::Stop:
      return StopSpindleByHand();
    case SpindleCommand::Start:
      if (spindleRequest_ == 0 && !control_.SetCollet(false)) return false;
      spindleRequest_ = manualSpindleSpeed_;
      // A key or signal during the run-up leaves the spindle turning.
      if (control_.SetSpindle(spindleRequest_, SpindleDelay()) ||
          control_.machineState() != MachineState::LineFault)
        return true;
      // A start that did not go out leaves the spindle stopped, and nothing
      // believes it turns.
      spindleRequest_ = 0;
      control_.SetSpindle(0, TwiceSpindleDelay());
      control_.setMachineState(MachineState::LineFault);
      return false;
  }
  return true;
}

bool Motion::StopSpindleByHand() {
  // Done once the spindle's off byte went out, whatever the run-down bytes did.
  if (!control_.SetSpindle(0, TwiceSpindleDelay()) && control_.spindleSpeed() != 0) return false;
  spindleRequest_ = 0;
  return true;
}

void Motion::SafeStop() {
  spindleRequest_ = 0;
  manualSpindleSpeed_ = 0;
  control_.SetSpindle(0, TwiceSpindleDelay());
  control_.SetMotionEnable(false);
}

void Motion::StartToolSpindle(const JobTool& tool, bool& ok) {
  if (!ok) {
    spindleRequest_ = 0;
    control_.SetSpindle(0, TwiceSpindleDelay());
    return;
  }
  if (spindleRequest_ != 0) {
    dialog_.ReportSpindleRunning();
    spindleRequest_ = 0;
    control_.SetSpindle(0, SpindleDelay());
    ok = false;
    return;
  }
  bool started = false;
  bool goOn = true;
  do {
    spindleRequest_ = tool.values.spindle;
    started = control_.SetSpindle(spindleRequest_, SpindleDelay());
    if (!started) {
      const MachineState saved = control_.machineState();
      spindleRequest_ = 0;
      control_.SetSpindle(0, TwiceSpindleDelay());
      control_.setMachineState(saved);
      goOn = HandleInterruption();
    }
  } while (!started && goOn);
  ok = started;
}

bool Motion::HandleInterruption(bool lowerAgain) {
  MachineState saved = control_.machineState();
  dialog_.ShowStopping(saved);

  const bool wasDown = toolDown_;
  bool safe = true;
  if (wasDown) safe = RetractZ();
  const bool wasLowered = zPosition_ != 0;
  if (wasLowered) safe = LiftZ() && safe;
  if (spindleRequest_ != 0) safe = control_.SetSpindle(0, TwiceSpindleDelay()) && safe;
  // A byte of the way to safety that did not go out is the fault to report
  // now; the position model holds what did happen. An overload still leaves
  // no choice.
  if (!safe && saved != MachineState::Overload) saved = MachineState::LineFault;
  control_.setMachineState(saved);
  dialog_.CloseNotice();

  // An overloaded spindle leaves no choice.
  bool goOn = false;
  if (saved == MachineState::Overload) {
    dialog_.ReportStop(saved);
  } else {
    goOn = dialog_.AskGoOn(saved);
  }
  if (!goOn) return false;

  // A lift that the line cut short is taken up now that the line carries
  // bytes again: the Z position never counts the tool higher than it is, so
  // lifting by it reaches the upper stop, and the lowering below starts from
  // there instead of from a height the tool never had.
  dialog_.ShowResuming();
  while (!LiftZ()) {
    dialog_.CloseNotice();
    control_.setMachineState(MachineState::LineFault);
    if (!dialog_.AskGoOn(MachineState::LineFault)) return false;
    dialog_.ShowResuming();
  }
  bool ok = control_.SetSpindle(spindleRequest_, SpindleDelay());
  if (wasLowered && lowerAgain) LowerToApproach(ok);
  if (ok && wasDown && lowerAgain) PlungeZ(ok);
  dialog_.CloseNotice();
  return ok;
}

bool Motion::PollInterrupt() {
  if (control_.CheckSignals()) return !HandleInterruption();
  return false;
}

}  // namespace kant
