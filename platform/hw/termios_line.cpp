#include "platform/hw/termios_line.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/hw/monotonic.h"

namespace kant {
namespace {

// A byte takes about half a millisecond; a transmitter that has not emptied
// after this long is taken as dead.
constexpr long long kDrainLimitNs = 1000000000LL;
constexpr long long kSpinNs = 2000000LL;

speed_t SpeedOf(int baud) {
  switch (baud) {
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    default:
      return B0;
  }
}

}  // namespace

TermiosLine::TermiosLine(std::string path) : path_(std::move(path)) {}

TermiosLine::~TermiosLine() { Close(); }

bool TermiosLine::Open(int baud) {
  Close();
  openError_ = 0;
  // Gives up the half-opened device, keeping the reason.
  const auto fail = [this](int error) {
    openError_ = error;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return false;
  };
  const speed_t speed = SpeedOf(baud);
  if (speed == B0) return fail(EINVAL);
  // Non-blocking so that opening does not wait for a carrier; writes block.
  fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) return fail(errno);
  const int flags = ::fcntl(fd_, F_GETFL);
  termios mode{};
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      ::tcgetattr(fd_, &saved_) != 0) {
    return fail(errno);
  }
  mode = saved_;
  ::cfmakeraw(&mode);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  // CLOCAL: carrier detect is a signal of the control unit, not a hang-up.
  mode.c_cflag |= CS8 | CLOCAL | CREAD;
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  if (::cfsetispeed(&mode, speed) != 0 || ::cfsetospeed(&mode, speed) != 0 ||
      ::tcsetattr(fd_, TCSANOW, &mode) != 0) {
    const int error = errno;
    ::tcsetattr(fd_, TCSANOW, &saved_);
    return fail(error);
  }
  ::tcflush(fd_, TCIOFLUSH);
  AskLowLatency();
  unsigned int lsr = 0;
  hasLineStatus_ = ::ioctl(fd_, TIOCSERGETLSR, &lsr) == 0;
  // A device without modem lines (a pseudo-terminal) refuses these; the link
  // test then finds no control unit.
  SetDtr(false);
  SetRts(false);
  return true;
}

void TermiosLine::Close() {
  if (fd_ < 0) return;
  WaitTransmitterEmpty();
  RestoreLowLatency();
  ::tcsetattr(fd_, TCSANOW, &saved_);
  ::close(fd_);
  fd_ = -1;
  lowLatency_ = LowLatency::kNotAsked;
}

// Every byte of the step timing waits for the one before it to leave: a
// driver that gathers bytes (a USB adapter's latency timer) makes each wait
// longer. The mode is a user's flag of the serial driver; a driver without
// it refuses TIOCGSERIAL, which is no fault of the line.
void TermiosLine::AskLowLatency() {
  serial_struct serial{};
  if (::ioctl(fd_, TIOCGSERIAL, &serial) != 0) {
    lowLatency_ = LowLatency::kNotOffered;
    return;
  }
  if ((serial.flags & ASYNC_LOW_LATENCY) != 0) {
    lowLatency_ = LowLatency::kAlreadyOn;
    return;
  }
  serial.flags |= ASYNC_LOW_LATENCY;
  serial_struct now{};
  const bool set = ::ioctl(fd_, TIOCSSERIAL, &serial) == 0 &&
                   ::ioctl(fd_, TIOCGSERIAL, &now) == 0 && (now.flags & ASYNC_LOW_LATENCY) != 0;
  lowLatency_ = set ? LowLatency::kSwitchedOn : LowLatency::kRefused;
}

void TermiosLine::RestoreLowLatency() {
  if (lowLatency_ != LowLatency::kSwitchedOn) return;
  serial_struct serial{};
  if (::ioctl(fd_, TIOCGSERIAL, &serial) == 0) {
    serial.flags &= ~ASYNC_LOW_LATENCY;
    ::ioctl(fd_, TIOCSSERIAL, &serial);
  }
}

bool TermiosLine::SetModemBit(int bit, bool on) {
  if (fd_ < 0) return false;
  return ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

bool TermiosLine::SetDtr(bool on) { return SetModemBit(TIOCM_DTR, on); }
bool TermiosLine::SetRts(bool on) { return SetModemBit(TIOCM_RTS, on); }

bool TermiosLine::ReadStatus(std::uint8_t& status) {
  status = 0;
  int bits = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &bits) != 0) return false;
  if (bits & TIOCM_RI) status |= modem::kRing;
  if (bits & TIOCM_CD) status |= modem::kCarrier;
  return true;
}

bool TermiosLine::WaitTransmitterEmpty() {
  const long long start = MonotonicNs();
  // Spin for the first stretch (a byte takes half a millisecond), then poll
  // gently up to the limit.
  auto pause = [start]() {
    const long long waited = MonotonicNs() - start;
    if (waited > kDrainLimitNs) return false;
    if (waited > kSpinNs) {
      const timespec gap{0, 100000};
      ::nanosleep(&gap, nullptr);
    }
    return true;
  };
  for (;;) {
    int queued = 0;
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) break;  // no queue to watch: rely on tcdrain
    if (queued == 0) break;
    if (!pause()) return false;
  }
  // The queue is empty. A UART that reports its line status tells when the
  // last byte has left the shift register; tcdrain would sleep at least a
  // scheduler tick for that, longer than a step at the top feed.
  if (hasLineStatus_) {
    for (;;) {
      unsigned int lsr = 0;
      if (::ioctl(fd_, TIOCSERGETLSR, &lsr) != 0) break;
      if (lsr & TIOCSER_TEMT) return true;
      if (!pause()) return false;
    }
  }
  while (::tcdrain(fd_) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool TermiosLine::Send(std::uint8_t byte, std::uint8_t& latched) {
  if (fd_ < 0 || !WaitTransmitterEmpty()) return false;
  // A line without modem status (a pseudo-terminal) shows no signal.
  if (!ReadStatus(latched)) latched = 0;
  for (;;) {
    const ssize_t written = ::write(fd_, &byte, 1);
    if (written == 1) return true;
    if (written < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace kant
