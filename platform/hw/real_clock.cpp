#include "platform/hw/real_clock.h"

#include <time.h>

namespace kant {
namespace {

constexpr long long kNsPerSecond = 1000000000LL;
// Waits longer than this sleep first; the last stretch is spun, which covers
// the wake-up latency of an ordinary kernel.
constexpr long long kSpinNs = 2000000LL;

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

}  // namespace

RealClock::RealClock() : startNs_(MonotonicNs()) {}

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
  const long long sleepUntil = targetNs - kSpinNs;
  if (sleepUntil > MonotonicNs()) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(sleepUntil / kNsPerSecond);
    ts.tv_nsec = static_cast<long>(sleepUntil % kNsPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
  }
  while (Now() < tick) {
  }
}

}  // namespace kant
