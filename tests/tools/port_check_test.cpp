// The port check behind kant-port on the simulated control unit (exact
// figures on the virtual clock, a slow line), on a line whose signals change
// while it is watched, on a pseudo-terminal and on a device that does not
// open; and how it finds the port the operator named.
#include "tools/commands/port_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/hw/virtual_clock.h"
#include "sim/control_unit.h"

namespace kant {
namespace {

// Everything RunPortCheck printed, and its exit code.
struct Checked {
  int code = -1;
  std::string out;
};

Checked Check(const PortCheckOptions& options, const PortEntry& entry, PortCheckRig& rig) {
  Checked checked;
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return checked;
  checked.code = RunPortCheck(options, entry, rig, file);
  std::rewind(file);
  char buffer[512];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) checked.out.append(buffer, n);
  std::fclose(file);
  return checked;
}

const char kNote[] =
    "note: sends only bytes that move nothing (the link bytes 00h and 10h, 00h to time the line, "
    "C0h all outputs off at the end); motion enable stays off\n";
const char kAnswered[] =
    "link_test: answered (carrier detect off with DTR off, on after DTR on and the link bytes 00h "
    "10h)\n";

// On the virtual clock the simulated line hands a byte over in exactly its
// ten bit times, or that and the slow line's delay.
// A rig on the clock whose lines the maker opens, a key pressed at once.
PortCheckRig KeyAtOnceRig(VirtualClock& clock, decltype(PortCheckRig::makeLine) makeLine) {
  PortCheckRig rig;
  rig.clock = &clock;
  rig.makeLine = std::move(makeLine);
  rig.keyPressed = [] { return true; };
  return rig;
}

TEST(PortCheck, TheSimulatedLineItsLinkTestAndByteTime) {
  struct Case {
    int baud;
    Ticks delay;
    std::string byteTime;
  };
  const Case cases[] = {
      {19200, 0, "byte_time_ms: 0.520 (nominal 0.521, median of 64 bytes)\nbyte_time_slow: no\n"},
      {38400, 0, "byte_time_ms: 0.261 (nominal 0.260, median of 64 bytes)\nbyte_time_slow: no\n"},
      {19200, 1193,
       "byte_time_ms: 1.520 (nominal 0.521, median of 64 bytes)\nbyte_time_slow: yes: moves run "
       "slower than their feed and the run-time estimate does not hold; the programs say so at "
       "start (README: The serial line to the control unit)\n"},
  };
  for (const Case& c : cases) {
    VirtualClock clock;
    SimSettings settings;
    settings.byteDelay = c.delay;
    settings.start = SimAxes{0, 0, 100};  // HOME: X and Y at 0
    ControlUnit unit(settings);
    PortCheckRig rig = KeyAtOnceRig(clock, DeviceLineMaker([&] { return unit.MakeLine(clock); }));
    PortCheckOptions options;
    options.device = "sim";
    options.baud = c.baud;
    const Checked checked = Check(options, PortEntryFor("sim", {}), rig);
    EXPECT_EQ(checked.code, 0);
    EXPECT_EQ(checked.out, std::string(kNote) +
                               "device: sim\ndriver: none (the simulated control unit)\nbaud: " +
                               std::to_string(c.baud) + "\nlow_latency: not applicable\n" +
                               kAnswered + c.byteTime +
                               "watch: HOME on ring indicator, overload/tool contact on carrier "
                               "detect; a line at each change, until a key is pressed\n"
                               "signals:     0.000 s  HOME on   overload/contact off\n");
    // Nothing moved, the motion enable stayed off, and the port was closed
    // with the auxiliary register's outputs off.
    EXPECT_EQ(unit.Position(), settings.start);
    const std::vector<std::uint8_t> bytes = unit.ByteValues();
    for (const std::uint8_t b : bytes) EXPECT_TRUE(b == 0x00 || b == 0x10 || b == 0xC0) << int(b);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), 0xC0);
  }
}

// A line whose control unit answers the link test, then shows the signals
// the script gives; the operator presses a key after the last.
class ScriptedLine : public SerialLine {
 public:
  explicit ScriptedLine(const std::uint8_t& status) : status_(status) {}
  bool Open(int) override { return true; }
  void Close() override {}
  bool SetDtr(bool on) override {
    if (!on && dtr_ && sent_ >= 2) linked_ = true;
    dtr_ = on;
    return true;
  }
  bool SetRts(bool) override { return true; }
  bool ReadStatus(std::uint8_t& status) override {
    status = linked_ ? status_ : (dtr_ && sent_ >= 2 ? modem::kCarrier : 0);
    return true;
  }
  bool Send(std::uint8_t, std::uint8_t& latched) override {
    ++sent_;
    return ReadStatus(latched);
  }

 private:
  const std::uint8_t& status_;
  bool dtr_ = false;
  bool linked_ = false;
  int sent_ = 0;
};

TEST(PortCheck, TheWatchShowsEachChangeWithItsTime) {
  VirtualClock clock;
  std::uint8_t status = 0;
  // At each wait for a key 10 ms pass; the signals change at some of them.
  const std::map<int, std::uint8_t> changes = {
      {50, modem::kRing}, {51, modem::kRing}, {120, modem::kRing | modem::kCarrier}, {300, 0}};
  int waits = 0;
  PortCheckRig rig;
  rig.clock = &clock;
  rig.makeLine = [&status](const PortEntry&) { return std::make_unique<ScriptedLine>(status); };
  rig.keyPressed = [&] {
    clock.Advance(kTicksPerSecond / 100);
    const auto change = changes.find(++waits);
    if (change != changes.end()) status = change->second;
    return waits > 400;
  };
  PortCheckOptions options;
  options.device = "/dev/ttyS0";
  const Checked checked = Check(options, PortEntryFor("/dev/ttyS0", {}), rig);
  EXPECT_EQ(checked.code, 0);
  const std::string watched = checked.out.substr(checked.out.find("signals:"));
  EXPECT_EQ(watched,
            "signals:     0.000 s  HOME off  overload/contact off\n"
            "signals:     0.500 s  HOME on   overload/contact off\n"
            "signals:     1.200 s  HOME on   overload/contact on\n"
            "signals:     3.000 s  HOME off  overload/contact off\n");
}

TEST(PortCheck, APseudoTerminalHasNoModemLines) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr) {
    GTEST_SKIP() << "no pseudo-terminal";
  }
  const std::string path = ptsname(master);
  for (const bool byteTimeOnly : {true, false}) {
    VirtualClock clock;
    PortCheckRig rig = KeyAtOnceRig(clock, DeviceLineMaker());
    PortCheckOptions options;
    options.device = path;
    options.byteTimeOnly = byteTimeOnly;
    const Checked checked = Check(options, PortEntryFor(path, {}), rig);
    // The byte time counts with --byte-time; the whole check wants an answer.
    EXPECT_EQ(checked.code, byteTimeOnly ? 0 : 1);
    EXPECT_NE(checked.out.find("device: " + path +
                               "\ndriver: none (a pseudo-terminal: no serial hardware, no modem "
                               "lines)\nbaud: 19200\nlow_latency: not offered by the driver\n"
                               "link_test: no answer: DTR cannot be switched (a device without "
                               "modem lines)\nbyte_time_ms: 0.000 (nominal 0.521"),
              std::string::npos)
        << checked.out;
    EXPECT_EQ(checked.out.find("signals: not readable") != std::string::npos, !byteTimeOnly);
    // What went out: the link bytes, the bytes that timed the line, the
    // closing bytes.
    std::vector<std::uint8_t> bytes;
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 100) > 0) {
      std::uint8_t buffer[256];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    std::vector<std::uint8_t> expected = {0x00, 0x10};
    expected.insert(expected.end(), 65, 0x00);
    expected.insert(expected.end(), {0x00, 0x10, 0xC0});
    EXPECT_EQ(bytes, expected);
  }
  ::close(master);
}

TEST(PortCheck, APortThatDoesNotOpenEndsWithCodeTwo) {
  VirtualClock clock;
  PortCheckRig rig = KeyAtOnceRig(clock, DeviceLineMaker());
  PortCheckOptions options;
  options.device = "/nonexistent/ttyS9";
  const Checked checked = Check(options, PortEntryFor(options.device, {}), rig);
  EXPECT_EQ(checked.code, 2);
  EXPECT_NE(checked.out.find("error: Fehler beim Öffnen der Schnittstelle /nonexistent/ttyS9: "
                             "Gerät oder Datei nicht gefunden\n"),
            std::string::npos)
      << checked.out;
}

TEST(PortCheck, FindsThePortAsTheProgramsDo) {
  const std::map<std::string, std::string> env = {{"KANT_COM2", "/dev/ttyUSB0"},
                                                  {"KANT_COM3", "sim"}};
  const EnvLookup lookup = [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  struct Case {
    std::string named;
    PortEntry::Kind kind;
    std::string path;
  };
  const Case cases[] = {
      {"sim", PortEntry::Kind::kSim, ""},
      {"COM1", PortEntry::Kind::kDevice, "/dev/ttyS0"},
      {"COM2", PortEntry::Kind::kDevice, "/dev/ttyUSB0"},
      {"COM3", PortEntry::Kind::kSim, ""},
      {"COM5", PortEntry::Kind::kDevice, "COM5"},
      {"/dev/ttyACM0", PortEntry::Kind::kDevice, "/dev/ttyACM0"},
  };
  for (const Case& c : cases) {
    const PortEntry entry = PortEntryFor(c.named, lookup);
    EXPECT_EQ(entry.kind, c.kind) << c.named;
    EXPECT_EQ(entry.path, c.path) << c.named;
  }
}

}  // namespace
}  // namespace kant
