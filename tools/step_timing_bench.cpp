// How exactly the machine link times its step bytes on the real clock: a long
// move at the top feed and a short one at a slow feed go out to the simulated
// control unit, whose record holds the moment each byte was handed over. The
// same long move timed by plain sleeping is measured for comparison.
//
// Prints name: value lines: feed_ratio (achieved over requested step rate of
// the long move), period_error_p50/p99/max_ticks (|actual - requested| period
// per step of the long move), cpu_share_slow_feed (process CPU time over wall
// time during the slow move), sleep_only_p99_ticks, and stalls_over_1ms (steps
// of the long move that came more than 1 ms late). With --no-realtime it runs
// under ordinary scheduling.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

#include "common/numbers.h"
#include "machine/control_protocol.h"
#include "machine/serial_driver.h"
#include "machine/step_ramp.h"
#include "platform/hw/real_clock.h"
#include "platform/hw/realtime.h"
#include "sim/control_unit.h"

namespace kant {
namespace {

constexpr std::int32_t kLongSteps = 20000;
constexpr std::int32_t kSlowFeed = 100;  // mm/min: about 15 ms per step
constexpr std::int32_t kSlowSteps = 200;

double Seconds(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The absolute differences between the byte intervals from index `first` on
// and the requested period.
std::vector<double> PeriodErrors(const std::vector<SimByte>& bytes, std::size_t first,
                                 double requested) {
  std::vector<double> errors;
  for (std::size_t i = first + 1; i < bytes.size(); ++i) {
    const double period = static_cast<double>(bytes[i].time - bytes[i - 1].time);
    errors.push_back(std::fabs(period - requested));
  }
  std::sort(errors.begin(), errors.end());
  return errors;
}

double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0.0;
  const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

int Run(bool askRealtime) {
  const bool realtime = askRealtime && RequestRealtimeScheduling();

  RealClock clock;
  SimSettings settings;
  settings.start = SimAxes{0, 0, 0};
  settings.limits.x = kLongSteps + 100;
  ControlUnit unit(settings);
  PortTable table;
  table.entries[0].kind = PortEntry::Kind::kSim;
  MachinePort port(clock, unit.Keys(), table,
                   [&](const PortEntry&) { return unit.MakeLine(clock); });
  std::uint8_t lineSpeed = 2;
  if (!port.OpenMachinePort(0, lineSpeed)) {
    std::fprintf(stderr, "step-timing-bench: the simulated control unit did not answer\n");
    return 1;
  }
  ControlProtocol protocol(port);
  protocol.CalibrateStepTiming();
  protocol.SetMotionEnable(true);

  // The long move at the top feed, without a ramp so that every step asks
  // for the same period.
  const std::int32_t topFeed = port.TopFeed();
  protocol.SetRampSettings(RampSettings{1, topFeed}, RampSettings{1, topFeed});
  const double requestedTop = kTicksPerStepAtUnitFeed / topFeed;
  std::size_t first = unit.Bytes().size();
  std::int32_t dx = kLongSteps, dy = 0;
  bool ok = true;
  protocol.MoveXY(dx, dy, topFeed, false, ok);
  const auto& bytes = unit.Bytes();
  const double span = static_cast<double>(bytes.back().time - bytes[first].time);
  const double achievedRate = (kLongSteps - 1) / span;  // steps per tick
  const double feedRatio = achievedRate * requestedTop;
  const std::vector<double> errors = PeriodErrors(bytes, first, requestedTop);
  const double oneMs = kTicksPerSecond / 1000.0;
  const auto stalls =
      std::count_if(errors.begin(), errors.end(), [&](double e) { return e > oneMs; });

  // The slow move: how much of the processor the waits take.
  protocol.SetRampSettings(RampSettings{1, kSlowFeed}, RampSettings{1, kSlowFeed});
  dx = -kSlowSteps;
  const double wall0 = Seconds(CLOCK_MONOTONIC);
  const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  protocol.MoveXY(dx, dy, kSlowFeed, false, ok);
  const double cpuShare =
      (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / (Seconds(CLOCK_MONOTONIC) - wall0);

  // The long move once more, each step timed by sleeping for its period.
  first = unit.Bytes().size();
  const auto period = std::chrono::nanoseconds(
      static_cast<long long>(std::llround(requestedTop * 1e9 / kTicksPerSecond)));
  for (std::int32_t i = 0; i < kLongSteps; ++i) {
    std::this_thread::sleep_for(period);
    port.SendByte(0x09);
  }
  const std::vector<double> sleepErrors = PeriodErrors(unit.Bytes(), first, requestedTop);
  port.CloseMachinePort();

  std::printf("realtime_scheduling: %d\n", realtime ? 1 : 0);
  std::printf("top_feed: %d\n", topFeed);
  std::printf("timing_offset_ticks: %d\n", protocol.timingOffset());
  std::printf("feed_ratio: %.4f\n", feedRatio);
  std::printf("period_error_p50_ticks: %.0f\n", Percentile(errors, 0.50));
  std::printf("period_error_p99_ticks: %.0f\n", Percentile(errors, 0.99));
  std::printf("period_error_max_ticks: %.0f\n", errors.empty() ? 0.0 : errors.back());
  std::printf("cpu_share_slow_feed: %.3f\n", cpuShare);
  std::printf("sleep_only_p99_ticks: %.0f\n", Percentile(sleepErrors, 0.99));
  std::printf("stalls_over_1ms: %ld\n", static_cast<long>(stalls));
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace kant

int main(int argc, char** argv) {
  const bool realtime = !(argc > 1 && std::string_view(argv[1]) == "--no-realtime");
  return kant::Run(realtime);
}
