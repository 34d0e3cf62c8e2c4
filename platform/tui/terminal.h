// The terminal back end through ncursesw: CP437 cells shown as Unicode, the
// PC's 16 foreground and 8 background colours, keys as BIOS codes (Alt+letter
// as ESC prefix, keypad digits in application keypad mode), clicks of mouse
// button 1, a short ESC delay.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/tui/backend.h"

namespace kant::tui {

// The size of the terminal on standard output; false when it is not a terminal.
// The programs need at least Screen::kColumns x Screen::kRows.
bool TerminalSize(int& columns, int& rows);

class TerminalBackend : public Backend {
 public:
  // The text (UTF-8) shown instead of the screen while the terminal is
  // smaller than the screen, for its columns and rows.
  using TooSmallText = std::function<std::string(int columns, int rows)>;

  explicit TerminalBackend(TooSmallText tooSmall = {});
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
  // The stop signal that has arrived (platform/os/stop_signals.h), or 0.
  int StopSignal() const override;

 private:
  bool ReadEvent(Event& event, bool wait);
  // After a change of the terminal's size: the screen again, or the
  // too-small text while it does not fit.
  void Resized();
  void ShowTooSmall();
  void SetupColors();
  int PairFor(std::uint8_t attr, bool& bold) const;
  // Shows the cursor of a screen: hidden, an underline or a block, at its cell.
  void ShowCursor(const CursorState& cursor);
  // Gives the terminal its own cursor shape back (before it is handed over).
  void RestoreCursorShape();

  bool started_ = false;
  bool suspended_ = false;
  bool lost_ = false;
  bool colors16_ = false;
  bool tooSmall_ = false;
  TooSmallText tooSmallText_;
  Screen shown_;             // the last screen presented
  bool haveScreen_ = false;  // a screen has been presented
  bool haveShown_ = false;   // the terminal shows shown_
  // The cursor the terminal shows: -1 unknown, 0 hidden, 1 underline, 2 block.
  int cursorShown_ = -1;
  // The terminal's string that sets the cursor shape (DECSCUSR, a parameter:
  // 2 a steady block, 4 a steady underline) and the one that resets it; null
  // when the terminal has none.
  const char* shapeSet_ = nullptr;
  const char* shapeReset_ = nullptr;
  bool shapeChanged_ = false;  // a shape was set since the terminal was taken
};

}  // namespace kant::tui
