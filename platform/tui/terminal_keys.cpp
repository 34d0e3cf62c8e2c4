#include "platform/tui/terminal_keys.h"

namespace kant::tui {

KeyCode TranslateCursesKey(int) { return keys::kNone; }
KeyCode TranslateCharacter(char32_t) { return keys::kNone; }
KeyCode TranslateEscape(std::string_view) { return keys::kNone; }

}  // namespace kant::tui
