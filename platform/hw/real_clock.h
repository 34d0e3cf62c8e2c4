// The clock of the running program: ticks of the monotonic clock. Waits are
// exact to a few ticks: a wait sleeps until a short guard before its moment
// and spins only the guard, which follows the wake-up lateness measured as
// the program runs. So the step waits leave the processor to other work
// between steps, and slow feeds and spindle delays use almost none.
#pragma once

#include "platform/hw/clock.h"
#include "platform/hw/wake_guard.h"

namespace kant {

class RealClock : public Clock {
 public:
  RealClock();
  Ticks Now() override;
  void WaitUntil(Ticks tick) override;
  // How long before its moment a wait starts to spin now, in ns.
  long long GuardNs() const { return guard_.Ns(); }

 private:
  long long startNs_;
  WakeGuard guard_;
};

}  // namespace kant
