// What stands behind a serial device path, as the kernel describes it under
// /sys: a UART on the main board, a USB adapter (with its chip's driver and
// the product and maker the adapter reports), a PCI card, or no hardware at
// all (a pseudo-terminal). Only read, never changed.
#pragma once

#include <string>

namespace kant {

struct SerialDevice {
  enum class Kind {
    kNoSysEntry,  // the kernel lists no tty of that name (no such device)
    kPseudo,      // a pseudo-terminal: no hardware, no modem lines
    kVirtual,     // a tty without hardware behind it (a virtual console)
    kBuiltIn,     // a UART of the main board (platform, PnP or ACPI device)
    kPci,         // a UART on a PCI or PCIe card
    kUsb,         // a USB adapter
  };
  Kind kind = Kind::kNoSysEntry;
  std::string name;          // the tty's name, "ttyUSB0"
  std::string driver;        // the kernel's driver, "ftdi_sio", "serial"; empty when none
  std::string product;       // USB: the adapter's product text, where it gives one
  std::string manufacturer;  // USB: its maker, where it gives one
  std::string usbId;         // USB: vendor:product, "0403:6001"
};

// Describes the device at path (symbolic links such as /dev/serial/by-id/...
// followed) from the tree at sysRoot ("/sys", or a copy of its shape for tests).
SerialDevice DescribeSerialDevice(const std::string& path, const std::string& sysRoot = "/sys");

// One line for people: "ftdi_sio (USB adapter: FTDI FT232R USB UART, 0403:6001)".
std::string SerialDeviceText(const SerialDevice& device);

}  // namespace kant
