// Keys as the PC BIOS reports them: scan code x 256 + character code. One key
// source serves the dialogs and the machine link's non-blocking key read.
#pragma once

#include <cstdint>

namespace kant {

using KeyCode = std::uint16_t;

namespace keys {
inline constexpr KeyCode kNone = 0x0000;
inline constexpr KeyCode kEsc = 0x011B;
inline constexpr KeyCode kEnter = 0x1C0D;
inline constexpr KeyCode kTab = 0x0F09;
inline constexpr KeyCode kShiftTab = 0x0F00;
inline constexpr KeyCode kBackspace = 0x0E08;
inline constexpr KeyCode kSpace = 0x3920;
inline constexpr KeyCode kUp = 0x4800;
inline constexpr KeyCode kDown = 0x5000;
inline constexpr KeyCode kLeft = 0x4B00;
inline constexpr KeyCode kRight = 0x4D00;
inline constexpr KeyCode kHome = 0x4700;
inline constexpr KeyCode kEnd = 0x4F00;
inline constexpr KeyCode kPgUp = 0x4900;
inline constexpr KeyCode kPgDn = 0x5100;
inline constexpr KeyCode kIns = 0x5200;
inline constexpr KeyCode kDel = 0x5300;
inline constexpr KeyCode kF3 = 0x3D00;

// Alt+letter: the letter's scan code, character 0.
KeyCode AltLetter(char letter);
// A plain character key as the BIOS reports it (scan code of the key that
// types it, where there is one, and the character).
KeyCode CharKey(unsigned char c);
// The letter of an Alt+letter code, or 0.
char AltLetterOf(KeyCode code);
// A keypad key with NumLock on: the keypad key's scan code and its character
// ('0' to '9' and '.'; keypad 8 is 4838h). kNone for other characters.
KeyCode KeypadKey(char c);

inline constexpr std::uint8_t ScanCode(KeyCode code) {
  return static_cast<std::uint8_t>(code >> 8);
}
inline constexpr std::uint8_t CharCode(KeyCode code) {
  return static_cast<std::uint8_t>(code & 0xFF);
}
}  // namespace keys

// A non-blocking source of key presses.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next waiting key, removed from the buffer; keys::kNone when none waits.
  virtual KeyCode ReadKey() = 0;
};

}  // namespace kant
