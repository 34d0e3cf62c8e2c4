// The back end the program runs on when a simulated control unit may be
// behind its port: the terminal's back end with the keys of the simulated
// keyboard merged in. The simulator presses its keys (KANT_SIM_KEYS) as the
// n-th byte is sent; every poll and wait here hands out such a key first and
// only then the terminal's own events. The dialogs and the machine link's key
// read both take their keys from the back end's events, so both see them.
#pragma once

#include "platform/os/keys.h"
#include "platform/tui/backend.h"

namespace kant {

class SimKeysBackend : public tui::Backend {
 public:
  explicit SimKeysBackend(tui::Backend& inner) : inner_(inner) {}

  // The simulated keyboard; nullptr (the default) for none. It is set once
  // the simulated unit exists, which is after the screen has started.
  void SetKeys(KeySource* keys) { keys_ = keys; }

  void Present(const tui::Screen& screen) override { inner_.Present(screen); }
  bool PollEvent(tui::Event& event) override;
  bool WaitEvent(tui::Event& event) override;
  void Suspend() override { inner_.Suspend(); }
  void Resume() override { inner_.Resume(); }
  void SetMouseVisible(bool visible) override { inner_.SetMouseVisible(visible); }
  void Bell() override { inner_.Bell(); }
  bool Lost() const override { return inner_.Lost(); }
  int StopSignal() const override { return inner_.StopSignal(); }

 private:
  // A key the simulated keyboard has pressed, as an event; false when none waits.
  bool TakeSimKey(tui::Event& event);

  tui::Backend& inner_;
  KeySource* keys_ = nullptr;
};

}  // namespace kant
