#include "sim/sim_line.h"

#include "sim/control_unit.h"

namespace kant {

bool SimLine::Open(int baud) {
  if (baud != 19200 && baud != 38400) return false;
  // Start bit, eight data bits, stop bit.
  byteTicks_ = (10 * kTicksPerSecond + static_cast<Ticks>(baud) / 2) / static_cast<Ticks>(baud);
  freeAt_ = 0;
  open_ = true;
  unit_.SetDtr(false);
  unit_.SetRts(false);
  return true;
}

void SimLine::Close() {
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
  latched = unit_.Status(now);
  if (!unit_.Receive(byte, now)) return false;
  freeAt_ = now + byteTicks_;
  return true;
}

}  // namespace kant
