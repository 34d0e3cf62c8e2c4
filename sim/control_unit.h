// The simulated control unit and the machine behind it: the link answer on
// DTR and carrier detect, the step bytes with hard stops, the spindle and
// auxiliary registers, the magazine with the tool sensor, injected faults and
// a record of everything that happened. It is the oracle of the machine tests
// and the machine of the demo.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/hw/clock.h"
#include "platform/hw/serial_line.h"
#include "platform/os/keys.h"
#include "sim/sim_settings.h"

namespace kant {

struct SimByte {
  Ticks time = 0;
  std::uint8_t byte = 0;
};

// A hole: the tool went below the work surface and came back up without
// moving in X or Y.
struct SimHole {
  std::int32_t x = 0, y = 0;
  std::int32_t depth = 0;  // deepest tip below the surface, steps
  int tool = kSimNoTool;
  std::int32_t speed = 0;  // spindle speed, 1/min
  Ticks time = 0;
};

// A stretch milled below the work surface: a straight line in X and Y at one
// depth. A stretch still open (the tool still down) is not yet listed. The
// chords of an arc are stretches of their own: a stretch ends where the path
// bends away from a line through its start by more than two steps (plus the
// play of the drives), a few steps past the corner.
struct SimStretch {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::int32_t depth = 0;  // tip below the surface, steps
  int tool = kSimNoTool;
  std::int32_t speed = 0;
  std::int32_t steps = 0;
};

struct SimError {
  enum class Kind {
    kPlungeSpindleStopped,  // the tool went below the surface with the spindle off
    kToolDroppedOutside,    // the collet opened with the spindle on away from any place
    kTwoToolsInPlace,       // the collet put a tool into an occupied place
    kMotorStalled,          // steps too fast after a standstill: the motor lost them
  };
  Kind kind;
  Ticks time = 0;
  SimAxes at;
  int tool = kSimNoTool;
};
std::string ToText(SimError::Kind kind);

// A tool change by the operator's hands: the collet opened away from the
// magazine (the tool taken out) and closed there again (another put in).
struct SimHand {
  Ticks time = 0;  // when the collet closed on the new tool
  SimAxes at;
};

// Register bits as the control unit takes them.
namespace simbits {
inline constexpr std::uint8_t kSpindleOn = 0x10;
inline constexpr std::uint8_t kColletOpen = 0x20;
inline constexpr std::uint8_t kLevelMask = 0x0F;
inline constexpr std::uint8_t kRunDown = 0x02;
inline constexpr std::uint8_t kSpindleRunning = 0x28;
inline constexpr std::uint8_t kMotionEnable = 0x10;
}  // namespace simbits

// The keys pressed at the simulated keyboard: keys injected at a byte first,
// then those of an optional inner source (the real keyboard of the demo).
class SimKeys : public KeySource {
 public:
  explicit SimKeys(KeySource* inner = nullptr) : inner_(inner) {}
  KeyCode ReadKey() override;
  void Press(KeyCode key) { queue_.push_back(key); }
  void SetInner(KeySource* inner) { inner_ = inner; }

 private:
  std::deque<KeyCode> queue_;
  KeySource* inner_;
};

class ControlUnit {
 public:
  explicit ControlUnit(SimSettings settings = {});

  // The line's side of the unit.
  void SetDtr(bool on);
  void SetRts(bool on) { rts_ = on; }
  std::uint8_t Status(Ticks now);  // modem::kRing, modem::kCarrier
  // One byte arriving at time now. False when the line is dead or drops this
  // byte: the byte never arrives.
  bool Receive(std::uint8_t byte, Ticks now);

  // A straight move's bytes all at once (see SerialLine::SendWholeMove), for
  // a machine nobody watches: the axes, the drives' play, the motors' last
  // steps and the byte count end as the bytes one by one would leave them,
  // and a Z move's hole is recorded at its end (with the end's time). False,
  // with nothing changed, where the bytes must come one by one: the motion
  // enable off, a stalled motor, an axis running into its stop, a signal of
  // the move's mask that might rise on the way (HOME, the tool sensor, an
  // overload), the link answer, a fault or key due at a particular byte or
  // moment, a byte record kept, or a tool below the surface moving in X or Y
  // (its stretches are recorded step by step).
  bool TakeWholeMove(const WholeMove& move);

  // Takes the magazine, travel and work surface of a configuration (see
  // ApplyConfig in sim/sim_settings.h); the axes stay where they are.
  void ApplyConfig(const ConfigValues& config);

  // A line to this unit, timed on clock.
  std::unique_ptr<SerialLine> MakeLine(Clock& clock);
  SimKeys& Keys() { return keys_; }

  // Faults injected during a test.
  void TriggerOverload() { overloadPending_ = true; }
  void BreakTool(int tool);
  void KillLine() { dead_ = true; }
  // The n-th byte from now (1: the next one) fails, and so do the next
  // times - 1 attempts after it; then the line goes on.
  void DropByte(std::uint64_t n, std::uint64_t times = 1) {
    settings_.dropAtByte = count_ + n;
    settings_.dropCount = times;
  }
  // The line carries bytes again (a cable plugged in again after a fault).
  void ReviveLine() {
    dead_ = false;
    settings_.deadAtByte.reset();
  }

  // The operator's hands: when the collet next closes away from the
  // magazine, they have put in the tool that lay at magazine place `place`
  // (which is empty from then on), wherever the collet was opened, instead
  // of a new tool of the nominal length.
  void HandTakesFromPlace(int place) { handFrom_ = place; }

  // What the machine is doing.
  const SimAxes& Position() const { return pos_; }
  bool Dtr() const { return dtr_; }
  bool Linked() const { return linkStage_ == 2; }
  std::uint8_t SpindleRegister() const { return spindle_; }
  std::uint8_t AuxRegister() const { return aux_; }
  bool SpindleOn() const { return (spindle_ & simbits::kSpindleOn) != 0; }
  bool ColletOpen() const { return (spindle_ & simbits::kColletOpen) != 0; }
  bool MotionEnable() const { return (aux_ & simbits::kMotionEnable) != 0; }
  std::int32_t SpindleSpeed() const;
  // The tool in the collet: a place number, kSimHandTool or kSimNoTool.
  int ColletTool() const { return colletTool_; }
  int PlaceTool(int place) const { return placeTool_.at(place); }
  bool AtHome() const { return pos_.x == 0 && pos_.y == 0; }
  bool SensorContact() const;
  const SimAxes& LostSteps() const { return lost_; }
  const SimSettings& Settings() const { return settings_; }

  // The record.
  const std::vector<SimByte>& Bytes() const { return bytes_; }
  const std::vector<SimHole>& Holes() const { return holes_; }
  const std::vector<SimStretch>& Stretches() const { return stretches_; }
  const std::vector<SimError>& Errors() const { return errors_; }
  const std::vector<SimHand>& Hands() const { return hands_; }
  // Bytes the unit has received (also those not kept, see recordBytes).
  std::uint64_t ReceivedBytes() const { return received_; }
  // The bytes alone, for comparing streams.
  std::vector<std::uint8_t> ByteValues() const;
  // The record as text, one line per hole, stretch, change by hand ("hand")
  // and error, after a summary of bytes, position, lost steps and the tool in
  // the collet, the spindle's speed (0 when off) and motion enable: for
  // manual trials with the demo. A tool put in by hand is tool -1 there.
  std::string Report() const;
  // Writes Report() to a file; false when it cannot be written, with the
  // system's error number in error.
  bool WriteReport(const std::string& path, int& error) const;

 private:
  void Step(std::uint8_t byte, Ticks now);
  // A motor's timing: whether it stood still before its last step, and
  // whether it stalled.
  struct Motor {
    bool stepped = false;
    Ticks last = 0;
    bool fromRest = false;  // the last step started it from a standstill
    bool stalled = false;
  };
  // Whether a step at now reaches the carriage; false when the motor stalls
  // (counted in lost, recorded once per stall).
  bool Follows(Motor& motor, std::int32_t startFeed, Ticks now, std::int32_t& lost);
  // The play of an X or Y drive: the direction it last turned and the steps
  // still to be taken up before the carriage follows.
  struct Play {
    int direction = -1;
    std::int32_t slack = 0;
  };
  bool StepAxis(std::int32_t& value, int direction, std::int32_t limit, std::int32_t& lost);
  bool StepDrive(std::int32_t& value, int direction, std::int32_t limit, std::int32_t& lost,
                 Play& play, std::int32_t backlash);
  void SetSpindleRegister(std::uint8_t value, Ticks now);
  void ReleaseTool(Ticks now);
  void GripTool(Ticks now);
  int PlaceHere() const;  // the magazine place at X, Y and depth, or -1
  std::int32_t TipBelowSurface() const;
  void AfterZ(Ticks now);
  void AfterXY(int dx, int dy);
  void CloseStretch();
  void Record(SimError::Kind kind, Ticks now, int tool);

  SimSettings settings_;
  SimKeys keys_;
  SimAxes pos_;
  SimAxes lost_;
  Play playX_, playY_;
  Motor motorX_, motorY_, motorZ_;
  bool dtr_ = false, rts_ = false;
  int linkStage_ = 0;  // 0 waiting for 00h, 1 for 10h, 2 linked
  std::uint8_t spindle_ = 0x80, aux_ = 0xC0;
  bool overloadPending_ = false, overloadActive_ = false, overloadTimeFired_ = false;
  bool dead_ = false;
  int colletTool_ = kSimNoTool;
  // The collet was opened away from the magazine: closing it away from the
  // magazine again is a tool change by hand.
  bool openedAway_ = false;
  // The place whose tool the hands put in next; -1: a new tool.
  int handFrom_ = -1;
  std::array<int, kSimPlaces> placeTool_{};
  // Tool lengths; the last entry is the tool put in by hand (kSimHandTool).
  std::array<std::int32_t, kSimPlaces + 1> toolLength_{};
  std::uint64_t count_ = 0;     // bytes sent to the unit, also over a dead line
  std::uint64_t received_ = 0;  // bytes that arrived

  // Cutting: a plunge below the surface, and the stretch being milled.
  bool below_ = false;
  bool movedBelow_ = false;
  SimHole plunge_;
  bool stretchOpen_ = false;
  SimStretch stretch_;
  // The kinds of step of the open stretch (see FitsLine).
  int stretchAxialDx_ = 0, stretchAxialDy_ = 0, stretchDiagDx_ = 0, stretchDiagDy_ = 0;
  // The directions from the open stretch's start (radians, relative to
  // reference) along which a line passes near every point of it so far; a
  // point outside them bends the path (see StaysInCone).
  struct DirectionCone {
    bool set = false;
    double reference = 0.0, lo = 0.0, hi = 0.0;
  };
  DirectionCone cone_;

  std::vector<SimByte> bytes_;
  std::vector<SimHole> holes_;
  std::vector<SimStretch> stretches_;
  std::vector<SimError> errors_;
  std::vector<SimHand> hands_;
};

}  // namespace kant
