// The serial line to the simulated control unit, in-process. A byte takes ten
// bit times at the line's baud rate (and the unit's byteDelay more on a slow
// line); Send waits on the clock until the previous byte has left, as the
// UART's holding register makes a program do.
#pragma once

#include <memory>

#include "platform/hw/clock.h"
#include "platform/hw/serial_line.h"
#include "sim/sim_settings.h"

namespace kant {

class ControlUnit;

class SimLine : public SerialLine {
 public:
  // wholeMoves: the line takes whole moves where the unit can (for a unit
  // that nobody watches, see SerialLine::SendWholeMove).
  SimLine(ControlUnit& unit, Clock& clock, bool wholeMoves = false)
      : unit_(unit), clock_(clock), wholeMoves_(wholeMoves) {}

  bool Open(int baud) override;
  void Close() override;
  bool SetDtr(bool on) override;
  bool SetRts(bool on) override;
  bool ReadStatus(std::uint8_t& status) override;
  bool Send(std::uint8_t byte, std::uint8_t& latched) override;

  bool WholeMovePacing(LinePacing& pacing) override;
  bool SendWholeMove(const WholeMove& move) override;

  // Ticks one byte occupies the line at the open baud rate, with the slow
  // line's delay.
  Ticks ByteTicks() const { return byteTicks_; }

 private:
  ControlUnit& unit_;
  Clock& clock_;
  bool wholeMoves_;
  bool open_ = false;
  Ticks byteTicks_ = 0;
  Ticks freeAt_ = 0;  // when the last byte has left
};

// A line to a simulated control unit of its own, made from settings, which
// lives as long as the line: a machine that nobody watches, such as the one
// the run-time estimate runs a job on.
std::unique_ptr<SerialLine> MakeOwnUnitLine(SimSettings settings, Clock& clock);

}  // namespace kant
