// The launcher's simulator pieces: the simulated keyboard's keys reach the
// program's key source at their byte, and fast simulated time only with the
// variable and a simulated port.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "apps/launch/report_at_end.h"
#include "apps/launch/sim_keys_backend.h"
#include "apps/launch/sim_time.h"
#include "platform/hw/virtual_clock.h"
#include "platform/tui/application.h"
#include "platform/tui/headless.h"
#include "sim/control_unit.h"
#include "tests/support/temp_dir.h"

namespace kant {
namespace {

// Simulated keys fall due by the count of bytes sent over the line: Esc and PgDn once three bytes
// have gone out, PgUp at five. Until then only the terminal's own keys come through.
TEST(SimKeysBackend, SimulatedKeysReachTheProgramsKeySourceAtTheirByte) {
  SimSettings settings;
  settings.keys = {SimKeyPress{3, keys::kEsc}, SimKeyPress{3, keys::kPgDn},
                   SimKeyPress{5, keys::kPgUp}};
  ControlUnit unit(settings);
  VirtualClock clock;
  std::unique_ptr<SerialLine> line = unit.MakeLine(clock);
  ASSERT_TRUE(line->Open(19200));
  // Each call sends that many 0x00 bytes, and that is what moves the unit's byte count on and
  // releases due keys. An ASSERT failing in this void lambda returns only from the lambda.
  auto send = [&](int times) {
    for (int k = 0; k < times; ++k) {
      std::uint8_t latched = 0;
      ASSERT_TRUE(line->Send(0x00, latched));
    }
  };

  tui::HeadlessBackend terminal;
  SimKeysBackend backend(terminal);
  // SetKeys hooks the unit's keyboard into the backend; without it the backend only relays the
  // terminal, as the next test shows.
  backend.SetKeys(&unit.Keys());
  tui::Application app(backend, tui::Palette{});
  // Reading through the application's KeySource interface checks the same path the program reads
  // keys from.
  KeySource& keysOfTheProgram = app;

  terminal.PushKey(keys::CharKey('a'));
  // After two bytes no simulated key is due yet, so 'a' from the terminal comes, then kNone.
  send(2);
  EXPECT_EQ(keysOfTheProgram.ReadKey(), keys::CharKey('a'));
  EXPECT_EQ(keysOfTheProgram.ReadKey(), keys::kNone);
  // The third byte makes Esc and PgDn due, and both are read before 'b', so due simulated keys go
  // ahead of terminal keys waiting at the same time.
  send(1);
  terminal.PushKey(keys::CharKey('b'));
  EXPECT_EQ(keysOfTheProgram.ReadKey(), keys::kEsc);
  EXPECT_EQ(keysOfTheProgram.ReadKey(), keys::kPgDn);
  EXPECT_EQ(keysOfTheProgram.ReadKey(), keys::CharKey('b'));
  // Bytes four and five make PgUp due, and WaitEvent delivers it exactly once.
  send(2);
  tui::Event event;  // a dialog waiting for its next event gets it too
  ASSERT_TRUE(backend.WaitEvent(event));
  EXPECT_TRUE(event.IsKey(keys::kPgUp));
  EXPECT_FALSE(backend.PollEvent(event));
}

TEST(SimKeysBackend, WithoutASimulatedKeyboardItIsTheTerminal) {
  tui::HeadlessBackend terminal;
  SimKeysBackend backend(terminal);
  terminal.PushKey(keys::kEnter);
  tui::Event event;
  ASSERT_TRUE(backend.PollEvent(event));
  EXPECT_TRUE(event.IsKey(keys::kEnter));
  // With the terminal's queue empty, WaitEvent returns false instead of blocking, and the terminal
  // reports itself starved.
  EXPECT_FALSE(backend.WaitEvent(event));
  EXPECT_TRUE(terminal.Starved());
}

struct ClockCase {
  const char* simTime;  // KANT_SIM_TIME, nullptr for unset
  const char* com1;     // KANT_COM1, nullptr for unset
  ClockKind expected;
};

class ClockChoice : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockChoice, FastSimulatedTimeOnlyWithTheVariableAndASimPort) {
  const ClockCase& c = GetParam();
  // A nullptr entry makes the lookup answer just as it would for a name missing from the
  // environment.
  std::map<std::string, const char*> env = {{"KANT_SIM_TIME", c.simTime}, {"KANT_COM1", c.com1}};
  const EnvLookup lookup = [&](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second;
  };
  // The port table comes from the same lookup, so KANT_COM1 decides whether port 1 is simulated.
  const PortTable ports = PortTableFromEnvironment(lookup);
  EXPECT_EQ(ChooseClock(lookup, ports), c.expected);
}

// Only the exact lowercase "fast" together with KANT_COM1=sim gives virtual time. Uppercase,
// empty, another word, no port or a device path all keep real time.
INSTANTIATE_TEST_SUITE_P(Cases, ClockChoice,
                         ::testing::Values(ClockCase{nullptr, "sim", ClockKind::kReal},
                                           ClockCase{"fast", "sim", ClockKind::kVirtual},
                                           ClockCase{"fast", nullptr, ClockKind::kReal},
                                           ClockCase{"fast", "/dev/ttyUSB0", ClockKind::kReal},
                                           ClockCase{"FAST", "sim", ClockKind::kReal},
                                           ClockCase{"", "sim", ClockKind::kReal},
                                           ClockCase{"real", "sim", ClockKind::kReal}));

TEST(ClockChoice, SimulatedTimeLeavesOutTheRealPorts) {
  const PortTable ports = PortTableFromEnvironment([](const char* name) -> const char* {
    return std::string(name) == "KANT_COM1" ? "sim" : nullptr;
  });
  // Under virtual time only the simulated port is kept, and every other entry becomes kNone.
  const PortTable fast = PortsForClock(ports, ClockKind::kVirtual);
  EXPECT_EQ(fast.entries[0].kind, PortEntry::Kind::kSim);
  for (int k = 1; k < kPortCount; ++k) EXPECT_EQ(fast.entries[k].kind, PortEntry::Kind::kNone);
  const PortTable real = PortsForClock(ports, ClockKind::kReal);
  // Under real time the unset KANT_COM2 still yields a device entry at /dev/ttyS1.
  EXPECT_EQ(real.entries[1].kind, PortEntry::Kind::kDevice);
  EXPECT_EQ(real.entries[1].path, "/dev/ttyS1");
}

// The record at the end: written, the exit code kept; not written, said on
// standard error with the path and the reason, and a normal end no longer
// ends with 0 (an ending by a signal keeps its own code).
TEST(ReportAtEnd, ARecordThatCannotBeWrittenIsSaidAndEndsWithAnError) {
  struct Case {
    const char* file;  // in the test's folder
    int code;
    int ended;
    bool written;
  };
  // The folder "fehlt" is never created, so writing fails with ENOENT. Only an exit code of 0
  // turns into kReportNotWritten; 2 and the signal endings 130 (128 + SIGINT) and 143 (128 +
  // SIGTERM) are kept.
  const Case cases[] = {
      {"sim.txt", 0, 0, true},
      {"sim.txt", 130, 130, true},
      {"fehlt/sim.txt", 0, kReportNotWritten, false},
      {"fehlt/sim.txt", 2, 2, false},
      {"fehlt/sim.txt", 143, 143, false},
  };
  // One unit serves every case, and its Report is compared with the file whenever writing
  // succeeds.
  ControlUnit unit(SimSettings{});
  for (const Case& c : cases) {
    TempDir tmp;
    const std::string path = tmp.file(c.file);
    // A temporary file takes the place of standard error, so the message can be read back after
    // rewinding.
    std::FILE* errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(WriteReportAtEnd(unit, path, "Bohrkant", c.code, errors), c.ended) << c.file;
    std::rewind(errors);
    std::string said;
    for (int ch = std::fgetc(errors); ch != EOF; ch = std::fgetc(errors)) {
      said += static_cast<char>(ch);
    }
    std::fclose(errors);
    if (c.written) {
      EXPECT_EQ(said, "");
      EXPECT_EQ(ReadBytes(path), unit.Report());
    } else {
      EXPECT_EQ(said,
                "Bohrkant: Aufzeichnung der simulierten Maschine nicht geschrieben\n"
                "KANT_SIM_REPORT=" +
                    path + ": " + std::strerror(ENOENT) + "\n");
    }
  }
}

}  // namespace
}  // namespace kant
