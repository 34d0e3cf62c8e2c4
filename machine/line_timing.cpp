#include "machine/line_timing.h"

#include <algorithm>

#include "common/numbers.h"

namespace kant {
namespace {

// The minor axis's steps after `done` main steps.
std::int32_t MinorAfter(std::int32_t done, double slope) {
  return slope == 0.0 ? 0 : Nearest(done * slope);
}

// The first step in (from, to] after which the minor axis has made `minor` steps.
std::int32_t FirstReaching(std::int32_t from, std::int32_t to, double slope, std::int32_t minor) {
  while (to - from > 1) {
    const std::int32_t mid = from + (to - from) / 2;
    if (MinorAfter(mid, slope) >= minor) {
      to = mid;
    } else {
      from = mid;
    }
  }
  return to;
}

}  // namespace

LineTiming TimeLine(std::int32_t n, double slope, const RampRecord& ramp, Ticks now,
                    const LinePacing& pacing) {
  LineTiming timing;
  LineRamp plan(n, ramp);
  const Ticks restartBase = static_cast<Ticks>(RestartInterval(ramp, false));
  const Ticks restartBoth = static_cast<Ticks>(RestartInterval(ramp, true));
  Ticks t = now;
  Ticks freeAt = pacing.freeAt;
  std::int32_t done = 0;
  std::int32_t minor = 0;
  while (done < n) {
    // The steady part: every step takes its kind's interval, and as long as
    // neither interval is longer than its restart interval the plan holds.
    const std::int32_t steadyEnd = done >= 1 ? plan.SteadyThrough(done + 1) : done + 1;
    if (steadyEnd > done + 1 && minor == MinorAfter(done, slope)) {
      const std::int32_t feed = plan.Feed(done + 1);
      const Ticks base = std::max<Ticks>(StepWait(ramp.base, feed) + Ticks{1}, pacing.byteTicks);
      const Ticks both =
          std::max<Ticks>(StepWait(ramp.diagonal, feed) + Ticks{1}, pacing.byteTicks);
      if (base <= restartBase && both <= restartBoth) {
        const std::int32_t minorEnd = MinorAfter(steadyEnd, slope);
        const std::int32_t bothCount = minorEnd - minor;
        if (bothCount > 0) {
          const std::int32_t last = FirstReaching(done, steadyEnd, slope, minorEnd);
          timing.lastBoth = t + static_cast<Ticks>(last - done - bothCount) * base +
                            static_cast<Ticks>(bothCount) * both;
        }
        t += static_cast<Ticks>(steadyEnd - done - bothCount) * base +
             static_cast<Ticks>(bothCount) * both;
        freeAt = t + pacing.byteTicks;
        done = steadyEnd;
        minor = minorEnd;
        continue;
      }
    }
    // One step, as the protocol makes it.
    ++done;
    const std::int32_t feed = plan.Feed(done);
    const bool bothAxes = MinorAfter(done, slope) > minor;
    if (bothAxes) ++minor;
    const Ticks previous = t;
    t = std::max(t + StepWait(bothAxes ? ramp.diagonal : ramp.base, feed) + 1, freeAt);
    freeAt = t + pacing.byteTicks;
    if (done > 1 && t - previous > (bothAxes ? restartBoth : restartBase)) plan.RestartAfter(done);
    if (bothAxes) timing.lastBoth = t;
  }
  timing.lastStep = t;
  timing.bothSteps = minor;
  return timing;
}

}  // namespace kant
