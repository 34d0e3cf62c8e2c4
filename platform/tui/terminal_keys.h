// The terminal back end's key translation, as pure functions: what ncurses
// and the terminal deliver, turned into BIOS key codes (scan code x 256 +
// character). Kept apart from ncurses so tests need no terminal.
#pragma once

#include <string_view>

#include "platform/os/keys.h"

namespace kant::tui {

// An ncurses function-key code (KEY_UP, KEY_DC, KEY_A1, ...; the values of
// <curses.h>) as a BIOS code; keys::kNone when the key is not used.
KeyCode TranslateCursesKey(int code);

// A typed character (a Unicode code point; control characters as they come:
// 0Dh/0Ah Enter, 09h Tab, 08h/7Fh Backspace, 1Bh Esc) as a BIOS code. A
// character that code page 437 lacks gives keys::kNone.
KeyCode TranslateCharacter(char32_t ch);

// The bytes that followed an ESC within the escape delay: "" is Esc itself,
// one character is Alt+that key, "[A" and "OA" are the cursor keys, "Op" to
// "Oy" the keypad digits 0 to 9 in application keypad mode (NumLock on: the
// BIOS code of the keypad key with its digit), "[2~" Ins, "[3~" Del and so on.
// keys::kNone for a sequence that is not known.
KeyCode TranslateEscape(std::string_view afterEsc);

}  // namespace kant::tui
