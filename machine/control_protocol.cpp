/*
 * Drives the control unit one byte at a time through the machine port. Register writes go through
 * SendRegister, which updates the kept images only once a byte went out; single step bytes go
 * through Send. MoveXY and MoveZ turn a distance into one StepLine, which either hands the whole
 * line to the port or paces it step by step, mixing in Z nudge steps and calling CheckSignals
 * after every step. The timing offset from CalibrateStepTiming and the ramp settings feed cached
 * ramp records, which are rebuilt whenever the feed differs from the one they were computed for.
 */
#include "machine/control_protocol.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/numbers.h"
#include "machine/line_timing.h"
#include "machine/step_bytes.h"

namespace kant {

namespace {
// The two status lines CheckSignals tests after masking, the same bits that
// signal_mask::kHomeAndOverload (0xC0) combines.
constexpr std::uint8_t kStatusHome = 0x40;
constexpr std::uint8_t kStatusOverload = 0x80;

// The Z ramp that the calibration runs with: 1500 mm/min, no ramp.
constexpr std::int32_t kCalibrationFeed = 1500;
// With kCalibrationRounds equal to it, each round moves 500/500 = 1 step, and the per-step scaling
// factor is 1.
constexpr std::int32_t kCalibrationSteps = 500;
// Every step is measured on its own: a step the system delayed is then one
// measurement out of 500, however often it happens.
constexpr int kCalibrationRounds = kCalibrationSteps;

// How often a register byte is offered to the line before the operation
// gives up. A termios line refuses a byte after its 1 s transmitter time-out.
constexpr int kRegisterAttempts = 3;
}  // namespace

// One attempt only: a step byte that did not go out is not retried here; StepLine counts it back
// instead.
bool ControlProtocol::Send(std::uint8_t b) {
  if (port_.SendByte(b)) return true;
  machineState_ = MachineState::LineFault;
  return false;
}

// The image keeps value without extra, so bits passed as extra (the spindle level) are sent but
// never kept for later writes.
bool ControlProtocol::SendRegister(std::uint8_t& image, std::uint8_t value, std::uint8_t extra) {
  for (int attempt = 0; attempt < kRegisterAttempts; ++attempt) {
    if (port_.SendByte(static_cast<std::uint8_t>(value | extra))) {
      image = value;
      return true;
    }
  }
  machineState_ = MachineState::LineFault;
  return false;
}

bool ControlProtocol::ConfirmMotionEnable() {
  // The image bit stands for a confirmed enable, since SendRegister sets it only after the byte
  // went out.
  if (!motionWanted_ || (auxImage_ & aux_bits::kMotionEnable) != 0) return true;
  if (!SendRegister(auxImage_, static_cast<std::uint8_t>(auxImage_ | aux_bits::kMotionEnable)))
    return false;
  port_.DelayMs(10);
  return true;
}

bool ControlProtocol::CheckSignals() {
  // Each call starts from no stop, so a state set by an earlier call or by a failed send is
  // replaced here.
  machineState_ = MachineState::None;
  KeyCode k = port_.ReadKey();
  // A held ESC is turned in only when no other key came; a PgDn or PgUp read now keeps it held for
  // a later call.
  if (escapeHeld_ && (k == keys::kNone || k == keys::kEsc)) {
    k = keys::kEsc;
    escapeHeld_ = false;
  }
  // Example: two PgDn and one PgUp give a request of 4 + 4 - 4 = 4 steps down.
  if (k == keys::kPgDn) nudgeRequest_ += kNudgeStepsPerKey;
  if (k == keys::kPgUp) nudgeRequest_ -= kNudgeStepsPerKey;

  // Bits outside the mask are ignored, and they are cleared below along with the rest.
  const std::uint8_t s = port_.LatchedStatus() & signalMask_;
  if (s != 0 || k == keys::kEsc) {
    // A later check overwrites an earlier one, so ESC wins over overload and overload over HOME.
    if (s & kStatusHome) machineState_ = MachineState::Home;
    if (s & kStatusOverload) {
      toolContact_ = false;
      if (overloadIsError_) {
        machineState_ = MachineState::Overload;
      } else {
        // During a tool check the line means contact, and it also drops a
        // HOME signal found in the same call.
        machineState_ = MachineState::None;
        toolContact_ = true;
      }
    }
    if (k == keys::kEsc) machineState_ = MachineState::Escape;
  }
  // Cleared on every call, so a signal that was masked out does not come back later.
  port_.ClearLatchedStatus();
  return machineState_ != MachineState::None;
}

void ControlProtocol::SetNudgeRoom(const NudgeRoom& room) {
  // Negative room counts as none.
  nudgeRoom_.up = std::max(room.up, 0);
  nudgeRoom_.down = std::max(room.down, 0);
  nudged_ = 0;
}

std::int32_t ControlProtocol::TakeNudged() {
  const std::int32_t made = nudged_;
  nudged_ = 0;
  // The zeroed room stops further nudging until the caller sets it again.
  nudgeRoom_ = NudgeRoom{};
  return made;
}

std::uint8_t ControlProtocol::NudgeStep() {
  if (nudgeRequest_ == 0) return 0;
  const bool down = nudgeRequest_ > 0;
  // nudged_ is net and signed: with up room 4, four up steps make nudged_ -4, and 4 >= 4 ends the
  // request.
  if (down ? nudged_ >= nudgeRoom_.down : -nudged_ >= nudgeRoom_.up) {
    // At the end of the room: the keys asked for more than the stroke has.
    nudgeRequest_ = 0;
    return 0;
  }
  const Ticks startPeriod = static_cast<Ticks>(StepPeriod(zSettings_.startFeed, 0));
  // Returning 0 here keeps the request, so the step goes into a later byte.
  if (zStepped_ && port_.clock().Now() - lastZStep_ < startPeriod) return 0;
  return down ? step_bits::kZDown : step_bits::kZUpStep;
}

StepLineResult ControlProtocol::StepLine(std::int32_t n, double slope, const RampRecord& ramp,
                                         std::uint8_t mainByte, std::uint8_t extraByte, bool xyLine,
                                         bool stopOnSignal) {
  StepLineResult res;
  // Fails without a step: done and minorDone stay 0.
  if (n > 0 && !ConfirmMotionEnable()) {
    res.completed = false;
    return res;
  }
  // A line with nudge steps pending goes step by step, since a whole move cannot carry them. An
  // empty line (n 0) falls through to the loop, which makes nothing and returns completed.
  if ((!xyLine || nudgeRequest_ == 0) && StepWholeLine(n, slope, ramp, mainByte, extraByte, res))
    return res;
  LineRamp plan(n, ramp);
  Clock& clock = port_.clock();
  Ticks previous = 0;
  while (res.completed && res.done < n) {
    ++res.done;
    const std::int32_t feed = plan.Feed(res.done);
    std::uint8_t byte = mainByte;
    std::int32_t product = ramp.base;
    bool minorStep = false;
    // The minor axis steps whenever the rounded product of main steps and slope passes the minor
    // steps made. With slope 1 every step is diagonal; with slope 0, as MoveZ passes, none is.
    if (Nearest(res.done * slope) > res.minorDone) {
      ++res.minorDone;
      minorStep = true;
      byte = static_cast<std::uint8_t>(mainByte | extraByte);
      product = ramp.diagonal;
    }
    // The wait comes before the byte, so the first step of a line is also paced from its ramp
    // feed.
    port_.DelayTicks(StepWait(product, feed));
    const std::uint8_t nudge = xyLine ? NudgeStep() : 0;
    byte = static_cast<std::uint8_t>(byte | nudge);
    if (!Send(byte)) {
      // The step did not go out: it stays part of the rest.
      --res.done;
      if (minorStep) --res.minorDone;
      res.completed = false;
      break;
    }
    // A step that came late (the program lost the processor) found the motor
    // at rest: going on at full speed would lose steps, so the rest of the
    // line ramps up again from the start feed.
    const Ticks now = clock.Now();
    // done > 1 skips the first step, for which previous holds no send time.
    if (res.done > 1 && now - previous > static_cast<Ticks>(RestartInterval(ramp, minorStep)))
      plan.RestartAfter(res.done);
    previous = now;
    // Z lines record this too, so a nudge after a Z move also waits one start-feed period.
    if (byte & step_bits::kZStep) {
      zStepped_ = true;
      lastZStep_ = now;
    }
    if (nudge != 0) {
      // The request moves toward zero by the step made, and nudged_ moves away from zero by it.
      const std::int32_t step = nudge == step_bits::kZDown ? 1 : -1;
      nudged_ += step;
      nudgeRequest_ -= step;
    }
    if (CheckSignals()) {
      // With stopOnSignal false, HOME and overload are ignored for this line; only ESC is kept.
      if (stopOnSignal) res.completed = false;
      // The operator's ESC is not lost where the move cannot stop.
      else if (machineState_ == MachineState::Escape)
        escapeHeld_ = true;
    }
  }
  return res;
}

bool ControlProtocol::StepWholeLine(std::int32_t n, double slope, const RampRecord& ramp,
                                    std::uint8_t mainByte, std::uint8_t extraByte,
                                    StepLineResult& res) {
  LinePacing pacing;
  // res is written only once the port took the move, so a refusal leaves it as it came for the
  // step loop.
  if (n <= 0 || escapeHeld_ || !port_.WholeMovePacing(pacing)) return false;
  const LineTiming timing = TimeLine(n, slope, ramp, port_.clock().Now(), pacing);
  WholeMove move;
  move.mainByte = mainByte;
  move.bothByte = static_cast<std::uint8_t>(mainByte | extraByte);
  move.steps = n;
  move.bothSteps = timing.bothSteps;
  move.lastAt = timing.lastStep;
  move.lastBothAt = timing.lastBoth;
  move.signalMask = signalMask_;
  if (!port_.SendWholeMove(move)) return false;
  res.done = n;
  res.minorDone = timing.bothSteps;
  if (mainByte & step_bits::kZStep) {
    zStepped_ = true;
    lastZStep_ = timing.lastStep;
  }
  // No signal is evaluated for a whole move, so the state shows no stop request.
  machineState_ = MachineState::None;
  return true;
}

void ControlProtocol::MoveXY(std::int32_t& dx, std::int32_t& dy, std::int32_t feed,
                             bool stopOnSignal, bool& ok) {
  if (!ok) return;
  if (dx == 0 && dy == 0) {
    ok = true;
    return;
  }
  // A ramp record is reused while the feed matches; SetRampSettings zeroes its feed to force a
  // rebuild.
  if (feed != xyRamp_.feed) xyRamp_ = ComputeRamp(feed, timingOffset_, xySettings_);

  const std::int32_t ax = std::abs(dx);
  const std::int32_t ay = std::abs(dy);
  // The longer axis is the main one and ties go to X, so the slope stays 0..1. Example: dx -30, dy
  // 10 gives X main, slope 1/3, 30 main and 10 minor steps.
  bool xMain = true;
  double slope = 0.0;
  if (ax == 0) {
    xMain = false;
  } else if (ay == 0) {
    xMain = true;
  } else if (ay > ax) {
    xMain = false;
    slope = static_cast<double>(ax) / ay;
  } else {
    slope = static_cast<double>(ay) / ax;
  }
  const XYStepBytes bytes = MakeXYStepBytes(dx, dy, xMain);
  const std::int32_t mainCount = xMain ? ax : ay;
  const std::int32_t minorCount = xMain ? ay : ax;
  const StepLineResult res =
      StepLine(mainCount, slope, xyRamp_, bytes.main, bytes.extra, true, stopOnSignal);

  // Continuing the example: a stop after 12 main and 4 minor steps leaves dx = -(30-12) = -18 and
  // dy = 10-4 = 6.
  const std::int32_t xSign = dx >= 0 ? 1 : -1;
  const std::int32_t ySign = dy >= 0 ? 1 : -1;
  const std::int32_t mainRest = mainCount - res.done;
  const std::int32_t minorRest = minorCount - res.minorDone;
  dx = (xMain ? mainRest : minorRest) * xSign;
  dy = (xMain ? minorRest : mainRest) * ySign;
  ok = res.completed;
}

void ControlProtocol::MoveZ(std::int32_t& dz, std::int32_t feed, bool stopOnSignal, bool& ok) {
  if (!ok || dz == 0) return;
  if (feed != zRamp_.feed) zRamp_ = ComputeRamp(feed, timingOffset_, zSettings_);
  // Positive dz is down. Both bytes are the same, and slope 0 means no step counts as diagonal.
  const std::uint8_t byte = dz > 0 ? step_bits::kZDown : step_bits::kZUpStep;
  const std::int32_t count = std::abs(dz);
  const StepLineResult res = StepLine(count, 0.0, zRamp_, byte, byte, false, stopOnSignal);
  dz = (count - res.done) * (dz > 0 ? 1 : -1);
  ok = res.completed;
}

void ControlProtocol::CalibrateStepTiming() {
  const RampSettings savedXY = xySettings_;
  const RampSettings savedZ = zSettings_;

  // The calibration ramp settings, with the timing offset at 0 so that neither the record nor the
  // period holds an earlier correction.
  zSettings_ = RampSettings{1, kCalibrationFeed};
  timingOffset_ = 0;
  zRamp_ = ComputeRamp(kCalibrationFeed, timingOffset_, zSettings_);
  const std::int32_t period = StepPeriod(kCalibrationFeed, 0);

  // Many measurements of a part of the move each; their median is the
  // overhead, so that the steps the system interrupted cannot spoil it.
  std::array<double, kCalibrationRounds> perStep{};
  for (double& measured : perStep) {
    port_.StartStopwatch();
    // -500/500 = -1, so each round is one step up and the stopwatch reads one step.
    std::int32_t dz = -kCalibrationSteps / kCalibrationRounds;
    bool ok = true;
    // stopOnSignal is false, so an ESC here is held for the next move rather than ending the
    // calibration.
    MoveZ(dz, kCalibrationFeed, false, ok);
    measured = static_cast<double>(port_.ReadStopwatch()) * kCalibrationRounds / kCalibrationSteps;
  }
  // The partial sort puts the median at index 250 without sorting all 500.
  std::nth_element(perStep.begin(), perStep.begin() + kCalibrationRounds / 2, perStep.end());
  // The overhead is what a measured step takes beyond the nominal period at 1500 mm/min; a median
  // below that period gives offset 0.
  const std::int32_t offset = Nearest(perStep[kCalibrationRounds / 2] - period);
  timingOffset_ = offset < 0 ? 0 : offset;

  // Restores the settings and, by zeroing both records' feeds, makes the XY and Z ramps rebuild
  // with the new offset at their next move.
  SetRampSettings(savedXY, savedZ);
}

void ControlProtocol::SetRampSettings(const RampSettings& xy, const RampSettings& z) {
  xySettings_ = xy;
  zSettings_ = z;
  // Feed 0 marks the record stale: the next MoveXY or MoveZ with another feed recomputes it.
  xyRamp_.feed = 0;
  zRamp_.feed = 0;
}

bool ControlProtocol::SetSpindle(std::int32_t speed, std::uint16_t wait) {
  // Any spindle change ends a tool contact.
  toolContact_ = false;

  if (speed == 0 && spindleSpeed_ != 0) {
    bool sent =
        SendRegister(auxImage_, static_cast<std::uint8_t>((auxImage_ | aux_bits::kRunDown) & 0xD7));
    port_.DelayMs(wait);
    const bool off =
        SendRegister(spindleImage_, static_cast<std::uint8_t>(spindleImage_ & ~spindle_bits::kOn));
    port_.DelayMs(10);
    // The new SendRegister stands first in the &&, so it is sent even when an earlier write
    // failed; the result is false if any of the three failed.
    sent = SendRegister(auxImage_, static_cast<std::uint8_t>(auxImage_ & ~aux_bits::kRunDown)) &&
           sent && off;
    port_.DelayMs(10);
    // A spindle whose off byte did not go out may still turn: the next stop
    // sends it again.
    if (off) spindleSpeed_ = 0;
    return sent;
  }
  // Also true for 0 when the spindle already stands.
  if (speed == spindleSpeed_) return true;

  if (spindleSpeed_ == 0) {
    if (!SendRegister(auxImage_, static_cast<std::uint8_t>(auxImage_ | aux_bits::kRunning)))
      return false;
    // Counted from the minimum speed, so the passes below measure the change from there.
    spindleSpeed_ = kMinSpindle;
    port_.DelayMs(100);
    if (!SendRegister(spindleImage_, static_cast<std::uint8_t>(spindleImage_ | spindle_bits::kOn)))
      return false;
    const std::uint16_t runUp =
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(wait * 3) / 10);
    for (int pass = 0; pass < 11; ++pass) {
      port_.DelayMs(runUp);
      if (CheckSignals()) return false;
    }
  }

  std::int32_t s = speed;
  ClampInt(s, kMinSpindle, kSpindleMax);
  // Example: a speed 5000 above kMinSpindle gives level 5000/2000 = 2; a change of 10000 from the
  // current speed gives 5 passes.
  const std::int32_t level = (s - kMinSpindle) / kSpindleLevelStep;
  const std::int32_t passes = std::abs(s - spindleSpeed_) / kSpindleLevelStep;

  // The image keeps the speed bits clear; they go out with the byte only.
  if (!SendRegister(spindleImage_, static_cast<std::uint8_t>(spindleImage_ | spindle_bits::kOn),
                    static_cast<std::uint8_t>(level)))
    return false;
  spindleSpeed_ = s;

  // The loop runs passes + 1 times: 5 passes with wait 500 take 6 × 100 = 600 ms.
  for (std::int32_t i = 0; i <= passes; ++i) {
    port_.DelayMs(static_cast<std::uint16_t>(wait / 5));
    if (CheckSignals()) return false;
  }
  return true;
}

bool ControlProtocol::SetCollet(bool open) {
  const std::uint8_t value =
      open ? static_cast<std::uint8_t>(spindleImage_ | spindle_bits::kColletOpen)
           : static_cast<std::uint8_t>(spindleImage_ & ~spindle_bits::kColletOpen);
  const bool sent = SendRegister(spindleImage_, value);
  // The wait follows even a failed send.
  port_.DelayMs(500);
  return sent;
}

bool ControlProtocol::SetMotionEnable(bool on) {
  // Set before sending, so a failed enable is sent again by the next line through
  // ConfirmMotionEnable.
  motionWanted_ = on;
  bool sent = true;
  if (on) {
    sent = SendRegister(auxImage_, static_cast<std::uint8_t>(auxImage_ | aux_bits::kMotionEnable));
    port_.DelayMs(10);
  } else {
    // Waits 100 ms before cutting the enable, and 10 ms after each write.
    port_.DelayMs(100);
    sent = SendRegister(auxImage_, static_cast<std::uint8_t>(auxImage_ & ~aux_bits::kMotionEnable));
    port_.DelayMs(10);
  }
  return sent;
}

void ControlProtocol::SetSignalMask(bool withHome) {
  signalMask_ = withHome ? signal_mask::kHomeAndOverload : signal_mask::kOverload;
  // Clears what was latched under the old mask.
  port_.ClearLatchedStatus();
}

}  // namespace kant
