#include "platform/hw/real_clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>

#include "platform/hw/monotonic.h"

namespace kant {
namespace {

// Shorter waits only spin: a sleep this short would end late more often than not.
constexpr long long kShortestSleepNs = 100000LL;

}  // namespace

RealClock::RealClock() : startNs_(MonotonicNs()) {
  // Ordinary threads may be woken up to 50 us late so that the kernel can
  // batch timers; the waits want their moment.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

Ticks RealClock::Now() {
  const auto ns = static_cast<unsigned long long>(MonotonicNs() - startNs_);
  // Split to keep the product within 64 bits for any realistic uptime.
  const unsigned long long seconds = ns / kNsPerSecond;
  const unsigned long long rest = ns % kNsPerSecond;
  return seconds * kTicksPerSecond + rest * kTicksPerSecond / kNsPerSecond;
}

void RealClock::WaitUntil(Ticks tick) {
  // The moment of the tick on the monotonic clock, rounded up.
  const unsigned long long seconds = tick / kTicksPerSecond;
  const unsigned long long rest = tick % kTicksPerSecond;
  const long long targetNs =
      startNs_ + static_cast<long long>(seconds) * kNsPerSecond +
      static_cast<long long>((rest * kNsPerSecond + kTicksPerSecond - 1) / kTicksPerSecond);
  const long long wait = targetNs - MonotonicNs();
  if (wait > kShortestSleepNs) {
    // Every wait sleeps at least a fifth of its time: a wait that only spins
    // learns nothing about the wake-ups, and a program that spins all the
    // time is stopped by the kernel for tens of ms (its real-time share).
    const long long guard = std::min(guard_.Ns(), wait - wait / 5);
    const long long sleepUntil = targetNs - guard;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(sleepUntil / kNsPerSecond);
    ts.tv_nsec = static_cast<long>(sleepUntil % kNsPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
    guard_.Record(MonotonicNs() - sleepUntil);
  }
  while (Now() < tick) {
  }
}

}  // namespace kant
