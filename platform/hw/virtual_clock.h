// A clock that advances only when someone waits on it: exact and instant, for
// tests and for estimating how long a job takes.
#pragma once

#include "platform/hw/clock.h"

namespace kant {

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(Ticks start = 0) : now_(start) {}
  Ticks Now() override { return now_; }
  void WaitUntil(Ticks tick) override {
    if (tick > now_) now_ = tick;
  }
  void Advance(Ticks ticks) { now_ += ticks; }

 private:
  Ticks now_;
};

}  // namespace kant
