// The serial driver of the machine link: the machine port with its link test,
// one byte sent at a time with the modem status latched at that moment, the
// busy delays in timer ticks, the stopwatch and the non-blocking key read.
// Port setting 4 is the no-machine mode: nothing is sent, the timing runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "machine/port_table.h"
#include "platform/hw/clock.h"
#include "platform/hw/serial_line.h"
#include "platform/os/keys.h"

namespace kant {

inline constexpr std::uint8_t kNoMachinePort = 4;             // port setting of the no-machine mode
inline constexpr std::uint16_t kTicksPerDelayPeriod = 12049;  // one DelayMs period (~10.1 ms)

// Why OpenMachinePort failed, for the operator's message.
struct PortFailure {
  enum class Cause {
    kNone,        // it did not fail
    kNoSuchPort,  // a port setting above 4
    kNoDevice,    // no device behind the port (an empty KANT_COMn)
    kOpen,        // the device could not be opened or set
    kNoAnswer,    // the control unit did not answer the link test
  };
  Cause cause = Cause::kNone;
  std::uint8_t portSetting = 0;
  std::string device;  // the device path, or "sim"; empty for kNoSuchPort and kNoDevice
  int error = 0;       // kOpen: the system's error number, 0 when not known
};

class MachinePort {
 public:
  MachinePort(Clock& clock, KeySource& keys, PortTable ports, LineMaker makeLine);
  ~MachinePort();
  MachinePort(const MachinePort&) = delete;
  MachinePort& operator=(const MachinePort&) = delete;

  // Opens the port of portSetting (0..3 COM1..COM4, 4 no machine) and runs the
  // link test. A line-speed setting other than 1 or 2 is replaced by 1 here.
  // True when the port is usable and the control unit answered; otherwise
  // Failure() says why.
  bool OpenMachinePort(std::uint8_t portSetting, std::uint8_t& lineSpeedSetting);
  const PortFailure& Failure() const { return failure_; }
  // Sends the closing bytes and restores the line. Safe when nothing is open.
  void CloseMachinePort();

  // Sends one byte once the previous one has left, latching the modem status
  // of that moment. True in the no-machine mode (nothing sent); false when
  // the port is not open or the line failed: the byte did not go out.
  bool SendByte(std::uint8_t b);
  // The modem status latched by the last SendByte (modem::kRing, modem::kCarrier).
  std::uint8_t LatchedStatus() const { return latched_; }
  void ClearLatchedStatus() { latched_ = 0; }

  // Lets moves go out whole where the line can take them. Only for a run
  // that nobody watches, with no keys to read and on a virtual clock (the
  // run-time estimate): a whole move reads no key between its bytes.
  void AllowWholeMoves() { wholeMoves_ = true; }
  // The line's pacing; false when moves go byte by byte.
  bool WholeMovePacing(LinePacing& pacing) {
    return wholeMoves_ && line_ && line_->WholeMovePacing(pacing);
  }
  // Hands a move over whole (see SerialLine::SendWholeMove); the latched
  // status is clear afterwards, as no signal rose. False: nothing was sent.
  bool SendWholeMove(const WholeMove& move);

  // The ring indicator (HOME signal) now. Always true in the no-machine mode,
  // so that a dry run can go on; false when no port is open.
  bool IsHomeSignal();
  // The next waiting key as a BIOS code, or 0; never waits.
  KeyCode ReadKey() { return keys_.ReadKey(); }

  // Waits n + 1 ticks.
  void DelayTicks(std::uint16_t n);
  // Waits ms div 10 periods of 12 049 ticks; below 10 not at all.
  void DelayMs(std::uint16_t ms);
  // Measures elapsed ticks from StartStopwatch to ReadStopwatch.
  void StartStopwatch();
  std::uint32_t ReadStopwatch();

  // The highest feed the line can carry (mm/min): 2800 at 19200 baud, 5600 at
  // 38400, and 5600 before opening and in the no-machine mode.
  std::uint16_t TopFeed() const { return topFeed_; }
  bool NoMachine() const { return noMachine_; }
  bool IsOpen() const { return noMachine_ || line_ != nullptr; }
  Clock& clock() { return clock_; }

 private:
  bool LinkTest();

  Clock& clock_;
  KeySource& keys_;
  PortTable ports_;
  LineMaker makeLine_;
  std::unique_ptr<SerialLine> line_;
  bool noMachine_ = false;
  bool wholeMoves_ = false;
  std::uint8_t latched_ = 0;
  std::uint16_t topFeed_ = 5600;
  Ticks stopwatchStart_ = 0;
  PortFailure failure_;
};

}  // namespace kant
