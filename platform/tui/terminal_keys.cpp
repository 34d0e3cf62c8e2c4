/*
 * Turns what ncurses and the terminal deliver into BIOS key codes, through four independent
 * lookups: ncurses function-key codes, terminfo key names, typed code points, and the bytes after
 * an ESC. EscapeComplete and TranslateEscape work as a pair: the back end grows a byte string with
 * EscapeComplete until it returns true or the delay runs out, then hands the string to
 * TranslateEscape. Every function answers keys::kNone for input it does not know, and none keeps
 * state.
 */
#include "platform/tui/terminal_keys.h"

#include "common/cp437.h"

namespace kant::tui {

KeyCode TranslateCursesKey(int code) {
  namespace ck = curses_keys;
  switch (code) {
    case ck::kDown:
      return keys::kDown;
    case ck::kUp:
      return keys::kUp;
    case ck::kLeft:
      return keys::kLeft;
    case ck::kRight:
      return keys::kRight;
    case ck::kHome:
      return keys::kHome;
    case ck::kEnd:
      return keys::kEnd;
    case ck::kBackspace:
      return keys::kBackspace;
    case ck::kDel:
      return keys::kDel;
    case ck::kIns:
      return keys::kIns;
    case ck::kPgDn:
      return keys::kPgDn;
    case ck::kPgUp:
      return keys::kPgUp;
    case ck::kEnter:
      return keys::kEnter;
    case ck::kBackTab:
      return keys::kShiftTab;
    case ck::kF3:
      return keys::kF3;
    // Only the corners and the centre of the keypad have fixed ncurses codes; the other keypad
    // keys are found by name in TranslateCursesKeyName.
    case ck::kA1:
      return keys::KeypadKey('7');
    case ck::kA3:
      return keys::KeypadKey('9');
    case ck::kB2:
      return keys::KeypadKey('5');
    case ck::kC1:
      return keys::KeypadKey('1');
    case ck::kC3:
      return keys::KeypadKey('3');
    default:
      return keys::kNone;
  }
}

KeyCode TranslateCursesKeyName(std::string_view name) {
  struct Named {
    std::string_view name;
    char keypad;
  };
  static constexpr Named kKeypad[] = {
      {"ka1", '7'}, {"ka2", '8'}, {"ka3", '9'}, {"kb1", '4'},   {"kb2", '5'},   {"kb3", '6'},
      {"kc1", '1'}, {"kc2", '2'}, {"kc3", '3'}, {"kpZRO", '0'}, {"kpDOT", '.'},
  };
  for (const Named& n : kKeypad) {
    if (n.name == name) return keys::KeypadKey(n.keypad);
  }
  // These are the same codes TranslateEscape gives for keypad +, - and * in application keypad
  // mode ("Ok", "Om", "Oj").
  if (name == "kpADD") return 0x4E2B;
  if (name == "kpSUB") return 0x4A2D;
  if (name == "kpMUL") return 0x372A;
  return keys::kNone;
}

KeyCode TranslateCharacter(char32_t ch) {
  switch (ch) {
    case 0x0D:
    case 0x0A:
      return keys::kEnter;
    case 0x09:
      return keys::kTab;
    case 0x08:
    case 0x7F:
      return keys::kBackspace;
    case 0x1B:
      return keys::kEsc;
    default:
      break;
  }
  // 08h, 09h, 0Ah and 0Dh were already taken by the switch, so Ctrl+H, Ctrl+I, Ctrl+J and Ctrl+M
  // never get here. Worked example: 03h gives letter 'C', and 03h is ORed into AltLetter('C').
  // Control characters 1Ch to 1Fh match no branch and give kNone.
  if (ch >= 0x01 && ch <= 0x1A) {
    // Ctrl+letter: the letter's scan code with the control character.
    const KeyCode alt = keys::AltLetter(static_cast<char>('A' + (ch - 1)));
    return static_cast<KeyCode>(alt | ch);
  }
  if (ch >= 0x20 && ch < 0x7F) return keys::CharKey(static_cast<unsigned char>(ch));
  std::uint8_t byte = 0;
  // The CP437 byte itself is returned, so its scan code is 0. Bytes below 20h are refused even
  // when CP437 has a glyph there, so a typed character never looks like a control character.
  if (ch >= 0x80 && UnicodeToCp437(ch, byte) && byte >= 0x20) return byte;
  return keys::kNone;
}

bool EscapeComplete(std::string_view s) {
  // Nothing after ESC yet: wait for more. "O" needs exactly one more byte, and any other first
  // byte besides '[' (an Alt+key) is complete at once.
  if (s.empty()) return false;
  if (s[0] == 'O') return s.size() >= 2;
  if (s[0] != '[') return true;
  if (s.size() < 2) return false;
  const char last = s.back();
  // A CSI sequence ends on a byte from 40h to 7Eh, but "[[" waits for one more byte. Worked
  // example: "[1" and "[13" keep reading, and "[13~" is complete because '~' is 7Eh.
  return s.size() > 1 && last >= 0x40 && last <= 0x7E && !(s.size() == 2 && last == '[');
}

KeyCode TranslateEscape(std::string_view s) {
  if (s.empty()) return keys::kEsc;
  if (s.size() == 1) {
    const char c = s[0];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      return keys::AltLetter(c);
    }
    // ESC ESC counts as one Esc.
    if (c == 0x1B) return keys::kEsc;
    return keys::kNone;
  }
  if (s[0] != '[' && s[0] != 'O') return keys::kNone;
  const std::string_view body = s.substr(1);
  if (s[0] == 'O' && body.size() == 1) {
    const char c = body[0];
    // "Op" to "Oy" give keypad '0' to '9'; for example "Or" gives keypad '2'. SS3 bytes that are
    // not handled here fall through to the shared single-letter table below, so "OA" and "[A" both
    // give Up.
    if (c >= 'p' && c <= 'y') return keys::KeypadKey(static_cast<char>('0' + (c - 'p')));
    switch (c) {
      case 'n':
        return keys::KeypadKey('.');
      case 'M':
        return keys::kEnter;
      case 'R':
        return keys::kF3;
      case 'k':
        return 0x4E2B;  // keypad +
      case 'm':
        return 0x4A2D;  // keypad -
      case 'j':
        return 0x372A;  // keypad *
      default:
        break;
    }
  }
  if (body.size() == 1) {
    switch (body[0]) {
      case 'A':
        return keys::kUp;
      case 'B':
        return keys::kDown;
      case 'C':
        return keys::kRight;
      case 'D':
        return keys::kLeft;
      case 'H':
        return keys::kHome;
      case 'F':
        return keys::kEnd;
      case 'E':
        return 0x4C00;  // keypad 5 without NumLock
      case 'Z':
        // "OZ" is not Shift+Tab.
        return s[0] == '[' ? keys::kShiftTab : keys::kNone;
      default:
        return keys::kNone;
    }
  }
  // Only plain "[n~" is known. Sequences with modifier parameters such as "[1;5A" or "[3;2~" match
  // nothing and give kNone.
  if (s[0] == '[' && body.back() == '~') {
    const std::string_view number = body.substr(0, body.size() - 1);
    if (number == "1" || number == "7") return keys::kHome;
    if (number == "2") return keys::kIns;
    if (number == "3") return keys::kDel;
    if (number == "4" || number == "8") return keys::kEnd;
    if (number == "5") return keys::kPgUp;
    if (number == "6") return keys::kPgDn;
    if (number == "13") return keys::kF3;
  }
  return keys::kNone;
}

}  // namespace kant::tui
