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

// What the link test saw, step by step; a step it did not reach stays false.
struct LinkTestSeen {
  bool dtrOff = false;             // DTR could be switched off
  bool statusRead = false;         // the modem status could be read then
  bool carrierWithoutDtr = false;  // carrier detect was active with DTR off (it must not be)
  bool dtrOn = false;              // DTR could be switched on
  bool bytesSent = false;          // the link bytes 00h and 10h went out
  bool carrierAfterBytes = false;  // carrier detect came after them: the control unit answered
  bool operator==(const LinkTestSeen&) const = default;
};

// How long the line takes to hand over one byte, against ten bit times at
// its baud rate. A USB adapter that gathers bytes takes far longer; every
// step then waits for it, and moves run slower than their feed.
struct ByteTime {
  double measuredMs = 0.0;
  double nominalMs = 0.0;
  bool Slow() const;  // above 1.5 times nominal
};
inline constexpr double kSlowLineFactor = 1.5;
// The bytes MeasureByteTime sends: the link byte 00h, a step byte without
// a step, which moves nothing whatever the motion enable says.
inline constexpr int kByteTimeBytes = 64;

// Whether OpenMachinePort keeps the line open when the control unit does not
// answer: the port check measures and watches the line all the same.
enum class WithoutAnswer { kClose, kKeepOpen };

class MachinePort {
 public:
  MachinePort(Clock& clock, KeySource& keys, PortTable ports, LineMaker makeLine);
  ~MachinePort();
  MachinePort(const MachinePort&) = delete;
  MachinePort& operator=(const MachinePort&) = delete;

  // Opens the port of portSetting (0..3 COM1..COM4, 4 no machine) and runs the
  // link test. A line-speed setting other than 1 or 2 is replaced by 1 here.
  // True when the port is usable and the control unit answered; otherwise
  // Failure() says why, and LinkSeen() what the link test saw.
  bool OpenMachinePort(std::uint8_t portSetting, std::uint8_t& lineSpeedSetting,
                       WithoutAnswer withoutAnswer = WithoutAnswer::kClose);
  const PortFailure& Failure() const { return failure_; }
  const LinkTestSeen& LinkSeen() const { return linkSeen_; }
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

  // The modem status now (modem::kRing, modem::kCarrier); false in the
  // no-machine mode, with no port open or when the line cannot tell.
  bool ReadStatus(std::uint8_t& status);
  // Measures the byte time with kByteTimeBytes bytes 00h sent back to back,
  // each once the one before has left: the median of their intervals. False
  // in the no-machine mode or when a byte did not go out.
  bool MeasureByteTime(ByteTime& time);
  // The baud rate of the open line, 0 when none is open.
  int Baud() const { return line_ ? baud_ : 0; }
  // The line's low-latency mode as its opening left it.
  LowLatency LineLowLatency() const {
    return line_ ? line_->LowLatencyMode() : LowLatency::kNotAsked;
  }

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
  int baud_ = 0;
  bool noMachine_ = false;
  bool wholeMoves_ = false;
  std::uint8_t latched_ = 0;
  std::uint16_t topFeed_ = 5600;
  Ticks stopwatchStart_ = 0;
  PortFailure failure_;
  LinkTestSeen linkSeen_;
};

}  // namespace kant
