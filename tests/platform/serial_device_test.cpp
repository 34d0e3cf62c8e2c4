// The driver behind a serial device, read from a tree shaped as the kernel's
// /sys: a UART of the main board behind the serial core's port devices, a
// USB adapter with its chip's driver and its product texts, a USB modem
// class adapter, a PCI card, a console without hardware, and no entry.
#include "platform/hw/serial_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace kant {
namespace {

namespace fs = std::filesystem;

// A /sys of our own: devices with their bus, driver and files, and the
// class/tty links to them.
class FakeSys {
 public:
  std::string root() const { return dir_.dir(); }

  // A device at path under devices/, on bus, bound to driver (may be empty).
  FakeSys& Device(const std::string& path, const std::string& bus, const std::string& driver) {
    const fs::path at = fs::path(root()) / "devices" / path;
    fs::create_directories(at);
    const fs::path busDir = fs::path(root()) / "bus" / bus;
    fs::create_directories(busDir / "drivers");
    fs::create_directory_symlink(busDir, at / "subsystem");
    if (!driver.empty()) {
      fs::create_directories(busDir / "drivers" / driver);
      fs::create_directory_symlink(busDir / "drivers" / driver, at / "driver");
    }
    return *this;
  }
  FakeSys& File(const std::string& path, const std::string& text) {
    std::ofstream(fs::path(root()) / "devices" / path) << text << "\n";
    return *this;
  }
  // class/tty/name, with its device link when device is not empty.
  FakeSys& Tty(const std::string& name, const std::string& device) {
    const fs::path tty = fs::path(root()) / "class" / "tty" / name;
    fs::create_directories(tty);
    if (!device.empty()) {
      fs::create_directory_symlink(fs::path(root()) / "devices" / device, tty / "device");
    }
    return *this;
  }

 private:
  TempDir dir_;
};

TEST(SerialDevice, NamesTheDriverAndWhatStandsBehindIt) {
  FakeSys sys;
  // A 16550 of the main board on PnP, with the serial core's devices between
  // it and the tty (Linux 6.5 on).
  sys.Device("pnp0/00:00", "pnp", "serial")
      .Device("pnp0/00:00/00:00:0", "serial-base", "ctrl")
      .Device("pnp0/00:00/00:00:0/00:00:0.0", "serial-base", "port")
      .Tty("ttyS0", "pnp0/00:00/00:00:0/00:00:0.0");
  // An FTDI adapter: the tty's device is the usb-serial port, above it the
  // interface and the USB device with its texts, above that the root hub.
  const std::string hub = "pci0000:00/0000:00:14.0/usb1";
  sys.Device("pci0000:00/0000:00:14.0", "pci", "xhci_hcd")
      .Device(hub, "usb", "usb")
      .File(hub + "/idVendor", "1d6b")
      .File(hub + "/idProduct", "0002")
      .File(hub + "/product", "xHCI Host Controller")
      .Device(hub + "/1-2", "usb", "usb")
      .File(hub + "/1-2/idVendor", "0403")
      .File(hub + "/1-2/idProduct", "6001")
      .File(hub + "/1-2/product", "FT232R USB UART")
      .File(hub + "/1-2/manufacturer", "FTDI")
      .Device(hub + "/1-2/1-2:1.0", "usb", "ftdi_sio")
      .Device(hub + "/1-2/1-2:1.0/ttyUSB0", "usb-serial", "ftdi_sio")
      .Tty("ttyUSB0", hub + "/1-2/1-2:1.0/ttyUSB0");
  // A modem-class adapter that names no maker.
  sys.Device(hub + "/1-3", "usb", "usb")
      .File(hub + "/1-3/idVendor", "2341")
      .File(hub + "/1-3/idProduct", "0043")
      .Device(hub + "/1-3/1-3:1.0", "usb", "cdc_acm")
      .Tty("ttyACM0", hub + "/1-3/1-3:1.0");
  // A PCIe card.
  sys.Device("pci0000:00/0000:00:1c.0/0000:03:00.0", "pci", "exar_serial")
      .Device("pci0000:00/0000:00:1c.0/0000:03:00.0/serial8250.0", "platform", "")
      .Tty("ttyS4", "pci0000:00/0000:00:1c.0/0000:03:00.0/serial8250.0");
  // The console: a tty without a device.
  sys.Tty("tty1", "");

  struct Case {
    std::string path;
    SerialDevice::Kind kind;
    std::string text;
  };
  const Case cases[] = {
      {"/dev/ttyS0", SerialDevice::Kind::kBuiltIn, "serial (built-in UART)"},
      {"/dev/ttyUSB0", SerialDevice::Kind::kUsb,
       "ftdi_sio (USB adapter: FTDI FT232R USB UART, 0403:6001)"},
      {"/dev/ttyACM0", SerialDevice::Kind::kUsb, "cdc_acm (USB adapter: 2341:0043)"},
      {"/dev/ttyS4", SerialDevice::Kind::kPci, "exar_serial (UART on a PCI card)"},
      {"/dev/tty1", SerialDevice::Kind::kVirtual, "none (a terminal without hardware behind it)"},
      {"/dev/ttyS9", SerialDevice::Kind::kNoSysEntry,
       "none (no serial device of that name in /sys/class/tty)"},
  };
  for (const Case& c : cases) {
    const SerialDevice device = DescribeSerialDevice(c.path, sys.root());
    EXPECT_EQ(device.kind, c.kind) << c.path;
    EXPECT_EQ(SerialDeviceText(device), c.text) << c.path;
  }
}

// A link such as /dev/serial/by-id/... is followed to the tty it names.
TEST(SerialDevice, FollowsALinkToTheTty) {
  FakeSys sys;
  sys.Device("platform/serial8250", "platform", "serial8250").Tty("ttyS1", "platform/serial8250");
  TempDir dev;
  std::ofstream(dev.file("ttyS1")) << "";
  fs::create_symlink(dev.file("ttyS1"), dev.file("usb-adapter-port0"));
  const SerialDevice device = DescribeSerialDevice(dev.file("usb-adapter-port0"), sys.root());
  EXPECT_EQ(device.name, "ttyS1");
  EXPECT_EQ(SerialDeviceText(device), "serial8250 (built-in UART)");
}

TEST(SerialDevice, APseudoTerminalHasNoHardware) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr) {
    GTEST_SKIP() << "no pseudo-terminal";
  }
  const SerialDevice device = DescribeSerialDevice(ptsname(master));
  ::close(master);
  EXPECT_EQ(device.kind, SerialDevice::Kind::kPseudo);
}

}  // namespace
}  // namespace kant
