// A serial line to the control unit: 8N1 at 19200 or 38400 baud, DTR and RTS
// driven by us, ring indicator and carrier detect read back. Nothing is ever
// received. Implemented over termios for real devices and in-process for the
// simulated control unit.
#pragma once

#include <cstdint>

#include "platform/hw/clock.h"

namespace kant {

// Modem status bits, as in the 8250's modem status register.
namespace modem {
inline constexpr std::uint8_t kRing = 0x40;     // ring indicator: HOME signal
inline constexpr std::uint8_t kCarrier = 0x80;  // carrier detect: overload / tool contact
}  // namespace modem

// How a line that sends on the program's own clock paces its bytes: when the
// last byte has left, and how long one byte occupies the line.
struct LinePacing {
  Ticks freeAt = 0;
  Ticks byteTicks = 0;
};

// A straight move handed over whole: `steps` step bytes, `bothSteps` of them
// the byte of a step on both axes and the rest the byte of a step on the main
// axis alone, the last of them going out at lastAt (the last on both axes at
// lastBothAt).
struct WholeMove {
  std::uint8_t mainByte = 0;
  std::uint8_t bothByte = 0;
  std::int32_t steps = 0;
  std::int32_t bothSteps = 0;
  Ticks lastAt = 0;
  Ticks lastBothAt = 0;
  // The modem status bits that would stop or mark the move when they rose.
  std::uint8_t signalMask = 0;
};

// What became of the request for the port's low-latency mode (the driver
// hands received and sent bytes on at once instead of gathering them; a USB
// adapter's latency timer goes to its shortest).
enum class LowLatency {
  kNotAsked,    // not a device that has the mode (the simulated line)
  kNotOffered,  // the driver does not offer the mode
  kAlreadyOn,   // it was on before the line was opened
  kSwitchedOn,  // the line switched it on and switches it off on close
  kRefused,     // the driver offers the mode but would not switch it on
};

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // Opens the line at the given baud rate, 8N1, DTR and RTS off, remembering
  // the previous line settings. False when the device cannot be opened or set.
  virtual bool Open(int baud) = 0;
  // Why the last Open failed: the system's error number (errno), 0 when it
  // did not fail or gave no number.
  virtual int OpenError() const { return 0; }
  // Restores the previous line settings and closes. Safe to call twice.
  virtual void Close() = 0;

  virtual bool SetDtr(bool on) = 0;
  virtual bool SetRts(bool on) = 0;
  // The modem status now (modem::kRing, modem::kCarrier); false when unreadable.
  virtual bool ReadStatus(std::uint8_t& status) = 0;

  // Waits until the previous byte has left the transmitter, reads the modem
  // status at that moment into latched, then hands the byte over. False when
  // the line failed (write error, device gone, transmitter that never empties):
  // then nothing may be taken as sent.
  virtual bool Send(std::uint8_t byte, std::uint8_t& latched) = 0;

  // Whole moves, for a line to a machine that nobody watches, timed on a
  // clock that only the program moves (the run-time estimate): such a line
  // takes a move without a byte-by-byte round trip. WholeMovePacing is false
  // for a line that takes bytes one by one only.
  virtual bool WholeMovePacing(LinePacing& /*pacing*/) { return false; }
  // Takes the move as if its bytes had gone out at their times and moves the
  // clock to its last byte. False, with nothing sent, when the move must go
  // byte by byte: a signal of the mask might rise during it, or something
  // happens at a particular byte.
  virtual bool SendWholeMove(const WholeMove& /*move*/) { return false; }

  // The low-latency mode as Open left it; a failed request is no error.
  virtual LowLatency LowLatencyMode() const { return LowLatency::kNotAsked; }
};

}  // namespace kant
