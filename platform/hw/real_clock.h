// The clock of the running program: ticks of the monotonic clock. Waits are
// exact to a few ticks; a long wait sleeps through its first part and spins
// only the last stretch, so slow feeds and spindle delays do not burn a core.
#pragma once

#include "platform/hw/clock.h"

namespace kant {

class RealClock : public Clock {
 public:
  RealClock();
  Ticks Now() override;
  void WaitUntil(Ticks tick) override;

 private:
  long long startNs_;
};

}  // namespace kant
