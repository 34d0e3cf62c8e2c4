/*
 * Runs the kant-port check of one machine port and prints its findings as "name: value" lines.
 * PortEntryFor turns the operator's device name into a port entry. RunPortCheck puts that entry
 * into slot kCheckedPort of a fresh port table and opens it through MachinePort. It then prints
 * the driver, the low-latency state, the link test result and the measured byte time, and unless
 * byteTimeOnly is set it watches the modem lines through WatchSignals. Last it closes the port, so
 * the port stays open across the whole watch.
 */
#include "tools/commands/port_check.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "common/cp437.h"
#include "machine/port_message.h"
#include "machine/serial_driver.h"
#include "platform/hw/serial_device.h"
#include "platform/os/keys.h"

namespace kant {
namespace {

// MachinePort asks a KeySource for keys; this one reports no key on every read. The key that ends
// the watch comes from rig.keyPressed instead.
class NoKeys : public KeySource {
 public:
  KeyCode ReadKey() override { return keys::kNone; }
};

// The port check opens the port as COM1 of a table of its own.
constexpr std::uint8_t kCheckedPort = 0;

// Turns the port's low-latency state into the text of the "low_latency:" line.
std::string LowLatencyText(LowLatency mode) {
  switch (mode) {
    case LowLatency::kNotAsked:
      return "not applicable";
    case LowLatency::kNotOffered:
      return "not offered by the driver";
    case LowLatency::kAlreadyOn:
      return "on (it was on already)";
    case LowLatency::kSwitchedOn:
      return "on (switched on, off again at the end)";
    case LowLatency::kRefused:
      return "off (the driver refused it)";
  }
  // Reached only for a value outside the five listed cases; the line then shows an empty text.
  return {};
}

// What the link test saw, in the order of its steps.
std::string LinkTestText(const LinkTestSeen& seen, bool answered) {
  // The checks below follow the steps in order, and the first step not seen names the cause. When
  // every step was seen but no answer came, only the final switch-off is left to blame.
  if (answered) {
    return "answered (carrier detect off with DTR off, on after DTR on and the link bytes 00h "
           "10h)";
  }
  if (!seen.dtrOff) return "no answer: DTR cannot be switched (a device without modem lines)";
  if (!seen.statusRead) return "no answer: the modem status cannot be read";
  if (seen.carrierWithoutDtr) {
    return "no answer: carrier detect is on while DTR is off (it must be off: cable or control "
           "unit)";
  }
  if (!seen.dtrOn) return "no answer: DTR cannot be switched on";
  if (!seen.bytesSent) return "no answer: the link bytes 00h 10h did not go out";
  if (!seen.carrierAfterBytes) {
    return "no answer: carrier detect stayed off after DTR on and the link bytes 00h 10h "
           "(control unit off, cable or port wrong)";
  }
  return "no answer: DTR and RTS could not be switched off again";
}

// A message box text of the programs as one line of UTF-8.
std::string BoxLine(const std::string& cp437) {
  // Each '|' in the box text becomes a blank so the message prints on one output line.
  std::string text = Cp437ToUtf8(cp437);
  std::replace(text.begin(), text.end(), '|', ' ');
  return text;
}

double Seconds(Ticks ticks) {
  // For example, ticks equal to 1.5 times kTicksPerSecond give 1.5 seconds.
  return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond);
}

void PrintSignals(std::FILE* out, double seconds, std::uint8_t status) {
  // Ring indicator is shown as HOME and carrier detect as overload or tool contact. The flush
  // makes each line appear at once even when out is a pipe.
  std::fprintf(out, "signals: %9.3f s  HOME %-3s  overload/contact %s\n", seconds,
               (status & modem::kRing) != 0 ? "on" : "off",
               (status & modem::kCarrier) != 0 ? "on" : "off");
  std::fflush(out);
}

// HOME and overload or tool contact as they change, until a key.
void WatchSignals(MachinePort& port, PortCheckRig& rig, std::FILE* out) {
  std::uint8_t status = 0;
  if (!port.ReadStatus(status)) {
    std::fprintf(out, "signals: not readable (the device has no modem lines)\n");
    return;
  }
  std::fprintf(out,
               "watch: HOME on ring indicator, overload/tool contact on carrier detect; "
               "a line at each change, until a key is pressed\n");
  // Times printed are relative to this start, so the first line shows 0.000 s.
  const Ticks start = rig.clock->Now();
  PrintSignals(out, 0.0, status);
  std::uint8_t shown = status;
  while (!rig.keyPressed()) {
    if (!port.ReadStatus(status)) {
      std::fprintf(out, "signals: no longer readable\n");
      return;
    }
    // Only the two watched bits are kept, so changes on other modem lines print nothing.
    status &= modem::kRing | modem::kCarrier;
    if (status == shown) continue;
    shown = status;
    PrintSignals(out, Seconds(rig.clock->Now() - start), status);
  }
}

}  // namespace

PortEntry PortEntryFor(const std::string& device, const EnvLookup& lookup) {
  if (device == "sim") return PortEntry{PortEntry::Kind::kSim, {}};
  // "COM1" up to COM plus kPortCount picks entry n-1 of the table built from the environment, for
  // example "COM2" gives entries[1]. The match is case-sensitive, so "com1" or "COM0" falls
  // through to being a device path.
  if (device.size() == 4 && device.compare(0, 3, "COM") == 0 && device[3] >= '1' &&
      device[3] <= '0' + kPortCount) {
    return PortTableFromEnvironment(lookup).entries[static_cast<std::size_t>(device[3] - '1')];
  }
  return PortEntry{PortEntry::Kind::kDevice, device};
}

int RunPortCheck(const PortCheckOptions& options, const PortEntry& entry, PortCheckRig& rig,
                 std::FILE* out) {
  std::fprintf(out,
               "note: sends only bytes that move nothing (the link bytes 00h and 10h, 00h to "
               "time the line, C0h all outputs off at the end); motion enable stays off\n");
  switch (entry.kind) {
    case PortEntry::Kind::kSim:
      std::fprintf(out, "device: sim\ndriver: none (the simulated control unit)\n");
      break;
    case PortEntry::Kind::kDevice:
      std::fprintf(out, "device: %s\ndriver: %s\n", entry.path.c_str(),
                   SerialDeviceText(DescribeSerialDevice(entry.path, rig.sysRoot)).c_str());
      break;
    case PortEntry::Kind::kNone:
      std::fprintf(out, "device: none\n");
      break;
  }
  std::fprintf(out, "baud: %d\n", options.baud);

  // The port sees a one-entry table of its own, whatever the operator's table holds in the other
  // slots.
  NoKeys noKeys;
  PortTable table;
  table.entries[kCheckedPort] = entry;
  MachinePort port(*rig.clock, noKeys, table, rig.makeLine);
  // 38400 selects line speed 2; 19200, and any other value, selects 1.
  std::uint8_t lineSpeed = options.baud == 38400 ? 2 : 1;
  // The result is only whether the control unit answered the link test. Whether the port opened at
  // all is asked separately through IsOpen, because with kKeepOpen an unanswered port stays open
  // for the later steps.
  const bool answered = port.OpenMachinePort(kCheckedPort, lineSpeed, WithoutAnswer::kKeepOpen);
  if (!port.IsOpen()) {
    std::fprintf(out, "error: %s\n", BoxLine(PortFailureMessage(port.Failure())).c_str());
    return 2;
  }
  std::fprintf(out, "low_latency: %s\n", LowLatencyText(port.LineLowLatency()).c_str());
  std::fprintf(out, "link_test: %s\n", LinkTestText(port.LinkSeen(), answered).c_str());

  ByteTime time;
  const bool measured = port.MeasureByteTime(time);
  if (measured) {
    std::fprintf(out, "byte_time_ms: %.3f (nominal %.3f, median of %d bytes)\n", time.measuredMs,
                 time.nominalMs, kByteTimeBytes);
    std::fprintf(out, "byte_time_slow: %s\n",
                 time.Slow() ? "yes: moves run slower than their feed and the run-time estimate "
                               "does not hold; the programs say so at start (README: The serial "
                               "line to the control unit)"
                             : "no");
  } else {
    std::fprintf(out, "byte_time_ms: not measured (a byte did not go out)\n");
  }
  std::fflush(out);

  if (!options.byteTimeOnly) WatchSignals(port, rig, out);
  port.CloseMachinePort();
  // Exit codes: 2 (could not open) was returned above. 1 means a byte did not go out, or there was
  // no answer without byteTimeOnly. For example, byteTimeOnly with no answer and a measured byte
  // time gives 0.
  if (!measured) return 1;
  return answered || options.byteTimeOnly ? 0 : 1;
}

}  // namespace kant
