// How exactly the machine link times its step bytes on the real clock: long
// moves at the top feed with the shipped settings' XY ramp and a short one at
// a slow feed go out to the simulated control unit, whose record holds the
// moment each byte was handed over. The same long move timed by plain
// sleeping is measured for comparison.
//
// Prints name: value lines:
//   feed_ratio              the long move's planned duration (its ramp without
//                           any restart) over the time it took;
//   period_error_p50/p99/max_ticks
//                           |actual - requested| period per step of the long
//                           move; the requested period follows the ramp as
//                           the program stepped it, restarts included;
//   cpu_share_slow_feed     process CPU time over wall time during the slow move;
//   sleep_only_p99_ticks    the same long move's p99 error when each step
//                           sleeps for its period;
//   stalls_over_1ms         steps of the long move that came more than 1 ms late;
//   unramped_restarts       steps whose interval before them exceeds the
//                           start feed's period (the motor stood) and whose
//                           interval after them is shorter than 90 % of it;
//   guard_us                the wait guard after the long move;
//   feed_ratio_loaded, stalls_over_1ms_loaded, unramped_restarts_loaded
//                           the long move again while the bench keeps every
//                           core busy with ordinary-priority threads.
// With --no-realtime it runs under ordinary scheduling.
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

#include "common/command_line.h"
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
// The XY ramp of the shipped settings (config/BOHRKANT.DCF, FRASKANT.RCF):
// increment 10, start feed 200 mm/min.
constexpr RampSettings kShippedXYRamp{10, 200};
// A restart is unramped when the step after it comes sooner than this share
// of the start feed's period.
constexpr double kUnrampedShare = 0.9;

double Seconds(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0.0;
  const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

// The figures of one long move on the X axis alone, from the byte record.
struct LongMove {
  double feedRatio = 0.0;
  std::vector<double> errors;  // sorted
  long stalls = 0;
  long unrampedRestarts = 0;
};

LongMove Measure(const std::vector<SimByte>& all, std::size_t first, const RampRecord& ramp) {
  LongMove m;
  const std::vector<SimByte> bytes(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
  const auto n = static_cast<std::int32_t>(bytes.size());
  if (n < 3) return m;
  const double restart = RestartInterval(ramp, false);
  const double oneMs = kTicksPerSecond / 1000.0;
  LineRamp planned(n, ramp);
  LineRamp stepped(n, ramp);  // as the program stepped it, with its restarts
  double plannedTicks = 0.0;
  for (std::int32_t i = 1; i < n; ++i) {
    const std::int32_t done = i + 1;  // bytes[i] is step i + 1 of the line
    const double interval = static_cast<double>(bytes[i].time - bytes[i - 1].time);
    plannedTicks += kTicksPerStepAtUnitFeed / planned.Feed(done);
    const double requested = kTicksPerStepAtUnitFeed / stepped.Feed(done);
    m.errors.push_back(std::fabs(interval - requested));
    if (interval - requested > oneMs) ++m.stalls;
    if (interval > restart) {
      stepped.RestartAfter(done);
      if (i + 1 < n &&
          static_cast<double>(bytes[i + 1].time - bytes[i].time) < kUnrampedShare * restart)
        ++m.unrampedRestarts;
    }
  }
  m.feedRatio = plannedTicks / static_cast<double>(bytes.back().time - bytes.front().time);
  std::sort(m.errors.begin(), m.errors.end());
  return m;
}

// Ordinary-priority threads that keep every core busy until stopped.
class Load {
 public:
  Load() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned k = 0; k < cores; ++k) {
      threads_.emplace_back([this] {
        // Threads inherit the real-time class of the bench; these must not.
        sched_param ordinary{};
        pthread_setschedparam(pthread_self(), SCHED_OTHER, &ordinary);
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~Load() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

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

  // The long move at the top feed on the shipped XY ramp.
  const std::int32_t topFeed = port.TopFeed();
  const double requestedTop = kTicksPerStepAtUnitFeed / topFeed;
  auto longMove = [&](std::int32_t steps) {
    protocol.SetRampSettings(kShippedXYRamp, kShippedXYRamp);
    const std::size_t first = unit.Bytes().size();
    std::int32_t dx = steps, dy = 0;
    bool moved = true;
    protocol.MoveXY(dx, dy, topFeed, false, moved);
    return Measure(unit.Bytes(), first, protocol.xyRamp());
  };
  const LongMove quiet = longMove(kLongSteps);
  const long long guardNs = clock.GuardNs();
  std::int32_t dx = 0, dy = 0;
  bool ok = true;

  // The slow move: how much of the processor the waits take.
  protocol.SetRampSettings(RampSettings{1, kSlowFeed}, RampSettings{1, kSlowFeed});
  dx = -kSlowSteps;
  const double wall0 = Seconds(CLOCK_MONOTONIC);
  const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  protocol.MoveXY(dx, dy, kSlowFeed, false, ok);
  const double cpuShare =
      (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / (Seconds(CLOCK_MONOTONIC) - wall0);

  // The long move once more, each step timed by sleeping for its period.
  std::size_t first = unit.Bytes().size();
  const auto period = std::chrono::nanoseconds(
      static_cast<long long>(std::llround(requestedTop * 1e9 / kTicksPerSecond)));
  for (std::int32_t i = 0; i < kLongSteps; ++i) {
    std::this_thread::sleep_for(period);
    port.SendByte(0x09);
  }
  std::vector<double> sleepErrors;
  for (std::size_t i = first + 1; i < unit.Bytes().size(); ++i) {
    const double interval = static_cast<double>(unit.Bytes()[i].time - unit.Bytes()[i - 1].time);
    sleepErrors.push_back(std::fabs(interval - requestedTop));
  }
  std::sort(sleepErrors.begin(), sleepErrors.end());

  // The long move again, on a machine whose cores are all busy.
  LongMove loaded;
  {
    const Load load;
    loaded = longMove(kLongSteps);
  }
  port.CloseMachinePort();

  std::printf("realtime_scheduling: %d\n", realtime ? 1 : 0);
  std::printf("top_feed: %d\n", topFeed);
  std::printf("timing_offset_ticks: %d\n", protocol.timingOffset());
  std::printf("feed_ratio: %.4f\n", quiet.feedRatio);
  std::printf("period_error_p50_ticks: %.0f\n", Percentile(quiet.errors, 0.50));
  std::printf("period_error_p99_ticks: %.0f\n", Percentile(quiet.errors, 0.99));
  std::printf("period_error_max_ticks: %.0f\n", quiet.errors.empty() ? 0.0 : quiet.errors.back());
  std::printf("cpu_share_slow_feed: %.3f\n", cpuShare);
  std::printf("sleep_only_p99_ticks: %.0f\n", Percentile(sleepErrors, 0.99));
  std::printf("stalls_over_1ms: %ld\n", quiet.stalls);
  std::printf("unramped_restarts: %ld\n", quiet.unrampedRestarts);
  std::printf("guard_us: %.0f\n", static_cast<double>(guardNs) / 1000.0);
  std::printf("feed_ratio_loaded: %.4f\n", loaded.feedRatio);
  std::printf("stalls_over_1ms_loaded: %ld\n", loaded.stalls);
  std::printf("unramped_restarts_loaded: %ld\n", loaded.unrampedRestarts);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace kant

int main(int argc, char** argv) {
  constexpr kant::CommandHelp help{
      "step-timing-bench", "[--no-realtime]\n",
      "Misst, wie genau die Schrittbytes auf der echten Uhr gesendet werden (an das\n"
      "simulierte Steuergerät, ohne Maschine): lange Fahrten mit der höchsten Geschwindigkeit,\n"
      "eine langsame, und die lange noch einmal unter Last auf allen Kernen. Gibt Zeilen\n"
      "\"name: wert\" aus (README, \"Checking the result on the machine's PC\").\n"
      "--no-realtime misst ohne Echtzeit-Priorität.\n"
      "\n"
      "Exit-Codes: 0 gemessen, 1 eine Fahrt ist fehlgeschlagen, 2 Befehlszeile unbrauchbar.\n"};
  if (kant::AnswerHelpOrVersion(help, argc, argv)) return 0;
  const bool realtime = !(argc > 1 && std::string_view(argv[1]) == "--no-realtime");
  if (argc > (realtime ? 1 : 2)) return kant::UsageError(help);
  return kant::Run(realtime);
}
