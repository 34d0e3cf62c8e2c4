// The protocol to the control unit: status evaluation with the ESC, PgUp and
// PgDn keys, timed step lines with their acceleration ramp, the two motion
// primitives and the spindle, collet and motion-enable registers. The control
// unit cannot be read back, so this object keeps the register images.
#pragma once

#include <cstdint>

#include "machine/serial_driver.h"
#include "machine/step_bytes.h"
#include "machine/step_ramp.h"
#include "settings/machine_limits.h"

namespace kant {

// The cause of the last stop request (the machine state). The interruption
// dialog names a cause it does not know by this number, so the values stay.
enum class MachineState : std::uint8_t {
  None = 0,       // no stop requested
  Home = 1,       // the HOME signal came while a move watched for it
  Overload = 2,   // the spindle reported an overload
  LineFault = 3,  // a byte could not be sent ("Allgemeiner Fehler")
  Escape = 4,     // the operator pressed ESC
};

// Which status lines stop a move.
namespace signal_mask {
inline constexpr std::uint8_t kNone = 0x00;
inline constexpr std::uint8_t kHomeAndOverload = 0xC0;
inline constexpr std::uint8_t kOverload = 0x80;
}  // namespace signal_mask

inline constexpr std::int32_t kSpindleMax = 60000;  // 1/min
inline constexpr std::int32_t kSpindleLevelStep = 2000;

// The Z steps one PgDn (down) or PgUp (up) asks of the Z nudge: 0.1 mm.
inline constexpr std::int32_t kNudgeStepsPerKey = 4;

// How far the Z nudge may move Z from where it stands when an XY move
// begins, in steps up and down. The motion layer knows the Z position and
// the stroke; the protocol only counts.
struct NudgeRoom {
  std::int32_t up = 0;
  std::int32_t down = 0;
};

// The outcome of one timed line.
struct StepLineResult {
  std::int32_t done = 0;       // main-axis steps made
  std::int32_t minorDone = 0;  // minor-axis steps made
  bool completed = true;       // false when a stop request ended it early
};

class ControlProtocol {
 public:
  explicit ControlProtocol(MachinePort& port) : port_(port) {}

  // Evaluates the keyboard and the latched status lines and sets the machine
  // state; true when a stop is requested. An ESC held back from a move that
  // could not stop counts as pressed now.
  bool CheckSignals();
  // Forgets an ESC held back from a move that could not stop (the machine's
  // work has ended; the key must not stop the next one).
  void DropHeldEscape() { escapeHeld_ = false; }

  // Relative moves. Nothing happens when ok is false on entry. On return the
  // distances hold the unexecuted rest and ok is false when the move stopped.
  // A zero XY move sets ok true; a zero Z move leaves ok alone.
  void MoveXY(std::int32_t& dx, std::int32_t& dy, std::int32_t feed, bool stopOnSignal, bool& ok);
  void MoveZ(std::int32_t& dz, std::int32_t feed, bool stopOnSignal, bool& ok);

  // Steps one line of n main-axis steps, the minor axis following at slope
  // (0 to 1). The byte of a step on both axes is main | extra. XY lines carry
  // the Z nudge. A send that fails ends the line with the line-fault state,
  // whatever stopOnSignal says: nothing moves on a dead line.
  //
  // The Z nudge: every PgDn or PgUp that CheckSignals reads (during any
  // move or wait) asks for kNudgeStepsPerKey Z steps. The XY lines make
  // them, one Z step ORed into a step byte, and only into a byte that goes
  // out at least one period of the Z start feed after the last Z step: the
  // Z motor starts from rest at every nudge step and must not be stepped
  // faster than its start feed. Steps beyond the room the motion layer gave
  // are not made, and the rest of the request is dropped; steps that a line
  // was too short for wait for the next XY line. Z lines carry no nudge.
  StepLineResult StepLine(std::int32_t n, double slope, const RampRecord& ramp,
                          std::uint8_t mainByte, std::uint8_t extraByte, bool xyLine,
                          bool stopOnSignal);

  // Measures the per-step overhead with 500 steps up at 1500 mm/min: the
  // median of the 500 steps measured one by one.
  void CalibrateStepTiming();

  // Starts, changes or stops the spindle (speed 1/min, wait ms); false when a
  // stop request came during the run-up or a byte could not be sent.
  bool SetSpindle(std::int32_t speed, std::uint16_t wait);
  // Opens or closes the collet; false (line-fault state) when its byte did
  // not go out: the collet is then as it was.
  bool SetCollet(bool open);
  // Switches the motion enable; false (line-fault state) when its byte did
  // not go out. While motion is wanted on but not confirmed, every line
  // first sends the enable again and steps only once it went out: steps
  // into a control unit that ignores them would be counted as made.
  bool SetMotionEnable(bool on);
  void SetSignalMask(bool withHome);
  void SetOverloadIsError(bool isError) { overloadIsError_ = isError; }
  // Forgets a contact, so that a tool check that is made again counts only
  // the contact of its own probe.
  void ClearToolContact() { toolContact_ = false; }

  // The room of the Z nudge for the XY moves that follow, from where Z
  // stands now. The room is 0 until it is set: nothing is nudged then.
  void SetNudgeRoom(const NudgeRoom& room);
  // The Z steps the nudge made since the room was set (positive down); the
  // room is 0 again afterwards, so the caller sets it before every move.
  std::int32_t TakeNudged();

  // The ramp settings of the two groups; the next move of each recomputes its record.
  void SetRampSettings(const RampSettings& xy, const RampSettings& z);

  MachineState machineState() const { return machineState_; }
  void setMachineState(MachineState state) { machineState_ = state; }
  bool toolContact() const { return toolContact_; }
  // The Z steps asked by PgDn (positive) and PgUp (negative), not yet made.
  std::int32_t nudgeRequest() const { return nudgeRequest_; }
  std::uint8_t signalMask() const { return signalMask_; }
  bool overloadIsError() const { return overloadIsError_; }
  std::int32_t timingOffset() const { return timingOffset_; }
  std::int32_t spindleSpeed() const { return spindleSpeed_; }
  std::uint8_t spindleImage() const { return spindleImage_; }
  // The collet as the machine has it: open when the last spindle register
  // that went out opened it.
  bool colletOpen() const { return (spindleImage_ & spindle_bits::kColletOpen) != 0; }
  std::uint8_t auxImage() const { return auxImage_; }
  const RampRecord& xyRamp() const { return xyRamp_; }
  const RampRecord& zRamp() const { return zRamp_; }
  MachinePort& port() { return port_; }

 private:
  // Sends one byte; a failed send sets the line-fault state.
  bool Send(std::uint8_t b);
  // Sends value | extra to a register, a few times if the line refuses it:
  // the byte sets the whole register, so a repeat does no harm. image takes
  // value only once the byte went out; false (line-fault state) otherwise.
  bool SendRegister(std::uint8_t& image, std::uint8_t value, std::uint8_t extra = 0);
  // Sends the motion enable that is wanted but not confirmed; false when it
  // still did not go out.
  bool ConfirmMotionEnable();
  // The Z step byte (50h or 30h) that the XY byte about to go out carries
  // for the nudge, or 0.
  std::uint8_t NudgeStep();
  // Steps the whole line at once where the port lets moves go out whole and
  // nothing could stop or change it (no nudge asked, no ESC held): its
  // times are computed, not waited for. False when it must go step by step.
  bool StepWholeLine(std::int32_t n, double slope, const RampRecord& ramp, std::uint8_t mainByte,
                     std::uint8_t extraByte, StepLineResult& res);

  MachinePort& port_;
  std::uint8_t spindleImage_ = 0x80;
  std::uint8_t auxImage_ = 0xC0;
  bool motionWanted_ = false;  // the last SetMotionEnable asked for motion
  std::uint8_t signalMask_ = signal_mask::kNone;
  bool overloadIsError_ = true;
  MachineState machineState_ = MachineState::None;
  bool toolContact_ = false;
  std::int32_t nudgeRequest_ = 0;  // steps asked, positive down
  NudgeRoom nudgeRoom_{};          // room left when it was set
  std::int32_t nudged_ = 0;        // steps made since, positive down
  bool zStepped_ = false;          // a Z step went out, at lastZStep_
  Ticks lastZStep_ = 0;
  // ESC came during a move that may not stop (a retract, a lift): it stops
  // the next move that may.
  bool escapeHeld_ = false;
  std::int32_t timingOffset_ = 0;
  RampSettings xySettings_{};
  RampSettings zSettings_{};
  RampRecord xyRamp_{};
  RampRecord zRamp_{};
  std::int32_t spindleSpeed_ = 0;
};

}  // namespace kant
