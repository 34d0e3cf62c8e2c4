// What the toolkit needs of a display: show the composed screen, deliver
// events, and hand the terminal to a child program and take it back. Two
// implementations: the terminal (ncursesw, terminal.h) and a headless one for
// tests (headless.h).
#pragma once

#include "platform/tui/event.h"
#include "platform/tui/screen.h"

namespace kant::tui {

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the screen (cells and cursor).
  virtual void Present(const Screen& screen) = 0;
  // The next event if one waits, without blocking; false when none waits.
  virtual bool PollEvent(Event& event) = 0;
  // Waits for the next event. False when no event will ever come (a headless
  // script that has run dry); the modal loop then cancels its dialog.
  virtual bool WaitEvent(Event& event) = 0;
  // Hands the terminal back (child program) and takes it again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // The mouse pointer shown or hidden.
  virtual void SetMouseVisible(bool visible) = 0;
  // Sounds the bell.
  virtual void Bell() = 0;
  // True once the display is gone for good (the terminal hung up): no event
  // will ever come again, and every modal dialog ends as cancelled.
  virtual bool Lost() const { return false; }
  // The signal that has asked the program to end (platform/os/stop_signals.h),
  // or 0. The application checks it before it waits for an event and at every
  // key read of the machine, and then throws StopRequest.
  virtual int StopSignal() const { return 0; }
};

}  // namespace kant::tui
