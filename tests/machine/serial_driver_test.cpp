// The machine port over a fake line and over the simulated control unit: the
// link test's outcomes, the no-machine mode, line speeds, delays, a dead line.
#include "machine/serial_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "machine/port_table.h"
#include "platform/hw/real_clock.h"
#include "platform/hw/virtual_clock.h"
#include "sim/control_unit.h"

namespace kant {
namespace {

// Returns keys::kNone on every read, so these tests run with no operator input.
class NoKeys : public KeySource {
 public:
  KeyCode ReadKey() override { return keys::kNone; }
};

// A control unit whose carrier detect follows a fixed rule, with a log of
// what the driver did to the line.
struct FakeLineLog {
  // kCarrierWithoutDtr shows carrier at all times, even before DTR is raised; kNeverCarrier never
  // shows it; kGood shows it only while DTR is on and at least two bytes have been sent.
  enum class Answer { kCarrierWithoutDtr, kNeverCarrier, kGood };
  Answer answer = Answer::kGood;
  // When set, every Send fails and logs nothing.
  bool dead = false;
  int baud = 0;
  // Open resets both to false, whatever they held before.
  bool dtr = false, rts = true;
  bool closed = false;
  // Every byte Send accepted, in order; its size also drives the kGood carrier.
  std::vector<std::uint8_t> sent;
  // Counts calls to the maker, so a test can show that no line was ever made.
  int linesMade = 0;
};

class FakeLine : public SerialLine {
 public:
  explicit FakeLine(FakeLineLog& log) : log_(log) {}
  // Records the baud and drops both modem lines, as on a freshly opened line.
  bool Open(int baud) override {
    log_.baud = baud;
    log_.dtr = log_.rts = false;
    return true;
  }
  void Close() override { log_.closed = true; }
  bool SetDtr(bool on) override {
    log_.dtr = on;
    return true;
  }
  bool SetRts(bool on) override {
    log_.rts = on;
    return true;
  }
  bool ReadStatus(std::uint8_t& status) override {
    status = Carrier() ? modem::kCarrier : 0;
    return true;
  }
  // Carrier is read before the byte is appended. With kGood and DTR on, the first two bytes latch
  // 0 and the third latches kCarrier.
  bool Send(std::uint8_t byte, std::uint8_t& latched) override {
    if (log_.dead) return false;
    latched = Carrier() ? modem::kCarrier : 0;
    log_.sent.push_back(byte);
    return true;
  }

 private:
  // For kGood, raising DTR after 00h 10h have gone out gives carrier; with DTR on and only one
  // byte sent, there is none.
  bool Carrier() const {
    switch (log_.answer) {
      case FakeLineLog::Answer::kCarrierWithoutDtr:
        return true;
      case FakeLineLog::Answer::kNeverCarrier:
        return false;
      case FakeLineLog::Answer::kGood:
        return log_.dtr && log_.sent.size() >= 2;
    }
    // Reached only for a value outside the three enumerators.
    return false;
  }
  FakeLineLog& log_;
};

// Ignores the port entry, counts each call and builds a FakeLine on the shared log. The log is
// captured by reference, so it must outlive the port.
LineMaker FakeMaker(FakeLineLog& log) {
  return [&log](const PortEntry&) -> std::unique_ptr<SerialLine> {
    ++log.linesMade;
    return std::make_unique<FakeLine>(log);
  };
}

// opens: the expected result of OpenMachinePort. bytes: everything the line received, closing
// bytes included. dtrAtClose: the DTR level left in the log.
struct LinkCase {
  FakeLineLog::Answer answer;
  bool opens;
  std::vector<std::uint8_t> bytes;
  bool dtrAtClose;
};

class LinkTestOutcome : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTestOutcome, SendsTheLinkBytesAndClosesOnFailure) {
  const LinkCase& c = GetParam();
  VirtualClock clock;
  NoKeys keys;
  FakeLineLog log;
  log.answer = c.answer;
  // The fake line stands behind the default table's entry 0.
  MachinePort port(clock, keys, DefaultPortTable(), FakeMaker(log));
  std::uint8_t speed = 1;
  // Setting 1 opens at 19200, as the LineSpeed cases show.
  EXPECT_EQ(port.OpenMachinePort(0, speed), c.opens);
  EXPECT_EQ(log.sent, c.bytes);
  EXPECT_EQ(log.dtr, c.dtrAtClose);
  EXPECT_EQ(port.IsOpen(), c.opens);
  // A failed open must close the line it made; a successful one keeps it.
  EXPECT_EQ(log.closed, !c.opens);
  if (c.opens) {
    EXPECT_FALSE(log.rts);
  }
}

// Both failing cases end with 00h 10h C0h, the same three bytes CloseMachinePort adds in
// OpensAgainstTheSimulatedUnitWithExactTiming.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTestOutcome,
    ::testing::Values(
        // Carrier while DTR is off: fails at the first check, DTR never raised.
        LinkCase{
            FakeLineLog::Answer::kCarrierWithoutDtr, false, {0x00, 0x10, 0x00, 0x10, 0xC0}, false},
        // No carrier after the bytes: fails at the second check, DTR left on.
        LinkCase{FakeLineLog::Answer::kNeverCarrier,
                 false,
                 {0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0xC0},
                 true},
        // A unit that answers: DTR and RTS off afterwards, 00h 10h twice.
        LinkCase{FakeLineLog::Answer::kGood, true, {0x00, 0x10, 0x00, 0x10}, false}));

// The port check tells what the link test saw: each answer stops the test
// at its own step, and kKeepOpen leaves a line without answer open.
TEST(MachinePort, TheLinkTestSaysWhereItStopped) {
  struct Case {
    FakeLineLog::Answer answer;
    // The six flags LinkSeen must report, compared as a whole.
    LinkTestSeen seen;
  };
  const Case cases[] = {
      {FakeLineLog::Answer::kCarrierWithoutDtr, {true, true, true, false, false, false}},
      {FakeLineLog::Answer::kNeverCarrier, {true, true, false, true, true, false}},
      {FakeLineLog::Answer::kGood, {true, true, false, true, true, true}},
  };
  for (const Case& c : cases) {
    VirtualClock clock;
    NoKeys keys;
    FakeLineLog log;
    log.answer = c.answer;
    MachinePort port(clock, keys, DefaultPortTable(), FakeMaker(log));
    std::uint8_t speed = 1;
    // With kKeepOpen the result still says whether the unit answered, but the line stays open
    // either way. ReadStatus then works until CloseMachinePort and fails afterwards.
    const bool answered = port.OpenMachinePort(0, speed, WithoutAnswer::kKeepOpen);
    EXPECT_EQ(answered, c.answer == FakeLineLog::Answer::kGood);
    EXPECT_TRUE(port.LinkSeen() == c.seen) << static_cast<int>(c.answer);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_FALSE(log.closed);
    std::uint8_t status = 0;
    EXPECT_TRUE(port.ReadStatus(status));
    port.CloseMachinePort();
    EXPECT_TRUE(log.closed);
    EXPECT_FALSE(port.ReadStatus(status));
  }
}

// The byte time on the simulated line: ten bit times at the baud rate, and
// on a slow line (a delay per byte) that much more, slow above 1.5 times
// nominal. Only 00h goes out, which moves nothing.
TEST(MachinePort, MeasuresTheByteTimeWithBytesThatMoveNothing) {
  struct Case {
    std::uint8_t speed;
    Ticks delay;
    double measuredMs;
    double nominalMs;
    bool slow;
  };
  // Dividing ticks by 1193.182 gives milliseconds: a byte takes 621 ticks at 19200 and 311 at
  // 38400. Nominal is ten bits in ms, 10000/19200 = 0.521. A 160-tick delay gives 471/1193.182 =
  // 0.395 ms, 1.52 times nominal 0.260, so it is slow.
  const Case cases[] = {
      {1, 0, 621 / 1193.182, 10000.0 / 19200, false},
      {2, 0, 311 / 1193.182, 10000.0 / 38400, false},
      {1, 1193, (621 + 1193) / 1193.182, 10000.0 / 19200, true},
      // 0.1 ms more at 38400 is 1.38 times nominal: not slow yet.
      {2, 119, (311 + 119) / 1193.182, 10000.0 / 38400, false},
      {2, 160, (311 + 160) / 1193.182, 10000.0 / 38400, true},
  };
  for (const Case& c : cases) {
    VirtualClock clock;
    SimSettings settings;
    settings.byteDelay = c.delay;
    // byteDelay adds that many ticks to every byte the simulated unit takes.
    ControlUnit unit(settings);
    PortTable table;
    table.entries[0] = PortEntry{PortEntry::Kind::kSim, {}};
    MachinePort port(clock, unit.Keys(), table,
                     DeviceLineMaker([&] { return unit.MakeLine(clock); }));
    std::uint8_t speed = c.speed;
    ASSERT_TRUE(port.OpenMachinePort(0, speed));
    // Bytes from the link test are already recorded, so only what the measurement sends is
    // counted.
    const std::size_t before = unit.Bytes().size();
    ByteTime time;
    ASSERT_TRUE(port.MeasureByteTime(time));
    EXPECT_NEAR(time.measuredMs, c.measuredMs, 1e-9);
    EXPECT_NEAR(time.nominalMs, c.nominalMs, 1e-9);
    EXPECT_EQ(time.Slow(), c.slow) << time.measuredMs << " " << time.nominalMs;
    const std::vector<std::uint8_t> values = unit.ByteValues();
    // kByteTimeBytes + 1 bytes go out, all of them 00h.
    EXPECT_EQ(values.size() - before, static_cast<std::size_t>(kByteTimeBytes + 1));
    EXPECT_TRUE(std::all_of(values.begin() + static_cast<std::ptrdiff_t>(before), values.end(),
                            [](std::uint8_t b) { return b == 0x00; }));
    // The unit never moved from its start position.
    EXPECT_EQ(unit.Position(), settings.start);
  }
  // The no-machine mode has no line to measure.
  VirtualClock clock;
  NoKeys keys;
  // An empty LineMaker is enough here: the no-machine mode makes no line.
  MachinePort port(clock, keys, DefaultPortTable(), LineMaker());
  std::uint8_t speed = 1;
  ASSERT_TRUE(port.OpenMachinePort(kNoMachinePort, speed));
  ByteTime time;
  EXPECT_FALSE(port.MeasureByteTime(time));
}

TEST(MachinePort, OpensAgainstTheSimulatedUnitWithExactTiming) {
  VirtualClock clock;
  ControlUnit unit;
  PortTable table;
  // Only entry 1 is simulated, so opening setting 0 must fail before any byte is sent.
  table.entries[1] = PortEntry{PortEntry::Kind::kSim, {}};
  MachinePort port(clock, unit.Keys(), table,
                   DeviceLineMaker([&] { return unit.MakeLine(clock); }));
  std::uint8_t speed = 1;
  EXPECT_FALSE(port.OpenMachinePort(0, speed));  // no port there
  EXPECT_TRUE(unit.Bytes().empty());
  ASSERT_TRUE(port.OpenMachinePort(1, speed));
  EXPECT_FALSE(unit.Dtr());
  ASSERT_EQ(unit.Bytes().size(), 4u);
  // DelayMs 200 with DTR off, DelayMs 100 with DTR on, then 00h, 20 ms, 10h.
  const Ticks period = kTicksPerDelayPeriod;
  // DelayMs counts whole 10 ms periods: 200 + 100 ms is 30 periods. The 20 ms between bytes adds 2
  // periods. The second 00h waits 621 ticks while 10h is still on the line at 19200.
  EXPECT_EQ(unit.Bytes()[0].time, 30 * period);
  EXPECT_EQ(unit.Bytes()[1].time, 32 * period);
  EXPECT_EQ(unit.Bytes()[2].time, 32 * period + 621);  // the line was busy with 10h
  EXPECT_EQ(unit.Bytes()[3].time, 34 * period + 621);

  port.CloseMachinePort();
  const std::vector<std::uint8_t> expected = {0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0xC0};
  EXPECT_EQ(unit.ByteValues(), expected);
  EXPECT_FALSE(port.IsOpen());
}

TEST(MachinePort, NoMachineModeSendsNothingButKeepsTime) {
  VirtualClock clock;
  NoKeys keys;
  FakeLineLog log;
  MachinePort port(clock, keys, DefaultPortTable(), FakeMaker(log));
  // Setting 7 is accepted here, and TopFeed still reports 5600, the figure for setting 2 at 38400.
  std::uint8_t speed = 7;
  ASSERT_TRUE(port.OpenMachinePort(kNoMachinePort, speed));
  EXPECT_TRUE(port.NoMachine());
  EXPECT_EQ(log.linesMade, 0);
  EXPECT_TRUE(port.SendByte(0x4F));
  EXPECT_TRUE(port.IsHomeSignal());
  EXPECT_EQ(port.TopFeed(), 5600);
  port.StartStopwatch();
  port.DelayMs(100);
  // Without a line, the delays still advance the clock: 100 ms is 10 periods.
  EXPECT_EQ(port.ReadStopwatch(), 10u * kTicksPerDelayPeriod);
  port.CloseMachinePort();
  EXPECT_EQ(log.linesMade, 0);
}

TEST(MachinePort, RefusesAMissingPortWithoutTouchingAnything) {
  VirtualClock clock;
  NoKeys keys;
  FakeLineLog log;
  PortTable table = DefaultPortTable();
  // Entry 2 is cleared to an empty PortEntry.
  table.entries[2] = PortEntry{};
  MachinePort port(clock, keys, table, FakeMaker(log));
  std::uint8_t speed = 1;
  EXPECT_FALSE(port.OpenMachinePort(2, speed));
  EXPECT_FALSE(port.OpenMachinePort(5, speed));
  EXPECT_EQ(log.linesMade, 0);
  // A refused open runs no delay, so the clock stays at 0.
  EXPECT_EQ(clock.Now(), 0u);
  EXPECT_FALSE(port.SendByte(0x00));
  EXPECT_FALSE(port.IsHomeSignal());
}

struct SpeedCase {
  // settingAfter is the value OpenMachinePort writes back into the setting.
  std::uint8_t setting, settingAfter;
  int baud;
  std::uint16_t topFeed;
};

class LineSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(LineSpeed, SetsBaudTopFeedAndRepairsTheSetting) {
  const SpeedCase& c = GetParam();
  VirtualClock clock;
  NoKeys keys;
  FakeLineLog log;
  MachinePort port(clock, keys, DefaultPortTable(), FakeMaker(log));
  std::uint8_t speed = c.setting;
  ASSERT_TRUE(port.OpenMachinePort(0, speed));
  EXPECT_EQ(speed, c.settingAfter);
  EXPECT_EQ(log.baud, c.baud);
  EXPECT_EQ(port.TopFeed(), c.topFeed);
}

// Settings 0 and 5 are reset to 1 (19200, top feed 2800). Setting 2 stays at 38400 with top feed
// 5600.
INSTANTIATE_TEST_SUITE_P(Cases, LineSpeed,
                         ::testing::Values(SpeedCase{0, 1, 19200, 2800},
                                           SpeedCase{5, 1, 19200, 2800},
                                           SpeedCase{1, 1, 19200, 2800},
                                           SpeedCase{2, 2, 38400, 5600}));

TEST(MachinePort, DelaysCountTicks) {
  VirtualClock clock;
  NoKeys keys;
  MachinePort port(clock, keys, DefaultPortTable(), {});
  const struct {
    std::uint16_t ms;
    Ticks ticks;
  } cases[] = {{0, 0}, {9, 0}, {10, 12049}, {25, 2 * 12049}, {65535, 6553ull * 12049}};
  for (const auto& c : cases) {
    const Ticks start = clock.Now();
    port.DelayMs(c.ms);
    EXPECT_EQ(clock.Now() - start, c.ticks) << c.ms;
  }
  Ticks start = clock.Now();
  port.DelayTicks(0);
  // DelayTicks waits one tick more than asked, so 0 still waits one tick and 65535 waits 65536.
  EXPECT_EQ(clock.Now() - start, 1u);
  start = clock.Now();
  port.DelayTicks(65535);
  EXPECT_EQ(clock.Now() - start, 65536u);
}

TEST(MachinePort, StopwatchMeasuresRealElapsedTicks) {
  // The clock starts far from zero, so the stopwatch must subtract its start time.
  VirtualClock clock(123456789);
  NoKeys keys;
  MachinePort port(clock, keys, DefaultPortTable(), {});
  port.StartStopwatch();
  clock.Advance(200000);  // more than one 18.2 Hz period: no 65535 factor here
  EXPECT_EQ(port.ReadStopwatch(), 200000u);
}

TEST(MachinePort, DeadLineMakesSendByteFail) {
  VirtualClock clock;
  SimSettings settings;
  settings.deadAtByte = 6;  // after the four link bytes and one more
  ControlUnit unit(settings);
  PortTable table;
  table.entries[0] = PortEntry{PortEntry::Kind::kSim, {}};
  MachinePort port(clock, unit.Keys(), table,
                   [&](const PortEntry&) { return unit.MakeLine(clock); });
  std::uint8_t speed = 2;
  ASSERT_TRUE(port.OpenMachinePort(0, speed));
  // The fifth byte the unit takes is the last one that goes through.
  EXPECT_TRUE(port.SendByte(0xD0));
  EXPECT_FALSE(port.SendByte(0x4F));
  EXPECT_FALSE(port.SendByte(0x4F));
  EXPECT_EQ(unit.Bytes().size(), 5u);
  // No 4Fh reached the unit, so it stays at its start position.
  EXPECT_EQ(unit.Position(), unit.Settings().start);
}

TEST(MachinePort, LatchesTheStatusBeforeEachByte) {
  VirtualClock clock;
  SimSettings settings;
  // X starts one step from home, so the single step towards home reaches it.
  settings.start = SimAxes{1, 0, 0};
  ControlUnit unit(settings);
  PortTable table;
  table.entries[0] = PortEntry{PortEntry::Kind::kSim, {}};
  MachinePort port(clock, unit.Keys(), table,
                   [&](const PortEntry&) { return unit.MakeLine(clock); });
  std::uint8_t speed = 1;
  ASSERT_TRUE(port.OpenMachinePort(0, speed));
  // Clears any status latched during the link test.
  port.ClearLatchedStatus();
  ASSERT_TRUE(port.SendByte(0xD0));  // motion enable
  ASSERT_TRUE(port.SendByte(0x09));  // X one step towards home
  // The status is latched before each byte goes out. Reaching home with 09h shows in IsHomeSignal
  // at once, but it appears as kRing only when the following 00h is sent.
  EXPECT_EQ(port.LatchedStatus(), 0);
  EXPECT_TRUE(port.IsHomeSignal());
  ASSERT_TRUE(port.SendByte(0x00));
  EXPECT_EQ(port.LatchedStatus(), modem::kRing);
  port.ClearLatchedStatus();
  EXPECT_EQ(port.LatchedStatus(), 0);
}

TEST(PortTable, EnvironmentReplacesEntries) {
  // KANT_COM2 to KANT_COM4 replace entries 1 to 3. "sim" gives kSim, an empty value gives kNone,
  // and a path gives kDevice. Entry 0, which has no variable here, keeps /dev/ttyS0.
  const std::map<std::string, std::string> env = {
      {"KANT_COM2", "sim"}, {"KANT_COM3", ""}, {"KANT_COM4", "/dev/ttyUSB0"}};
  // Names that are not set return nullptr.
  const PortTable table = PortTableFromEnvironment([&](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(table.entries[0].kind, PortEntry::Kind::kDevice);
  EXPECT_EQ(table.entries[0].path, "/dev/ttyS0");
  EXPECT_EQ(table.entries[1].kind, PortEntry::Kind::kSim);
  EXPECT_EQ(table.entries[2].kind, PortEntry::Kind::kNone);
  EXPECT_EQ(table.entries[3].kind, PortEntry::Kind::kDevice);
  EXPECT_EQ(table.entries[3].path, "/dev/ttyUSB0");
  // Without a simulated unit to offer, a sim entry gives no line.
  EXPECT_EQ(DeviceLineMaker()(table.entries[1]), nullptr);
  EXPECT_EQ(DeviceLineMaker()(table.entries[2]), nullptr);
}

// Processor time used by this process, in milliseconds, from CLOCK_PROCESS_CPUTIME_ID.
double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Never returns early; how late it returns and how much processor time a long
// wait costs are printed as figures, not asserted.
TEST(RealClock, WaitsUntilTheTickAndPrintsItsAccuracy) {
  RealClock clock;
  // Now must never go backwards over 1000 reads.
  Ticks last = clock.Now();
  for (int k = 0; k < 1000; ++k) {
    const Ticks now = clock.Now();
    ASSERT_GE(now, last);
    last = now;
  }
  // 12049 ticks is 10 ms, one delay period; the other waits range from a single tick to 60000.
  for (const Ticks wait : {Ticks{1}, Ticks{600}, Ticks{12049}, Ticks{60000}}) {
    Ticks worst = 0;
    for (int k = 0; k < 5; ++k) {
      const Ticks target = clock.Now() + wait;
      clock.WaitUntil(target);
      const Ticks now = clock.Now();
      ASSERT_GE(now, target);
      // Only the latest return of the five tries is kept for the printout.
      worst = std::max(worst, now - target);
    }
    std::printf("RealClock: wait %llu ticks, latest return %llu ticks late\n",
                static_cast<unsigned long long>(wait), static_cast<unsigned long long>(worst));
  }
  const double cpuBefore = CpuMs();
  // kTicksPerSecond / 10 is the 100 ms named in the printout.
  clock.Wait(kTicksPerSecond / 10);
  std::printf("RealClock: a 100 ms wait used %.1f ms of processor time\n", CpuMs() - cpuBefore);
}

}  // namespace
}  // namespace kant
