// The system's monotonic clock, read in one place for the real clock and the
// serial line's waits: nanoseconds from an unspecified start, never going
// back, not set by the date.
#pragma once

#include <time.h>

namespace kant {

inline constexpr long long kNsPerSecond = 1000000000LL;

inline long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

}  // namespace kant
