// A serial line on a real device through termios: raw 8N1 at 19200 or 38400
// baud, modem lines through TIOCMGET/TIOCMBIS/TIOCMBIC, the driver's
// low-latency mode asked for where it has one (TIOCSSERIAL). The previous
// line settings are restored on close.
#pragma once

#include <termios.h>

#include <string>

#include "platform/hw/serial_line.h"

namespace kant {

class TermiosLine : public SerialLine {
 public:
  explicit TermiosLine(std::string path);
  ~TermiosLine() override;
  TermiosLine(const TermiosLine&) = delete;
  TermiosLine& operator=(const TermiosLine&) = delete;

  bool Open(int baud) override;
  int OpenError() const override { return openError_; }
  void Close() override;
  bool SetDtr(bool on) override;
  bool SetRts(bool on) override;
  bool ReadStatus(std::uint8_t& status) override;
  bool Send(std::uint8_t byte, std::uint8_t& latched) override;
  LowLatency LowLatencyMode() const override { return lowLatency_; }

 private:
  bool SetModemBit(int bit, bool on);
  bool WaitTransmitterEmpty();
  void AskLowLatency();
  void RestoreLowLatency();

  std::string path_;
  int fd_ = -1;
  int openError_ = 0;
  bool hasLineStatus_ = false;  // the driver reports the UART's line status
  termios saved_{};
  LowLatency lowLatency_ = LowLatency::kNotAsked;
};

}  // namespace kant
