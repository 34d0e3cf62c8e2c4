// The application: the screen with an empty top line (row 0), an empty bottom
// line (row 24) and the desktop between them; the 63-entry colour palette;
// the windows on the desktop; the modal event loop; the global set of enabled
// commands; the history lists of input lines; suspending the screen around a
// child program; the mouse pointer flag. It is also the key source of the
// machine link, so keys are read from one place; that key read never draws.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/keys.h"
#include "platform/tui/backend.h"
#include "platform/tui/dialog.h"
#include "platform/tui/view.h"

namespace kant::tui {

// Attribute bytes of the application palette, entries 1 to 63 at index 0 to 62:
// background and menu entries 1-7, windows 8-31, dialogs 32-63.
using Palette = std::array<std::uint8_t, 63>;

// The group between the top and the bottom line; it holds the windows.
class Desktop : public Group {
 public:
  explicit Desktop(Application& app);
  std::uint8_t MapColor(int index) const override;

 protected:
  void DrawBackground(Canvas& canvas) override;
};

class Application : public KeySource {
 public:
  Application(Backend& backend, const Palette& palette);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Backend& GetBackend() { return *backend_; }
  // The composed screen (as it will be shown at the next Update).
  const Screen& GetScreen() const { return screen_; }

  // Palette entry 1 to 63 (70h outside).
  std::uint8_t PaletteEntry(int entry) const;
  // A dialog palette index i (1 to 32) is application entry 31 + i.
  std::uint8_t DialogColor(int index) const { return PaletteEntry(31 + index); }

  Desktop& GetDesktop() { return *desktop_; }
  // The desktop on the screen: columns 0-79, rows 1-23.
  Rect DesktopBounds() const;

  // Windows. Open inserts a window into the desktop (centred first when it is
  // a Dialog with the centred flag, and moved up or left as far as it would
  // reach beyond the desktop's edge, so that every box is seen whole), makes
  // it the active window and shows it at once. Close removes and destroys it; the area beneath is
  // redrawn.
  template <class T>
  T* Open(std::unique_ptr<T> window) {
    T* raw = window.get();
    OpenView(std::unique_ptr<View>(std::move(window)));
    return raw;
  }
  View* OpenView(std::unique_ptr<View> window);
  void Close(View* window);
  bool IsOpen(const View* window) const;

  // Runs an opened window modally: events go to it until a command ends it
  // (EndModal) and the window accepts that command (Valid; cancel 11 asks
  // nobody). Returns the command. The window stays open. May be nested.
  // A stop signal while it waits throws StopRequest out of it.
  std::uint16_t ExecView(View& window);
  // Opens, runs modally, closes and destroys a window; returns the command.
  std::uint16_t ExecDialog(std::unique_ptr<View> window);
  // Ends the innermost modal loop with a command.
  void EndModal(std::uint16_t command);
  // The innermost window run modally, or null.
  View* ModalView() const;

  // Puts an event into the queue that the modal loop reads before the back end.
  void PutEvent(const Event& event);

  // Enabled commands (all are enabled at start). Changing the set makes the
  // buttons on screen update themselves.
  void EnableCommand(std::uint16_t command);
  void DisableCommand(std::uint16_t command);
  bool CommandEnabled(std::uint16_t command) const;

  // Drawing: Invalidate marks the screen for repainting; Update repaints when
  // needed and shows the screen. Redraw forces a full repaint and show.
  void Invalidate() { dirty_ = true; }
  void Update();
  void Redraw();

  // The child-program hand-over: Suspend gives the terminal back; Resume takes
  // it again and redraws everything.
  void Suspend();
  void Resume();
  bool IsSuspended() const { return suspended_; }

  // The mouse pointer.
  void ShowMouse();
  void HideMouse();
  bool MouseVisible() const { return mouseVisible_; }

  void Bell() { backend_->Bell(); }

  // History lists, by number, shared by all input lines that use the number.
  // Newest first, no duplicates, at most kHistoryLimit entries.
  static constexpr std::size_t kHistoryLimit = 20;
  const std::vector<std::string>& History(int id) const;
  void AddHistory(int id, const std::string& text);

  // KeySource: the next key press without waiting (other events are dropped).
  // It only reads the back end and never draws: the machine polls keys
  // between two timed step bytes, and a repaint there would stretch the
  // step. Whoever changes a window between moves shows it with Update.
  // Once the back end reports a stop signal it throws StopRequest
  // (platform/os/stop_signals.h), as does the wait for the next event.
  KeyCode ReadKey() override;

 private:
  struct ModalFrame {
    View* view;
    bool ended = false;
    std::uint16_t command = 0;
  };
  void NextEvent(Event& event);
  // Moves a window (bounds relative to the desktop) so that it lies within
  // the desktop.
  void KeepOnDesktop(View& window) const;
  void Repaint();
  void SyncButtons();

  Backend* backend_;
  Palette palette_;
  Screen screen_;
  std::unique_ptr<Desktop> desktop_;
  std::deque<Event> pending_;
  std::vector<ModalFrame*> modal_;
  std::vector<std::uint8_t> disabled_;  // bit set of 65536 commands
  std::map<int, std::vector<std::string>> histories_;
  bool dirty_ = true;
  bool suspended_ = false;
  bool mouseVisible_ = true;
};

}  // namespace kant::tui
