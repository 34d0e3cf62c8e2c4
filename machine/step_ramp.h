// The step period of a feed and the acceleration ramp of a line. One step is
// nominally 0.0254 mm, feeds are mm/min, times are timer ticks; a step at the
// feed v takes about 1 818 132 / v ticks.
#pragma once

#include <cstdint>

namespace kant {

// 1 193 000 ticks/s x 60 s/min x 0.0254 mm/step: ticks per step at 1 mm/min.
inline constexpr double kTicksPerStepAtUnitFeed = 1818132.0;
// A step on both axes takes this much longer than one on the main axis alone.
inline constexpr double kDiagonalFactor = 1.41;

// The ramp settings of one axis group.
struct RampSettings {
  std::int32_t increment = 1;  // feed gained per step, 1 to 99
  std::int32_t startFeed = 1400;
};

// What a line at one feed needs: the products that, divided by the feed of a
// step, give its wait, and the ramp's shape.
struct RampRecord {
  std::int32_t base = 0;       // A: v x T
  std::int32_t diagonal = 0;   // B: nearest(A x 1.41), for a step on both axes
  std::int32_t increment = 1;  // C
  std::int32_t startFeed = 0;  // D: min(ramp start feed, v)
  std::int32_t length = 0;     // E: ramp length in steps, (v - D) div C
  std::int32_t feed = 0;       // v; 0 marks a record that must be computed
};

// The step period T at feed v less the measured per-step overhead, never negative.
std::int32_t StepPeriod(std::int32_t feed, std::int32_t timingOffset);

RampRecord ComputeRamp(std::int32_t feed, std::int32_t timingOffset, const RampSettings& settings);

// The last step of a line of n steps before it decelerates.
std::int32_t DecelerationStart(std::int32_t n, const RampRecord& ramp);

// The feed of step `done` (1 to n) of a line of n steps: it rises by C per step
// from D + C, holds near v and falls back to D at the last step.
std::int32_t StepFeed(std::int32_t done, std::int32_t n, std::int32_t decelerationStart,
                      const RampRecord& ramp);

// The ramp of one line as it is stepped. A step that goes out later than the
// start feed's period after the one before it finds the motor at rest, or as
// good as: the rest of the line then runs as a line of its own, accelerating
// again from the start feed and still decelerating in time for its end.
class LineRamp {
 public:
  LineRamp(std::int32_t n, const RampRecord& ramp);
  // The feed of step `done` (1 to n).
  std::int32_t Feed(std::int32_t done) const;
  // Step `done` went out after a pause: the steps after it start afresh.
  void RestartAfter(std::int32_t done);
  // The last step from `done` on that keeps the feed of step `done` for
  // certain: the end of the steady part between the ramps, or `done` itself
  // on a ramp. A restart changes it.
  std::int32_t SteadyThrough(std::int32_t done) const;

 private:
  std::int32_t n_;
  RampRecord ramp_;
  std::int32_t before_ = 0;  // steps before the part of the line now running
  std::int32_t decelerationStart_;
};

// The longest interval (ticks) before a step on the main axis alone, or on
// both axes, after which the motor is taken to be still running: the period
// of the ramp's start feed.
std::int32_t RestartInterval(const RampRecord& ramp, bool diagonal);

// The wait before a step: product div feed, of which the low 16 bits count.
// A feed of 0 only comes from a record computed for feed 0: the whole
// product is waited rather than divided by zero.
inline std::uint16_t StepWait(std::int32_t product, std::int32_t feed) {
  return static_cast<std::uint16_t>(product / (feed > 0 ? feed : 1));
}

}  // namespace kant
