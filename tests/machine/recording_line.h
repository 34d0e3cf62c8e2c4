// A serial line that records every byte with its time and plays scripted
// modem status: enough to check byte streams without the simulated machine.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine/serial_driver.h"
#include "platform/hw/virtual_clock.h"
#include "platform/os/keys.h"

namespace kant::test {

struct SentByte {
  std::uint8_t byte;
  Ticks at;
};

struct LineScript {
  std::vector<SentByte> record;
  // Modem status latched with the n-th byte (0-based) after the link test.
  std::function<std::uint8_t(std::size_t n)> status;
  // Status read directly (IsHomeSignal).
  std::uint8_t liveStatus = 0;
  // Bytes after the link test from which on every send fails; -1 never.
  long deadAfter = -1;
  // Sends refused once each, by attempt number (0-based, every attempt after
  // the mark counted, refused ones too): bytes the line lost.
  std::vector<std::size_t> refused;
  std::size_t attempts = 0;
  std::size_t linkBytes = 0;  // bytes of the link test, not counted above
  bool linkDone = false;
};

class RecordingLine : public SerialLine {
 public:
  RecordingLine(Clock& clock, LineScript& script) : clock_(clock), s_(script) {}
  bool Open(int) override { return true; }
  void Close() override {}
  bool SetDtr(bool on) override {
    dtr_ = on;
    if (!on && s_.record.size() >= 2) {
      s_.linkDone = true;
      s_.linkBytes = s_.record.size();
    }
    return true;
  }
  bool SetRts(bool) override { return true; }
  bool ReadStatus(std::uint8_t& status) override {
    if (!s_.linkDone) {
      status = (dtr_ && s_.record.size() >= 2) ? modem::kCarrier : 0;
      return true;
    }
    status = s_.liveStatus;
    return true;
  }
  bool Send(std::uint8_t byte, std::uint8_t& latched) override {
    latched = 0;
    if (s_.linkDone) {
      const std::size_t n = s_.record.size() - s_.linkBytes;
      if (s_.deadAfter >= 0 && static_cast<long>(n) >= s_.deadAfter) return false;
      const std::size_t attempt = s_.attempts++;
      for (std::size_t r : s_.refused)
        if (r == attempt) return false;
      if (s_.status) latched = s_.status(n);
    }
    s_.record.push_back({byte, clock_.Now()});
    return true;
  }

 private:
  Clock& clock_;
  LineScript& s_;
  bool dtr_ = false;
};

// Keys pressed once a given number of bytes has been sent.
class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(LineScript& script) : s_(script) {}
  // key becomes readable once `afterBytes` bytes after the link test are out.
  void Press(std::size_t afterBytes, KeyCode key) { pending_.push_back({afterBytes, key}); }
  KeyCode ReadKey() override {
    const std::size_t sent = s_.record.size() - s_.linkBytes;
    if (!pending_.empty() && sent >= pending_.front().first) {
      const KeyCode k = pending_.front().second;
      pending_.pop_front();
      return k;
    }
    return keys::kNone;
  }

 private:
  LineScript& s_;
  std::deque<std::pair<std::size_t, KeyCode>> pending_;
};

// A machine port on a recording line, opened and past its link test.
struct RecordingPort {
  VirtualClock clock;
  LineScript script;
  ScriptedKeys keys{script};
  PortTable table;
  MachinePort port;

  RecordingPort()
      : table(SimTable()), port(clock, keys, table, [this](const PortEntry&) {
          return std::unique_ptr<SerialLine>(new RecordingLine(clock, script));
        }) {
    std::uint8_t speed = 2;
    opened = port.OpenMachinePort(0, speed);
    Mark();
  }

  // The bytes sent after the link test.
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out;
    for (std::size_t i = script.linkBytes; i < script.record.size(); ++i)
      out.push_back(script.record[i].byte);
    return out;
  }
  // Forget what was sent so far (the record keeps counting from here).
  void Mark() {
    script.linkBytes = script.record.size();
    script.attempts = 0;
  }

  bool opened = false;

 private:
  static PortTable SimTable() {
    PortTable t;
    t.entries[0].kind = PortEntry::Kind::kSim;
    return t;
  }
};

}  // namespace kant::test
