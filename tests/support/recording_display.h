// A RunDisplay for tests: records every opening, status and closing in order,
// so a run's test can check what the operator would have seen and when.
#pragma once

#include <string>
#include <vector>

#include "run/run_display.h"

namespace kant {

class RecordingDisplay : public RunDisplay {
 public:
  enum class CallKind { Open, Update, Close };

  struct Call {
    CallKind what;
    RunStatus status;  // the status of an Update; default for Open and Close
  };

  std::vector<Call> calls;

  void Open() override { calls.push_back({CallKind::Open, {}}); }
  void Update(const RunStatus& status) override { calls.push_back({CallKind::Update, status}); }
  void Close() override { calls.push_back({CallKind::Close, {}}); }

  // Every status shown, in order.
  std::vector<RunStatus> Statuses() const {
    std::vector<RunStatus> statuses;
    for (const Call& c : calls) {
      if (c.what == CallKind::Update) statuses.push_back(c.status);
    }
    return statuses;
  }

  // The status texts shown, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Call& c : calls) {
      if (c.what == CallKind::Update) texts.push_back(c.status.text);
    }
    return texts;
  }

  // True when every Update came between an Open and its Close, and the last
  // Open was closed.
  bool UpdatesWhileOpen() const {
    bool open = false;
    for (const Call& c : calls) {
      if (c.what == CallKind::Open) open = true;
      if (c.what == CallKind::Close) open = false;
      if (c.what == CallKind::Update && !open) return false;
    }
    return !open;
  }
};

}  // namespace kant
