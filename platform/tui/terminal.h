// The terminal back end through ncursesw: CP437 cells shown as Unicode, the
// PC's 16 foreground and 8 background colours, keys as BIOS codes (Alt+letter
// as ESC prefix, keypad digits in application keypad mode), clicks of mouse
// button 1, a short ESC delay.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tui/backend.h"

namespace kant::tui {

// The size of the terminal on standard output; false when it is not a terminal.
// The programs need at least Screen::kColumns x Screen::kRows.
bool TerminalSize(int& columns, int& rows);

class TerminalBackend : public Backend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Takes the terminal (ncurses start); false when that fails.
  bool Start();
  // Gives it back for good.
  void Stop();

  void Present(const Screen& screen) override;
  bool PollEvent(Event& event) override;
  bool WaitEvent(Event& event) override;
  void Suspend() override;
  void Resume() override;
  void SetMouseVisible(bool visible) override;
  void Bell() override;
  bool Lost() const override { return lost_; }

 private:
  bool ReadEvent(Event& event, bool wait);
  void SetupColors();
  int PairFor(std::uint8_t attr, bool& bold) const;

  bool started_ = false;
  bool suspended_ = false;
  bool lost_ = false;
  bool colors16_ = false;
  Screen shown_;
  bool haveShown_ = false;
};

}  // namespace kant::tui
