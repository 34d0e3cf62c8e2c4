// A serial line to the control unit: 8N1 at 19200 or 38400 baud, DTR and RTS
// driven by us, ring indicator and carrier detect read back. Nothing is ever
// received. Implemented over termios for real devices and in-process for the
// simulated control unit.
#pragma once

#include <cstdint>

namespace kant {

// Modem status bits, as in the 8250's modem status register.
namespace modem {
inline constexpr std::uint8_t kRing = 0x40;     // ring indicator: HOME signal
inline constexpr std::uint8_t kCarrier = 0x80;  // carrier detect: overload / tool contact
}  // namespace modem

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
};

}  // namespace kant
