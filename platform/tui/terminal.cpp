#include "platform/tui/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <string>
#include <string_view>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "common/cp437.h"
#include "platform/os/stop_signals.h"
#include "platform/tui/controls.h"
#include "platform/tui/terminal_keys.h"

namespace kant::tui {

// The key codes of the translation are those of this ncurses.
static_assert(curses_keys::kDown == KEY_DOWN && curses_keys::kUp == KEY_UP);
static_assert(curses_keys::kLeft == KEY_LEFT && curses_keys::kRight == KEY_RIGHT);
static_assert(curses_keys::kHome == KEY_HOME && curses_keys::kEnd == KEY_END);
static_assert(curses_keys::kBackspace == KEY_BACKSPACE && curses_keys::kDel == KEY_DC);
static_assert(curses_keys::kIns == KEY_IC && curses_keys::kPgDn == KEY_NPAGE);
static_assert(curses_keys::kPgUp == KEY_PPAGE && curses_keys::kEnter == KEY_ENTER);
static_assert(curses_keys::kA1 == KEY_A1 && curses_keys::kA3 == KEY_A3 &&
              curses_keys::kB2 == KEY_B2);
static_assert(curses_keys::kC1 == KEY_C1 && curses_keys::kC3 == KEY_C3);
static_assert(curses_keys::kBackTab == KEY_BTAB);
static_assert(curses_keys::kF3 == KEY_F(3));

namespace {

constexpr int kEscDelayMs = 25;
// The longest stretch a wait for input blocks before it looks again for a
// stop signal (one that arrived just before the wait began).
constexpr int kWaitSliceMs = 200;

// True when standard input has hung up or failed for good.
bool InputGone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) < 0) return false;
  return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// A string capability of the terminal's description, or null.
const char* TermString(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

// Terminals that take DECSCUSR (ESC [ n SP q) for the cursor shape although
// their description does not say so (tmux runs its panes as "screen").
bool KnownShapeTerminal(std::string_view name) {
  for (std::string_view prefix : {"xterm", "tmux", "screen", "rxvt", "vte", "konsole", "alacritty",
                                  "kitty", "foot", "wezterm"}) {
    if (name.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

constexpr const char* kDecscusr = "\x1b[%p1%d q";
constexpr const char* kDecscusrReset = "\x1b[0 q";
constexpr int kShapeBlock = 2;
constexpr int kShapeUnderline = 4;

// PC colour numbers (blue = 1, red = 4) to curses colour numbers (red = 1, blue = 4).
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

bool TerminalSize(int& columns, int& rows) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

TerminalBackend::TerminalBackend(TooSmallText tooSmall) : tooSmallText_(std::move(tooSmall)) {}

TerminalBackend::~TerminalBackend() { Stop(); }

bool TerminalBackend::Start() {
  if (started_) return true;
  std::setlocale(LC_ALL, "");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (newterm(nullptr, stdout, stdin) == nullptr) return false;
  started_ = true;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);  // also switches the keypad to application mode
  meta(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
  mouseinterval(0);
  SetupColors();
  shapeSet_ = TermString("Ss");
  shapeReset_ = TermString("Se");
  if (shapeSet_ == nullptr && KnownShapeTerminal(termname())) {
    shapeSet_ = kDecscusr;
    shapeReset_ = kDecscusrReset;
  }
  cursorShown_ = -1;
  haveShown_ = false;
  Resized();
  return true;
}

int TerminalBackend::StopSignal() const { return PendingStopSignal(); }

void TerminalBackend::Resized() {
  tooSmall_ = COLS < Screen::kColumns || LINES < Screen::kRows;
  haveShown_ = false;
  erase();
  if (tooSmall_) {
    ShowTooSmall();
  } else if (haveScreen_) {
    const Screen last = shown_;
    Present(last);
  } else {
    refresh();
  }
}

void TerminalBackend::ShowTooSmall() {
  const std::string text = tooSmallText_ ? tooSmallText_(COLS, LINES) : std::string();
  int row = 0;
  for (const std::string& line : WrapText(text, COLS, LINES)) {
    mvaddstr(row++, 0, line.c_str());
  }
  curs_set(0);
  cursorShown_ = 0;
  refresh();
}

void TerminalBackend::ShowCursor(const CursorState& cursor) {
  const int wanted = !cursor.visible ? 0 : (cursor.block ? 2 : 1);
  if (wanted != cursorShown_) {
    if (wanted == 0) {
      curs_set(0);
    } else {
      // The "very visible" string of some terminals does not switch a hidden
      // cursor on (screen and tmux send only ESC [34l): the normal cursor
      // first, then the block.
      curs_set(1);
      if (wanted == 2) curs_set(2);
      if (shapeSet_ != nullptr) {
        putp(tiparm(shapeSet_, wanted == 2 ? kShapeBlock : kShapeUnderline));
        shapeChanged_ = true;
      }
    }
    cursorShown_ = wanted;
  }
  if (wanted != 0) move(cursor.row, cursor.column);
}

void TerminalBackend::RestoreCursorShape() {
  if (shapeChanged_ && shapeReset_ != nullptr) putp(shapeReset_);
  shapeChanged_ = false;
  cursorShown_ = -1;
  curs_set(1);
}

void TerminalBackend::Stop() {
  if (!started_) return;
  RestoreCursorShape();
  endwin();
  started_ = false;
  suspended_ = false;
}

void TerminalBackend::SetupColors() {
  if (!has_colors()) return;
  start_color();
  colors16_ = COLORS >= 16 && COLOR_PAIRS >= 129;
  const int foregrounds = colors16_ ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const short cfg = static_cast<short>(fg < 8 ? kPcToCurses[fg] : 8 + kPcToCurses[fg - 8]);
      init_pair(static_cast<short>(1 + fg * 8 + bg), cfg, kPcToCurses[bg]);
    }
  }
}

int TerminalBackend::PairFor(std::uint8_t attr, bool& bold) const {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  if (colors16_) {
    bold = false;
    return 1 + fg * 8 + bg;
  }
  bold = fg >= 8;
  return 1 + (fg & 7) * 8 + bg;
}

void TerminalBackend::Present(const Screen& screen) {
  if (!started_ || suspended_) return;
  if (tooSmall_) {
    // Kept for the moment the terminal is large enough again.
    shown_ = screen;
    haveScreen_ = true;
    return;
  }
  for (int y = 0; y < Screen::kRows; ++y) {
    for (int x = 0; x < Screen::kColumns; ++x) {
      const Cell cell = screen.At(x, y);
      if (haveShown_ && shown_.At(x, y) == cell) continue;
      bool bold = false;
      int pair = 0;
      attr_t attrs = A_NORMAL;
      if (has_colors()) {
        pair = PairFor(cell.attr, bold);
      } else {
        // Without colours: light backgrounds (the dialogs) in reverse video.
        bold = (cell.attr & 0x08) != 0;
        if ((cell.attr & 0x70) >= 0x40) attrs |= A_REVERSE;
      }
      if (bold) attrs |= A_BOLD;
      wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
      if (text[0] == 0) text[0] = L' ';
      cchar_t cc{};
      setcchar(&cc, text, attrs, static_cast<short>(pair), nullptr);
      mvadd_wch(y, x, &cc);
    }
  }
  shown_ = screen;
  haveScreen_ = true;
  haveShown_ = true;
  ShowCursor(screen.cursor);
  refresh();
}

bool TerminalBackend::ReadEvent(Event& event, bool wait) {
  for (;;) {
    // A stop signal ends the wait (the application then ends the program).
    if (wait && StopSignal() != 0) return false;
    timeout(wait ? kWaitSliceMs : 0);
    wint_t ch = 0;
    errno = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) {
      if (!wait) return false;
      // The slice ran out, or a signal interrupted the wait: look again.
      // Input that has hung up, or a read error, means the terminal has gone.
      if (errno != EIO && !InputGone()) continue;
      lost_ = true;
      return false;
    }
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_MOUSE) {
        MEVENT me{};
        if (getmouse(&me) == OK && (me.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) != 0) {
          event = Event::Click(me.x, me.y);
          return true;
        }
        continue;
      }
      if (ch == KEY_RESIZE) {
        Resized();
        if (!wait) return false;
        continue;
      }
      KeyCode key = TranslateCursesKey(static_cast<int>(ch));
      if (key == keys::kNone) {
        const char* name = keyname(static_cast<int>(ch));
        if (name != nullptr) key = TranslateCursesKeyName(name);
      }
      if (key != keys::kNone) {
        event = Event::Key(key);
        return true;
      }
      if (!wait) return false;
      continue;
    }
    KeyCode key = keys::kNone;
    if (ch == 0x1B) {
      // Read the rest of an escape sequence. ncurses hands out a lone ESC only
      // after its escape delay, or as soon as the following bytes match no key
      // it knows; either way those bytes are already waiting.
      std::string seq;
      timeout(0);
      while (!EscapeComplete(seq) && seq.size() < 8) {
        wint_t next = 0;
        const int k = get_wch(&next);
        if (k == KEY_CODE_YES) {
          ungetch(static_cast<int>(next));  // a whole key: the next event
          break;
        }
        if (k == OK && next == 0x1B) {
          unget_wch(static_cast<wchar_t>(next));  // the start of the next key
          break;
        }
        if (k != OK || next > 0x7E) break;
        seq.push_back(static_cast<char>(next));
      }
      key = TranslateEscape(seq);
    } else {
      key = TranslateCharacter(static_cast<char32_t>(ch));
    }
    if (key != keys::kNone) {
      event = Event::Key(key);
      return true;
    }
    if (!wait) return false;
  }
}

bool TerminalBackend::PollEvent(Event& event) {
  if (!started_ || suspended_) return false;
  return ReadEvent(event, false);
}

bool TerminalBackend::WaitEvent(Event& event) {
  if (!started_ || suspended_ || lost_) return false;
  return ReadEvent(event, true);
}

void TerminalBackend::Suspend() {
  if (!started_ || suspended_) return;
  RestoreCursorShape();
  endwin();
  suspended_ = true;
}

void TerminalBackend::Resume() {
  if (!started_ || !suspended_) return;
  suspended_ = false;
  reset_prog_mode();
  clearok(curscr, TRUE);
  // The terminal may have changed its size meanwhile.
  Resized();
}

void TerminalBackend::SetMouseVisible(bool) {
  // A terminal draws its own pointer; clicks are reported either way.
}

void TerminalBackend::Bell() {
  if (started_ && !suspended_) beep();
}

}  // namespace kant::tui
