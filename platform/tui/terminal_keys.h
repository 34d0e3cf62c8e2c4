// The terminal back end's key translation, as pure functions: what ncurses
// and the terminal deliver, turned into BIOS key codes (scan code x 256 +
// character). Kept apart from ncurses so tests need no terminal.
#pragma once

#include <string_view>

#include "platform/os/keys.h"

namespace kant::tui {

// The ncurses function-key codes the back end uses (the values of <curses.h>,
// checked against it where the back end is built).
namespace curses_keys {
inline constexpr int kDown = 0402;
inline constexpr int kUp = 0403;
inline constexpr int kLeft = 0404;
inline constexpr int kRight = 0405;
inline constexpr int kHome = 0406;
inline constexpr int kBackspace = 0407;
inline constexpr int kDel = 0512;
inline constexpr int kIns = 0513;
inline constexpr int kPgDn = 0522;
inline constexpr int kPgUp = 0523;
inline constexpr int kEnter = 0527;
inline constexpr int kA1 = 0534;  // keypad 7
inline constexpr int kA3 = 0535;  // keypad 9
inline constexpr int kB2 = 0536;  // keypad 5
inline constexpr int kC1 = 0537;  // keypad 1
inline constexpr int kC3 = 0540;  // keypad 3
inline constexpr int kBackTab = 0541;
inline constexpr int kEnd = 0550;
inline constexpr int kF3 = 0413;  // KEY_F(3)
}  // namespace curses_keys

// An ncurses function-key code as a BIOS code; keys::kNone when the key is
// not used. The keypad codes (A1, A3, B2, C1, C3) count as keypad digits.
KeyCode TranslateCursesKey(int code);

// An ncurses key known only by its terminfo name (the extended keypad keys of
// xterm-like terminals: "ka2" keypad 8, "kb1" 4, "kb3" 6, "kc2" 2, "kpZRO" 0,
// "kpDOT" '.', ...; the standard ones "ka1", "ka3", "kb2", "kc1", "kc3" too)
// as the BIOS code of the keypad key with NumLock on; keys::kNone otherwise.
KeyCode TranslateCursesKeyName(std::string_view name);

// A typed character (a Unicode code point; control characters as they come:
// 0Dh/0Ah Enter, 09h Tab, 08h/7Fh Backspace, 1Bh Esc, other control
// characters Ctrl+letter) as a BIOS code. A character that code page 437
// lacks gives keys::kNone.
KeyCode TranslateCharacter(char32_t ch);

// The bytes that followed an ESC within the escape delay: "" is Esc itself,
// one letter or digit is Alt+that key, "[A" and "OA" are the cursor keys,
// "OR" and "[13~" F3, "Op"
// to "Oy" the keypad digits 0 to 9 in application keypad mode (the BIOS code
// of the keypad key with its digit, as with NumLock on), "[2~" Ins, "[3~" Del
// and so on. keys::kNone for a sequence that is not known.
KeyCode TranslateEscape(std::string_view afterEsc);

// Is an escape sequence (the bytes after ESC seen so far) complete? The back
// end reads bytes until it is, or until none follows within the delay.
bool EscapeComplete(std::string_view afterEsc);

}  // namespace kant::tui
