// The termios line against a pseudo-terminal: the byte stream arrives
// exactly, the line is raw 8N1 at the chosen speed, and the link test fails
// cleanly because a pseudo-terminal has no modem lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "machine/port_message.h"
#include "machine/port_table.h"
#include "machine/serial_driver.h"
#include "platform/hw/termios_line.h"
#include "platform/hw/virtual_clock.h"
#include "tests/support/temp_dir.h"

namespace kant {
namespace {

class NoKeys : public KeySource {
 public:
  KeyCode ReadKey() override { return keys::kNone; }
};

// The master side of a pseudo-terminal; the slave's path stands in for a
// serial device.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* name = ptsname(master_);
    if (name != nullptr) path_ = name;
  }
  ~Pty() { CloseMaster(); }
  bool ok() const { return master_ >= 0 && !path_.empty(); }
  const std::string& path() const { return path_; }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // Reads what has arrived, waiting at most a short while for more.
  std::vector<std::uint8_t> Drain(std::size_t expected) {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < expected) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      std::uint8_t buffer[512];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
  }

 private:
  int master_ = -1;
  std::string path_;
};

TEST(TermiosLine, SendsEveryByteValueExactly) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  TermiosLine line(pty.path());
  ASSERT_TRUE(line.Open(19200));
  std::vector<std::uint8_t> sent;
  for (int b = 0; b < 256; ++b) sent.push_back(static_cast<std::uint8_t>(b));
  sent.push_back(0x0A);
  sent.push_back(0x0D);
  for (std::uint8_t b : sent) {
    std::uint8_t latched = 0xFF;
    ASSERT_TRUE(line.Send(b, latched));
    EXPECT_EQ(latched, 0);  // no modem lines: no signal
  }
  EXPECT_EQ(pty.Drain(sent.size()), sent);
  line.Close();
}

TEST(TermiosLine, SetsRaw8N1AtTheBaudRateAndRestores) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  const int probe = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(probe, &before), 0);

  for (const auto& [baud, speed] : {std::pair{19200, B19200}, std::pair{38400, B38400}}) {
    TermiosLine line(pty.path());
    ASSERT_TRUE(line.Open(baud));
    termios mode{};
    ASSERT_EQ(::tcgetattr(probe, &mode), 0);
    EXPECT_EQ(::cfgetospeed(&mode), speed);
    EXPECT_EQ(mode.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(mode.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(mode.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(mode.c_oflag & OPOST, 0u);
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(mode.c_iflag & (IXON | ICRNL), 0u);
    line.Close();
    termios after{};
    ASSERT_EQ(::tcgetattr(probe, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
  }
  ::close(probe);
}

TEST(TermiosLine, RefusesAnUnknownSpeedAndAMissingDevice) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  TermiosLine line(pty.path());
  EXPECT_FALSE(line.Open(9600));
  TermiosLine missing("/nonexistent/ttyS9");
  EXPECT_FALSE(missing.Open(19200));
  std::uint8_t latched = 0;
  EXPECT_FALSE(missing.Send(0x00, latched));
}

TEST(TermiosLine, SendFailsOnceTheOtherSideIsGone) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  TermiosLine line(pty.path());
  ASSERT_TRUE(line.Open(19200));
  pty.CloseMaster();  // the device hangs up
  std::uint8_t latched = 0;
  EXPECT_FALSE(line.Send(0x4F, latched));
}

TEST(MachinePortOnPty, LinkTestFailsCleanlyWithoutModemLines) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  VirtualClock clock;
  NoKeys keys;
  PortTable table = DefaultPortTable();
  table.entries[0] = PortEntry{PortEntry::Kind::kDevice, pty.path()};
  MachinePort port(clock, keys, table, DeviceLineMaker());
  std::uint8_t speed = 1;
  EXPECT_FALSE(port.OpenMachinePort(0, speed));
  EXPECT_FALSE(port.IsOpen());
  // The bytes after the test and the closing bytes went out all the same.
  const std::vector<std::uint8_t> expected = {0x00, 0x10, 0x00, 0x10, 0xC0};
  EXPECT_EQ(pty.Drain(expected.size()), expected);
}

// A pseudo-terminal has no serial driver: the low-latency mode is not
// offered, which is no error. Kept open without an answer, the line still
// takes the byte-time measurement: 00h bytes only, then the closing bytes.
TEST(MachinePortOnPty, WithoutAnswerKeptOpenForTheByteTime) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
  VirtualClock clock;
  NoKeys keys;
  PortTable table = DefaultPortTable();
  table.entries[0] = PortEntry{PortEntry::Kind::kDevice, pty.path()};
  MachinePort port(clock, keys, table, DeviceLineMaker());
  std::uint8_t speed = 2;
  EXPECT_FALSE(port.OpenMachinePort(0, speed, WithoutAnswer::kKeepOpen));
  ASSERT_TRUE(port.IsOpen());
  EXPECT_EQ(port.Failure().cause, PortFailure::Cause::kNoAnswer);
  EXPECT_FALSE(port.LinkSeen().dtrOff);
  EXPECT_EQ(port.LineLowLatency(), LowLatency::kNotOffered);
  EXPECT_EQ(port.Baud(), 38400);
  std::uint8_t status = 0;
  EXPECT_FALSE(port.ReadStatus(status));  // no modem lines
  ByteTime time;
  ASSERT_TRUE(port.MeasureByteTime(time));
  EXPECT_NEAR(time.nominalMs, 10000.0 / 38400, 1e-9);
  port.CloseMachinePort();
  std::vector<std::uint8_t> expected = {0x00, 0x10};
  expected.insert(expected.end(), kByteTimeBytes + 1, 0x00);
  expected.insert(expected.end(), {0x00, 0x10, 0xC0});
  EXPECT_EQ(pty.Drain(expected.size()), expected);
}

// What the operator reads when the port does not open: the device and the
// system's reason on the box's second line.
TEST(MachinePortOnDevices, TheFailureNamesTheDeviceAndTheReason) {
  TempDir dir;
  std::ofstream(dir.file("plain")) << "not a serial port";
  std::ofstream(dir.file("locked")) << "";
  std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::none);
  Pty pty;
  struct Case {
    std::uint8_t setting;
    PortEntry entry;
    std::string reason;  // empty: the case does not apply here
  };
  const std::string kBox = "Fehler beim Öffnen der Schnittstelle|"_cp;
  const Case cases[] = {
      {0, PortEntry{PortEntry::Kind::kDevice, "/nonexistent/ttyS9"},
       "/nonexistent/ttyS9: Gerät oder Datei nicht gefunden"_cp},
      {1, PortEntry{PortEntry::Kind::kDevice, dir.file("plain")},
       dir.file("plain") + ": Keine serielle Schnittstelle"},
      // Root may open any file.
      {2, PortEntry{PortEntry::Kind::kDevice, dir.file("locked")},
       ::geteuid() == 0 ? "" : dir.file("locked") + ": Keine Berechtigung"},
      {3, PortEntry{PortEntry::Kind::kDevice, pty.path()},
       pty.ok() ? pty.path() + ": Steuergerät antwortet nicht"_cp : ""},
      {1, PortEntry{}, "COM2: kein Gerät (KANT_COM2)"_cp},
      {7, PortEntry{}, "COM8: gibt es nicht"},
  };
  for (const Case& c : cases) {
    if (c.reason.empty()) continue;
    VirtualClock clock;
    NoKeys keys;
    PortTable table = DefaultPortTable();
    if (c.setting < kPortCount) table.entries[c.setting] = c.entry;
    MachinePort port(clock, keys, table, DeviceLineMaker());
    std::uint8_t speed = 1;
    EXPECT_FALSE(port.OpenMachinePort(c.setting, speed));
    EXPECT_EQ(PortFailureMessage(port.Failure()), kBox + c.reason);
  }
}

}  // namespace
}  // namespace kant
