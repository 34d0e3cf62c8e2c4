// kant-port: the machine port checked without moving the machine.
//
//   kant-port DEVICE [--baud 19200|38400] [--byte-time]
//
// Opens the port as the programs do, names the device's driver, runs the
// programs' link test, measures the byte time, and shows the HOME and
// overload lines at each change until a key is pressed (tools/commands/port_check.h).
// Prints "name: value" lines; --help gives the call forms and the exit codes.
//
// Exit code 0 when the control unit answered and the byte time was measured
// (with --byte-time: when the byte time was measured), 1 when it did not
// answer or a byte did not go out, 2 when the command line cannot be used or
// the port cannot be opened, 128 + the signal's number when a stop signal
// ended the watch.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/command_line.h"
#include "platform/hw/real_clock.h"
#include "platform/hw/realtime.h"
#include "platform/os/stop_signals.h"
#include "sim/control_unit.h"
#include "sim/sim_settings.h"
#include "tools/commands/port_check.h"

namespace kant {
namespace {

constexpr CommandHelp kHelp{
    "kant-port", "GERÄT [--baud 19200|38400] [--byte-time]\n",
    "Prüft die Schnittstelle zum Steuergerät, ohne die Maschine zu bewegen: nennt den\n"
    "Treiber des Geräts, macht den Verbindungstest der Programme (DTR, die Bytes 00h 10h,\n"
    "Carrier Detect), misst, wie lange die Leitung für ein Byte braucht, gegen ihre\n"
    "Sollzeit, und zeigt dann HOME (Ring Indicator) und Überlast/Werkzeugkontakt\n"
    "(Carrier Detect) bei jeder Änderung, bis eine Taste gedrückt wird. Sendet nur\n"
    "Bytes, die nichts bewegen; die Motorfreigabe bleibt aus. Gibt Zeilen\n"
    "\"name: wert\" aus.\n"
    "  GERÄT        ein Gerätepfad (/dev/ttyS0, /dev/ttyUSB0, /dev/serial/by-id/...),\n"
    "               COM1 bis COM4 wie die Programme sie sehen (KANT_COM1 bis KANT_COM4,\n"
    "               sonst /dev/ttyS0 bis /dev/ttyS3) oder sim, das simulierte\n"
    "               Steuergerät (KANT_SIM_* gelten, KANT_SIM_BYTE_DELAY_US macht es langsam)\n"
    "  --baud       Geschwindigkeit der Leitung: 19200 (Vorgabe) oder 38400\n"
    "  --byte-time  nur Treiber, Verbindungstest und Bytezeit, ohne die Anzeige der Leitungen\n"
    "\n"
    "Exit-Codes: 0 das Steuergerät hat geantwortet und die Bytezeit ist gemessen\n"
    "(--byte-time: die Bytezeit ist gemessen), 1 keine Antwort oder ein Byte ging nicht\n"
    "hinaus, 2 Befehlszeile unbrauchbar oder Schnittstelle nicht zu öffnen, 128 + N\n"
    "durch Signal N beendet.\n"};

// Standard input without line buffering and echo while the watch runs, so
// that any key ends it at once; restored on the way out.
class KeyInput {
 public:
  KeyInput() {
    if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    terminal_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~KeyInput() {
    if (terminal_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;

  // Waits up to a millisecond; true once a key came, the input ended or a
  // stop signal arrived.
  bool Pressed() {
    if (PendingStopSignal() != 0) return true;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&p, 1, 1);
    if (ready < 0) return PendingStopSignal() != 0;
    if (ready == 0) return false;
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (p.revents & POLLIN) == 0) return true;
    char key = 0;
    const ssize_t n = ::read(STDIN_FILENO, &key, 1);
    return n >= 0 || PendingStopSignal() != 0;
  }

 private:
  termios saved_{};
  bool terminal_ = false;
};

int Main(int argc, char** argv) {
  if (AnswerHelpOrVersion(kHelp, argc, argv)) return 0;
  PortCheckOptions options;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg(argv[k]);
    if (arg == "--byte-time") {
      options.byteTimeOnly = true;
    } else if (arg == "--baud") {
      if (k + 1 == argc) return UsageError(kHelp, "--baud ohne Wert");
      const std::string_view baud(argv[++k]);
      if (baud == "19200") {
        options.baud = 19200;
      } else if (baud == "38400") {
        options.baud = 38400;
      } else {
        return UsageError(kHelp, "--baud nimmt 19200 oder 38400, nicht " + std::string(baud));
      }
    } else if (!arg.empty() && arg[0] != '-' && options.device.empty()) {
      options.device = std::string(arg);
    } else {
      return UsageError(kHelp, "unbekanntes Argument: " + std::string(arg));
    }
  }
  if (options.device.empty()) return UsageError(kHelp, "kein Gerät angegeben");

  const auto lookup = [](const char* name) -> const char* { return std::getenv(name); };
  const PortEntry entry = PortEntryFor(options.device, lookup);
  // The line's timing is measured as the programs run: at real-time priority
  // where the system allows it.
  RequestRealtimeScheduling();
  InstallStopSignals();

  RealClock clock;
  std::unique_ptr<ControlUnit> simulated;
  PortCheckRig rig;
  rig.clock = &clock;
  rig.makeLine = DeviceLineMaker([&simulated, &clock, lookup] {
    simulated = std::make_unique<ControlUnit>(SimSettingsFromEnvironment({}, lookup));
    return simulated->MakeLine(clock);
  });
  KeyInput input;
  rig.keyPressed = [&input] { return input.Pressed(); };
  const int code = RunPortCheck(options, entry, rig, stdout);
  const int signal = PendingStopSignal();
  return signal != 0 ? 128 + signal : code;
}

}  // namespace
}  // namespace kant

int main(int argc, char** argv) { return kant::Main(argc, argv); }
