// Time in ticks of the PC's system timer (1 193 182 Hz). The real clock waits
// on the monotonic clock; the virtual clock advances without waiting, for
// tests and time estimates.
#pragma once

#include <cstdint>

namespace kant {

using Ticks = std::uint64_t;
inline constexpr Ticks kTicksPerSecond = 1193182;

class Clock {
 public:
  virtual ~Clock() = default;
  // Ticks since an arbitrary start; never goes back.
  virtual Ticks Now() = 0;
  // Returns once Now() >= tick (at once when it already is).
  virtual void WaitUntil(Ticks tick) = 0;

  void Wait(Ticks ticks) { WaitUntil(Now() + ticks); }
};

}  // namespace kant
