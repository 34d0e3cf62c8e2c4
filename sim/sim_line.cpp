/*
 * SimLine carries the SerialLine calls to a ControlUnit it refers to and times each byte on the
 * clock. Open works out how many ticks a byte holds the line; Send waits until the previous byte
 * has left, reads the unit's status at that moment, hands the byte over and marks the line busy
 * for one byte time. SendWholeMove lets the unit take a whole straight move at once and then
 * advances the clock to the move's last byte. OwnUnitLine owns both a unit and a SimLine with
 * whole moves on. Every call except Close fails until Open has succeeded.
 */
#include "sim/sim_line.h"

#include <utility>

#include "sim/control_unit.h"

namespace kant {

bool SimLine::Open(int baud) {
  // Only these two rates open the line; any other rate leaves it closed and byteTicks_ as it was.
  if (baud != 19200 && baud != 38400) return false;
  // Start bit, eight data bits, stop bit; a slow line holds each byte longer.
  byteTicks_ = (10 * kTicksPerSecond + static_cast<Ticks>(baud) / 2) / static_cast<Ticks>(baud) +
               unit_.Settings().byteDelay;
  // The first Send after opening waits for no earlier byte.
  freeAt_ = 0;
  open_ = true;
  // A freshly opened line starts with DTR and RTS low at the unit, as Close leaves them.
  unit_.SetDtr(false);
  unit_.SetRts(false);
  return true;
}

void SimLine::Close() {
  // Closing a line that is already closed leaves the unit's DTR and RTS alone.
  if (!open_) return;
  unit_.SetDtr(false);
  unit_.SetRts(false);
  open_ = false;
}

bool SimLine::SetDtr(bool on) {
  if (!open_) return false;
  unit_.SetDtr(on);
  return true;
}

bool SimLine::SetRts(bool on) {
  if (!open_) return false;
  unit_.SetRts(on);
  return true;
}

bool SimLine::ReadStatus(std::uint8_t& status) {
  status = 0;
  if (!open_) return false;
  status = unit_.Status(clock_.Now());
  return true;
}

bool SimLine::Send(std::uint8_t byte, std::uint8_t& latched) {
  if (!open_) return false;
  clock_.WaitUntil(freeAt_);
  const Ticks now = clock_.Now();
  // The status is latched before the unit takes the byte, so it shows the state before this byte
  // and not one the byte itself brings about.
  latched = unit_.Status(now);
  // A byte that is dropped, or sent over a dead line, leaves freeAt_ unchanged, so a retry does
  // not wait another byte time.
  if (!unit_.Receive(byte, now)) return false;
  // The busy time counts from the moment of sending, so a sender that comes late does not win back
  // the gap.
  freeAt_ = now + byteTicks_;
  return true;
}

bool SimLine::WholeMovePacing(LinePacing& pacing) {
  if (!wholeMoves_ || !open_) return false;
  pacing = LinePacing{freeAt_, byteTicks_};
  return true;
}

bool SimLine::SendWholeMove(const WholeMove& move) {
  // The unit is asked only when whole moves are on and the line is open. If it refuses, neither
  // the clock nor freeAt_ moves, and the caller has to send the bytes one by one.
  if (!wholeMoves_ || !open_ || !unit_.TakeWholeMove(move)) return false;
  // The line ends as if Send had sent the last byte at move.lastAt: the clock stands there and the
  // line stays busy for one more byte time.
  clock_.WaitUntil(move.lastAt);
  freeAt_ = move.lastAt + byteTicks_;
  return true;
}

namespace {

// Nobody watches this unit: it takes whole moves where it can.
class OwnUnitLine : public SerialLine {
 public:
  // unit_ is declared before line_, so it is built first and is still alive when line_ takes its
  // reference.
  OwnUnitLine(SimSettings settings, Clock& clock)
      : unit_(std::move(settings)), line_(unit_, clock, true) {}
  bool Open(int baud) override { return line_.Open(baud); }
  void Close() override { line_.Close(); }
  bool SetDtr(bool on) override { return line_.SetDtr(on); }
  bool SetRts(bool on) override { return line_.SetRts(on); }
  bool ReadStatus(std::uint8_t& status) override { return line_.ReadStatus(status); }
  bool Send(std::uint8_t byte, std::uint8_t& latched) override { return line_.Send(byte, latched); }
  bool WholeMovePacing(LinePacing& pacing) override { return line_.WholeMovePacing(pacing); }
  bool SendWholeMove(const WholeMove& move) override { return line_.SendWholeMove(move); }

 private:
  ControlUnit unit_;
  SimLine line_;
};

}  // namespace

std::unique_ptr<SerialLine> MakeOwnUnitLine(SimSettings settings, Clock& clock) {
  return std::make_unique<OwnUnitLine>(std::move(settings), clock);
}

}  // namespace kant
