#include "platform/hw/serial_device.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace kant {
namespace {

namespace fs = std::filesystem;

// The last part of the target of a symbolic link ("ftdi_sio" for
// .../drivers/ftdi_sio), empty when there is no link.
std::string LinkName(const fs::path& link) {
  std::error_code error;
  const fs::path target = fs::read_symlink(link, error);
  return error ? std::string() : target.filename().string();
}

// The first line of a small sysfs file, empty when there is none.
std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The tty's name behind a device path: the last part after the links.
std::string TtyName(const std::string& path) {
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  return (error ? fs::path(path) : real).filename().string();
}

// Linux gives the slave sides of pseudo-terminals the majors 136 to 143.
bool IsPseudoTerminal(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  const unsigned int number = major(info.st_rdev);
  return number >= 136 && number <= 143;
}

}  // namespace

SerialDevice DescribeSerialDevice(const std::string& path, const std::string& sysRoot) {
  SerialDevice device;
  device.name = TtyName(path);
  if (IsPseudoTerminal(path)) {
    device.kind = SerialDevice::Kind::kPseudo;
    return device;
  }
  const fs::path tty = fs::path(sysRoot) / "class" / "tty" / device.name;
  std::error_code error;
  if (device.name.empty() || !fs::exists(tty, error)) return device;
  device.kind = SerialDevice::Kind::kVirtual;
  const fs::path hardware = fs::canonical(tty / "device", error);
  if (error) return device;

  // From the tty's device up towards the root: the first driver that is not
  // the kernel's serial core (its "port" and "ctrl" devices stand between a
  // UART's tty and the UART since Linux 6.5), the bus the hardware hangs on,
  // and for USB the device above the interface with its product texts.
  device.kind = SerialDevice::Kind::kBuiltIn;
  const fs::path devices = fs::canonical(fs::path(sysRoot) / "devices", error);
  bool usb = false;
  bool pci = false;
  for (fs::path at = hardware; at.has_relative_path() && at != devices; at = at.parent_path()) {
    const std::string subsystem = LinkName(at / "subsystem");
    if (device.driver.empty() && subsystem != "serial-base")
      device.driver = LinkName(at / "driver");
    if (subsystem == "usb" || subsystem == "usb-serial") usb = true;
    if (subsystem == "pci" && !usb) pci = true;
    if (usb && device.usbId.empty() && fs::exists(at / "idVendor", error)) {
      device.product = FirstLine(at / "product");
      device.manufacturer = FirstLine(at / "manufacturer");
      device.usbId = FirstLine(at / "idVendor") + ":" + FirstLine(at / "idProduct");
    }
  }
  if (usb) {
    device.kind = SerialDevice::Kind::kUsb;
  } else if (pci) {
    device.kind = SerialDevice::Kind::kPci;
  }
  return device;
}

std::string SerialDeviceText(const SerialDevice& device) {
  const std::string driver = device.driver.empty() ? "no driver named" : device.driver;
  switch (device.kind) {
    case SerialDevice::Kind::kNoSysEntry:
      return "none (no serial device of that name in /sys/class/tty)";
    case SerialDevice::Kind::kPseudo:
      return "none (a pseudo-terminal: no serial hardware, no modem lines)";
    case SerialDevice::Kind::kVirtual:
      return "none (a terminal without hardware behind it)";
    case SerialDevice::Kind::kBuiltIn:
      return driver + " (built-in UART)";
    case SerialDevice::Kind::kPci:
      return driver + " (UART on a PCI card)";
    case SerialDevice::Kind::kUsb: {
      std::string text = driver + " (USB adapter";
      std::string about = device.manufacturer;
      if (!device.product.empty()) about += (about.empty() ? "" : " ") + device.product;
      if (device.usbId.size() > 1) about += (about.empty() ? "" : ", ") + device.usbId;
      if (!about.empty()) text += ": " + about;
      return text + ")";
    }
  }
  return driver;
}

}  // namespace kant
