#include "machine/serial_driver.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kant {
namespace {

constexpr std::uint8_t kLinkByteA = 0x00;
constexpr std::uint8_t kLinkByteB = 0x10;
constexpr std::uint8_t kAuxAllOff = 0xC0;  // auxiliary register, every output off
constexpr std::uint16_t kFeedPerSpeedStep = 1400;
constexpr std::uint16_t kHighestTopFeed = 5600;

int BaudOf(std::uint8_t lineSpeedSetting) { return lineSpeedSetting == 2 ? 38400 : 19200; }

}  // namespace

MachinePort::MachinePort(Clock& clock, KeySource& keys, PortTable ports, LineMaker makeLine)
    : clock_(clock), keys_(keys), ports_(std::move(ports)), makeLine_(std::move(makeLine)) {}

MachinePort::~MachinePort() {
  if (line_) line_->Close();
}

bool ByteTime::Slow() const { return measuredMs > kSlowLineFactor * nominalMs; }

bool MachinePort::OpenMachinePort(std::uint8_t portSetting, std::uint8_t& lineSpeedSetting,
                                  WithoutAnswer withoutAnswer) {
  if (IsOpen()) CloseMachinePort();
  failure_ = PortFailure{};
  linkSeen_ = LinkTestSeen{};
  failure_.portSetting = portSetting;
  if (portSetting == kNoMachinePort) {
    noMachine_ = true;
    return true;
  }
  if (portSetting > kNoMachinePort) {
    failure_.cause = PortFailure::Cause::kNoSuchPort;
    return false;
  }
  const PortEntry& entry = ports_.entries[portSetting];
  failure_.device = entry.kind == PortEntry::Kind::kSim ? "sim" : entry.path;
  std::unique_ptr<SerialLine> line =
      entry.kind != PortEntry::Kind::kNone && makeLine_ ? makeLine_(entry) : nullptr;
  if (!line) {
    failure_.cause = PortFailure::Cause::kNoDevice;
    failure_.device.clear();
    return false;
  }

  if (lineSpeedSetting != 1 && lineSpeedSetting != 2) lineSpeedSetting = 1;
  if (!line->Open(BaudOf(lineSpeedSetting))) {
    failure_.cause = PortFailure::Cause::kOpen;
    failure_.error = line->OpenError();
    return false;
  }
  line_ = std::move(line);
  baud_ = BaudOf(lineSpeedSetting);

  topFeed_ = static_cast<std::uint16_t>(
      std::min<int>(kFeedPerSpeedStep << lineSpeedSetting, kHighestTopFeed));
  latched_ = 0;

  const bool answered = LinkTest();
  // The control unit expects these two bytes whatever the test found.
  SendByte(kLinkByteA);
  DelayMs(20);
  SendByte(kLinkByteB);
  if (!answered) {
    failure_.cause = PortFailure::Cause::kNoAnswer;
    if (withoutAnswer == WithoutAnswer::kClose) CloseMachinePort();
    return false;
  }
  return true;
}

// The control unit shows carrier detect inactive while DTR is off, and active
// once DTR is on and the bytes 00h and 10h have arrived.
bool MachinePort::LinkTest() {
  LinkTestSeen& seen = linkSeen_;
  std::uint8_t status = 0;
  seen.dtrOff = line_->SetDtr(false);
  if (!seen.dtrOff) return false;
  DelayMs(200);
  seen.statusRead = line_->ReadStatus(status);
  if (!seen.statusRead) return false;
  seen.carrierWithoutDtr = (status & modem::kCarrier) != 0;
  if (seen.carrierWithoutDtr) return false;

  seen.dtrOn = line_->SetDtr(true);
  if (!seen.dtrOn) return false;
  DelayMs(100);
  if (!SendByte(kLinkByteA)) return false;
  DelayMs(20);
  seen.bytesSent = SendByte(kLinkByteB);
  if (!seen.bytesSent || !line_->ReadStatus(status)) return false;
  seen.carrierAfterBytes = (status & modem::kCarrier) != 0;
  if (!seen.carrierAfterBytes) return false;

  // From now on DTR and RTS stay off; carrier detect carries the overload line.
  return line_->SetDtr(false) && line_->SetRts(false);
}

void MachinePort::CloseMachinePort() {
  if (noMachine_) {
    noMachine_ = false;
    return;
  }
  if (!line_) return;
  SendByte(kLinkByteA);
  DelayMs(10);
  SendByte(kLinkByteB);
  DelayMs(10);
  SendByte(kAuxAllOff);
  DelayMs(10);
  line_->Close();
  line_.reset();
}

bool MachinePort::SendByte(std::uint8_t b) {
  if (noMachine_) return true;
  if (!line_) return false;
  std::uint8_t status = 0;
  if (!line_->Send(b, status)) return false;
  latched_ = status;
  return true;
}

bool MachinePort::SendWholeMove(const WholeMove& move) {
  if (!wholeMoves_ || !line_ || !line_->SendWholeMove(move)) return false;
  latched_ = 0;
  return true;
}

bool MachinePort::ReadStatus(std::uint8_t& status) {
  status = 0;
  return !noMachine_ && line_ && line_->ReadStatus(status);
}

bool MachinePort::MeasureByteTime(ByteTime& time) {
  time = ByteTime{};
  if (noMachine_ || !line_) return false;
  // Each send waits until the byte before it has left, so the interval
  // between two sends is the time the line takes for one byte. The median
  // leaves out the sends the system interrupted.
  std::array<Ticks, kByteTimeBytes> intervals{};
  Ticks before = 0;
  for (int k = 0; k <= kByteTimeBytes; ++k) {
    if (!SendByte(kLinkByteA)) return false;
    const Ticks now = clock_.Now();
    if (k > 0) intervals[static_cast<std::size_t>(k - 1)] = now - before;
    before = now;
  }
  const auto middle = intervals.begin() + kByteTimeBytes / 2;
  std::nth_element(intervals.begin(), middle, intervals.end());
  time.measuredMs = static_cast<double>(*middle) * 1000.0 / static_cast<double>(kTicksPerSecond);
  // Start bit, eight data bits, stop bit.
  time.nominalMs = 10.0 * 1000.0 / baud_;
  return true;
}

bool MachinePort::IsHomeSignal() {
  if (noMachine_) return true;
  std::uint8_t status = 0;
  return line_ && line_->ReadStatus(status) && (status & modem::kRing) != 0;
}

void MachinePort::DelayTicks(std::uint16_t n) { clock_.Wait(static_cast<Ticks>(n) + 1); }

void MachinePort::DelayMs(std::uint16_t ms) {
  // One deadline for all periods, so that the periods do not add up overhead.
  const Ticks periods = ms / 10;
  if (periods == 0) return;
  clock_.WaitUntil(clock_.Now() + periods * kTicksPerDelayPeriod);
}

void MachinePort::StartStopwatch() { stopwatchStart_ = clock_.Now(); }

std::uint32_t MachinePort::ReadStopwatch() {
  return static_cast<std::uint32_t>(clock_.Now() - stopwatchStart_);
}

}  // namespace kant
