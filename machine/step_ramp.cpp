/*
 * Derives the speed profile of a linear move. ComputeRamp turns a feed and the ramp settings into
 * a RampRecord, DecelerationStart picks the step where slowing begins, and StepFeed gives each
 * step's feed, rising by increment from startFeed and falling in step with the steps left.
 * LineRamp holds this for one line and can begin the ramp afresh part-way through.
 */
#include "machine/step_ramp.h"

#include <algorithm>

#include "common/numbers.h"

namespace kant {

std::int32_t StepPeriod(std::int32_t feed, std::int32_t timingOffset) {
  // A feed of zero or below gives period 0 instead of dividing by zero.
  if (feed <= 0) return 0;
  const std::int32_t t = Nearest(kTicksPerStepAtUnitFeed / feed) - timingOffset;
  return t < 0 ? 0 : t;
}

RampRecord ComputeRamp(std::int32_t feed, std::int32_t timingOffset, const RampSettings& settings) {
  RampRecord r;
  const std::int32_t period = StepPeriod(feed, timingOffset);
  r.base = static_cast<std::int32_t>(static_cast<std::int64_t>(feed) * period);
  r.diagonal = Nearest(r.base * kDiagonalFactor);
  r.increment = settings.increment < 1 ? 1 : settings.increment;
  // Capping startFeed at feed keeps length at zero or above.
  r.startFeed = std::min(settings.startFeed, feed);
  r.length = (feed - r.startFeed) / r.increment;
  r.feed = feed;
  return r;
}

std::int32_t DecelerationStart(std::int32_t n, const RampRecord& ramp) {
  std::int32_t m = n - ramp.length;
  // For n 100 and length 30, slowing begins at 70; for n 50, 20 would come before the ramp ends,
  // so it begins at 25 instead.
  if (ramp.length >= m) m = n / 2;
  return m;
}

std::int32_t StepFeed(std::int32_t done, std::int32_t n, std::int32_t decelerationStart,
                      const RampRecord& ramp) {
  std::int32_t r = std::min(ramp.length, done);
  // Past the deceleration start, r counts the steps left, so the feed falls as it rose.
  if (done > decelerationStart) r = n - done;
  return ramp.startFeed + ramp.increment * r;
}

LineRamp::LineRamp(std::int32_t n, const RampRecord& ramp)
    : n_(n), ramp_(ramp), decelerationStart_(DecelerationStart(n, ramp)) {}

std::int32_t LineRamp::Feed(std::int32_t done) const {
  return StepFeed(done - before_, n_ - before_, decelerationStart_, ramp_);
}

void LineRamp::RestartAfter(std::int32_t done) {
  before_ = done;
  decelerationStart_ = DecelerationStart(n_ - before_, ramp_);
}

std::int32_t LineRamp::SteadyThrough(std::int32_t done) const {
  const std::int32_t local = done - before_;
  // Inside the constant-feed stretch, this answers the step where slowing begins, so the caller
  // can pass over the steady steps at once.
  if (local >= ramp_.length && local <= decelerationStart_) return before_ + decelerationStart_;
  return done;
}

std::int32_t RestartInterval(const RampRecord& ramp, bool diagonal) {
  // A startFeed of 0 counts as 1 to avoid dividing by zero.
  const std::int32_t feed = ramp.startFeed > 0 ? ramp.startFeed : 1;
  return Nearest(kTicksPerStepAtUnitFeed / feed * (diagonal ? kDiagonalFactor : 1.0));
}

}  // namespace kant
