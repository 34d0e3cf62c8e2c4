// Events of the toolkit: key presses (BIOS codes), mouse clicks (screen column
// and row), commands (16-bit codes) and broadcasts (a command sent to every
// view of a group).
#pragma once

#include <cstdint>

#include "platform/os/keys.h"

namespace kant::tui {

// The toolkit's own command codes. The rest of the 16-bit range belongs to the
// programs.
inline constexpr std::uint16_t kCmValid = 0;  // Valid(kCmValid): was the view created properly?
inline constexpr std::uint16_t kCmOk = 10;
inline constexpr std::uint16_t kCmCancel = 11;  // Esc; ends a dialog without asking its views
inline constexpr std::uint16_t kCmYes = 12;
inline constexpr std::uint16_t kCmNo = 13;

// Broadcasts used inside the toolkit (high codes, away from the programs' codes).
inline constexpr std::uint16_t kBcDefault = 0xFF01;  // Enter: the default button presses itself
inline constexpr std::uint16_t kBcCommandSetChanged =
    0xFF02;                                              // buttons re-read their command's state
inline constexpr std::uint16_t kBcListFocused = 0xFF03;  // a list box moved its cursor (source set)
inline constexpr std::uint16_t kBcListActivated = 0xFF04;  // Enter or double use on a list item

enum class EventKind { None, Key, Mouse, Command, Broadcast };

class View;

struct Event {
  EventKind kind = EventKind::None;
  KeyCode key = 0;            // Key: scan code x 256 + character
  int column = 0;             // Mouse: screen column of a button-1 press
  int row = 0;                // Mouse: screen row
  std::uint16_t command = 0;  // Command, Broadcast
  View* source = nullptr;     // Broadcast: the view that sent it (may be null)

  static Event Key(KeyCode key) {
    Event e;
    e.kind = EventKind::Key;
    e.key = key;
    return e;
  }
  static Event Click(int column, int row) {
    Event e;
    e.kind = EventKind::Mouse;
    e.column = column;
    e.row = row;
    return e;
  }
  static Event Command(std::uint16_t command) {
    Event e;
    e.kind = EventKind::Command;
    e.command = command;
    return e;
  }
  static Event Broadcast(std::uint16_t command, View* source = nullptr) {
    Event e;
    e.kind = EventKind::Broadcast;
    e.command = command;
    e.source = source;
    return e;
  }

  // Marks the event as consumed.
  void Clear() { kind = EventKind::None; }
  bool IsKey(KeyCode k) const { return kind == EventKind::Key && key == k; }
};

}  // namespace kant::tui
