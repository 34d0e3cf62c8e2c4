// The headless back end for tests: scripted keys and clicks in, every cell's
// character and attribute out. It never blocks: when the modal loop wants an
// event and the script is empty, the idle hook runs (it may look at the screen
// and push more events); when there is still nothing, WaitEvent reports that,
// the application ends the innermost modal dialog with cancel, and Starved()
// becomes true.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/tui/backend.h"

namespace kant::tui {

class HeadlessBackend : public Backend {
 public:
  using IdleHook = std::function<void(HeadlessBackend&)>;

  // Script.
  void PushKey(KeyCode key);
  void PushKeys(std::initializer_list<KeyCode> keys);
  // Each CP437 byte as the plain key that types it (keys::CharKey).
  void PushText(std::string_view cp437);
  void PushClick(int column, int row);
  void PushEvent(const Event& event);
  std::size_t Pending() const { return script_.size(); }
  void SetIdleHook(IdleHook hook) { idle_ = std::move(hook); }
  // Where StopSignal comes from: a test's stand-in for a signal arriving (at
  // the n-th byte, say). None by default.
  void SetStopSource(std::function<int()> source) { stopSource_ = std::move(source); }

  // The last presented screen.
  const Screen& Shown() const { return shown_; }
  std::string RowText(int row) const { return shown_.RowText(row); }
  std::string Text(int column, int row, int width) const { return shown_.Text(column, row, width); }
  std::uint8_t CharAt(int column, int row) const { return shown_.CharAt(column, row); }
  std::uint8_t AttrAt(int column, int row) const { return shown_.AttrAt(column, row); }
  const CursorState& Cursor() const { return shown_.cursor; }
  // Finds text on a row; the column or -1.
  int Find(int row, std::string_view cp437) const;

  // True once a modal loop found the script empty and was cancelled.
  bool Starved() const { return starvations_ > 0; }
  int Starvations() const { return starvations_; }
  int Presents() const { return presents_; }
  int Bells() const { return bells_; }
  bool Suspended() const { return suspended_; }
  bool MouseVisible() const { return mouseVisible_; }

  // Backend
  void Present(const Screen& screen) override;
  bool PollEvent(Event& event) override;
  bool WaitEvent(Event& event) override;
  void Suspend() override { suspended_ = true; }
  void Resume() override { suspended_ = false; }
  void SetMouseVisible(bool visible) override { mouseVisible_ = visible; }
  void Bell() override { ++bells_; }
  int StopSignal() const override { return stopSource_ ? stopSource_() : 0; }

 private:
  std::deque<Event> script_;
  IdleHook idle_;
  std::function<int()> stopSource_;
  Screen shown_;
  int starvations_ = 0;
  int presents_ = 0;
  int bells_ = 0;
  bool suspended_ = false;
  bool mouseVisible_ = true;
};

}  // namespace kant::tui
