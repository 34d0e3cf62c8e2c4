/*
 * Implements the dialog controls: wrapped text, labels, buttons, key-to-command bindings, input
 * lines, radio and check clusters, frames and list boxes. Each control draws with its dialog's
 * colour indices and handles the events its owner passes to it. Controls marked for post-process
 * also accept their hot letter without Alt when they receive a key in that phase. Buttons and key
 * bindings never act directly: they queue a command event with the application, and buttons follow
 * its set of enabled commands. Hot letters are marked in titles with '~'.
 */
#include "platform/tui/controls.h"

#include <algorithm>

#include "platform/tui/application.h"
#include "platform/tui/dialog.h"

namespace kant::tui {

namespace {

std::uint8_t UpperAscii(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// Is this view its owner's current view (focused within its group)?
bool IsCurrent(const View& v) { return v.Owner() != nullptr && v.Owner()->Current() == &v; }

bool InPostProcess(const View& v) {
  return v.Owner() != nullptr && v.Owner()->CurrentPhase() == Phase::PostProcess;
}

// The nearest dialog that contains a view.
const Dialog* OwningDialog(const View& v) {
  // The search starts from the owner, so a Dialog passed in never returns itself.
  for (const View* p = v.Owner(); p != nullptr; p = p->Owner()) {
    if (const auto* d = dynamic_cast<const Dialog*>(p)) return d;
  }
  return nullptr;
}

int HotLength(std::string_view text) {
  // Gives the width of a title on the screen: tildes are not drawn, so "~O~K" counts 2.
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c != '~'; }));
}

}  // namespace

std::uint8_t HotLetter(std::string_view text) {
  const std::size_t at = text.find('~');
  // Only the first '~' counts: "~O~K" gives 'O', while "a~~b" and a trailing "~" give 0.
  if (at == std::string_view::npos || at + 1 >= text.size() || text[at + 1] == '~') return 0;
  return static_cast<std::uint8_t>(text[at + 1]);
}

std::string StripHot(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '~') out.push_back(c);
  }
  return out;
}

bool HotKeyMatches(KeyCode key, std::uint8_t hot, bool plainAllowed) {
  if (hot == 0) return false;
  const std::uint8_t upper = UpperAscii(hot);
  const char alt = keys::AltLetterOf(key);
  // Alt+letter always matches, in either case, because both sides are upper-cased: hot 'o' matches
  // Alt+O, which is 1800h.
  if (alt != 0 && static_cast<std::uint8_t>(alt) == upper) return true;
  if (!plainAllowed) return false;
  const std::uint8_t c = keys::CharCode(key);
  // A plain key matches only when plainAllowed is set, compared by character code without case.
  // Keys with character 0 never match here.
  return c != 0 && UpperAscii(c) == upper;
}

// ---- StaticText ----

std::vector<std::string> WrapText(std::string_view text, int width, int maxRows) {
  std::vector<std::string> rows;
  if (width <= 0 || maxRows <= 0) return rows;
  const auto w = static_cast<std::size_t>(width);
  std::size_t pos = 0;
  // Each paragraph, ended by CR, LF or CR LF, is broken into rows of at most width characters
  // until maxRows rows exist. A paragraph that starts with character 03h is centred, with that
  // character removed.
  while (pos < text.size() && static_cast<int>(rows.size()) < maxRows) {
    std::size_t eol = text.find_first_of("\r\n", pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view para = text.substr(pos, eol - pos);
    bool centred = false;
    if (!para.empty() && para.front() == '\x03') {
      centred = true;
      para.remove_prefix(1);
    }
    auto push = [&](std::string_view line) {
      std::string row(line);
      if (centred) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
        // Centring trims trailing blanks and pads on the left by half the free room: "abc" in
        // width 10 gets 3 blanks.
        if (row.size() < w) row.insert(0, (w - row.size()) / 2, ' ');
      }
      rows.push_back(std::move(row));
    };
    if (para.empty()) {
      // An empty paragraph still takes a row, so blank lines stay in the output.
      push(para);
    } else {
      std::size_t p = 0;
      bool first = true;
      while (p < para.size() && static_cast<int>(rows.size()) < maxRows) {
        // Blanks at the start of a continuation row are dropped, while the first row keeps its
        // leading blanks.
        if (!first) {
          while (p < para.size() && para[p] == ' ') ++p;
          if (p >= para.size()) break;
        }
        first = false;
        if (para.size() - p <= w) {
          push(para.substr(p));
          p = para.size();
          break;
        }
        // Break at the last blank that leaves the line within the width.
        std::size_t brk = std::string_view::npos;
        // The search starts at p + w itself, which is in range because more than w characters
        // remain, so a blank just past the width still yields a full row. Example, width 10,
        // "hello big world": the blank at index 9 gives "hello big", then the row "world".
        for (std::size_t k = p + w; k > p; --k) {
          if (para[k] == ' ') {
            brk = k;
            break;
          }
        }
        if (brk == std::string_view::npos) {
          // A word longer than the width is cut hard at w characters.
          push(para.substr(p, w));
          p += w;
        } else {
          std::string_view line = para.substr(p, brk - p);
          while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
          push(line);
          p = brk;
        }
      }
    }
    pos = eol;
    if (pos < text.size()) {
      // CR LF is stepped over as one break. A final line break adds no empty row, because the loop
      // stops at the end of the text.
      if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
      ++pos;
    }
  }
  return rows;
}

StaticText::StaticText(Rect bounds, std::string text) : View(bounds), text_(std::move(text)) {}

void StaticText::SetText(std::string text) {
  text_ = std::move(text);
  DrawView();
}

void StaticText::SetColorIndex(int index) {
  colorIndex_ = index;
  DrawView();
}

void StaticText::Draw(Canvas& canvas) {
  // The whole area is cleared first, so rows that the wrapped text no longer reaches are blanked.
  const std::uint8_t attr = DialogColor(colorIndex_);
  canvas.Fill(Rect{0, 0, Width(), Height()}, ' ', attr);
  const std::vector<std::string> rows = WrapText(text_, Width(), Height());
  for (std::size_t y = 0; y < rows.size(); ++y) {
    canvas.Text(0, static_cast<int>(y), rows[y].substr(0, static_cast<std::size_t>(Width())), attr);
  }
}

// ---- Label ----

Label::Label(Rect bounds, std::string text, View* link)
    : View(bounds), text_(std::move(text)), link_(link) {
  // The label takes part in the post-process phase, the only phase in which it accepts its hot
  // letter without Alt.
  SetPostProcess(true);
}

void Label::Draw(Canvas& canvas) {
  // A label is lit while the control it names has the focus. Its text begins at column 1.
  const bool lit = link_ != nullptr && link_->Focused();
  const std::uint8_t normal = DialogColor(lit ? colors::kLabelSelected : colors::kLabelNormal);
  canvas.Fill(Rect{0, 0, Width(), Height()}, ' ', normal);
  canvas.HotText(1, 0, text_, normal, DialogColor(colors::kLabelShortcut));
}

void Label::HandleEvent(Event& event) {
  if (link_ == nullptr) return;
  // Any mouse event that reaches the label moves the focus to its linked control.
  if (event.kind == EventKind::Mouse) {
    link_->Focus();
    event.Clear();
  } else if (event.kind == EventKind::Key &&
             HotKeyMatches(event.key, HotLetter(text_), InPostProcess(*this))) {
    link_->Focus();
    event.Clear();
  }
}

// ---- Button ----

Button::Button(Rect bounds, std::string title, std::uint16_t command, bool isDefault)
    : View(bounds), title_(std::move(title)), command_(command), isDefault_(isDefault) {
  SetSelectable(true);
  SetPostProcess(true);
}

void Button::Inserted() { SyncWithCommandSet(); }

void Button::SyncWithCommandSet() {
  // Without an application (not yet in a tree), the disabled state is left as it is.
  if (Application* app = App()) SetDisabled(!app->CommandEnabled(command_));
}

bool Button::ShowsDefault() const {
  // Example: with OK the default and Cancel focused, Cancel shows as default and OK does not; with
  // an input line focused, OK shows as default. Without an owner, only the isDefault flag counts.
  if (Owner() == nullptr) return isDefault_;
  const View* current = Owner()->Current();
  if (current == this) return true;
  if (!isDefault_) return false;
  const auto* focusedButton = dynamic_cast<const Button*>(current);
  return focusedButton == nullptr;
}

KeyCommand::KeyCommand(KeyCode key, std::uint16_t command)
    : View(Rect{0, 0, 0, 0}), key_(key), command_(command) {
  SetPostProcess(true);
}

void KeyCommand::HandleEvent(Event& event) {
  if (!event.IsKey(key_)) return;
  Application* app = App();
  // A disabled command leaves the key uncleared, so it travels on to other views.
  if (app == nullptr || !app->CommandEnabled(command_)) return;
  app->PutEvent(Event::Command(command_));
  event.Clear();
}

void Button::Press() {
  if (Disabled()) return;
  // The command is queued, not handled here: the modal loop takes it from the queue before it asks
  // the back end again.
  if (Application* app = App()) app->PutEvent(Event::Command(command_));
}

void Button::Draw(Canvas& canvas) {
  const int w = Width();
  const int h = Height();
  if (w <= 0 || h <= 0) return;
  int colour = colors::kButtonNormal;
  if (Disabled())
    colour = colors::kButtonDisabled;
  else if (IsCurrent(*this))
    colour = colors::kButtonSelected;
  else if (ShowsDefault())
    colour = colors::kButtonDefault;
  const std::uint8_t face = DialogColor(colour);
  const std::uint8_t hot = Disabled() ? face : DialogColor(colors::kButtonShortcut);
  const std::uint8_t shadow = DialogColor(colors::kButtonShadow);
  // The last row and the last column are kept for the shadow. A button only one row high or one
  // column wide is drawn as face only.
  const int faceRows = h > 1 ? h - 1 : 1;
  const int faceWidth = w > 1 ? w - 1 : 1;
  canvas.Fill(Rect{0, 0, faceWidth, faceRows}, ' ', face);
  const int len = HotLength(title_);
  // Example: a face 11 wide and the title "~O~K", which is 2 wide, give column (11 - 2 + 1) / 2 =
  // 5. The title goes on the middle face row.
  const int x = std::max(0, (faceWidth - len + 1) / 2);
  canvas.HotText(x, (faceRows - 1) / 2, title_, face, hot);
  if (w > 1) {
    canvas.Put(w - 1, 0, 0xDC, shadow);
    for (int y = 1; y < faceRows; ++y) canvas.Put(w - 1, y, 0xDB, shadow);
  }
  if (h > 1) {
    canvas.Put(0, h - 1, ' ', shadow);
    for (int k = 1; k < w; ++k) canvas.Put(k, h - 1, 0xDF, shadow);
  }
}

void Button::HandleEvent(Event& event) {
  switch (event.kind) {
    case EventKind::Mouse:
      Press();
      event.Clear();
      return;
    case EventKind::Key: {
      // Space presses only the focused button, and only outside post-process. A hot letter without
      // Alt counts when the button is focused or in post-process.
      const bool current = IsCurrent(*this) && !InPostProcess(*this);
      if (current && event.key == keys::kSpace) {
        Press();
        event.Clear();
        return;
      }
      if (HotKeyMatches(event.key, HotLetter(title_), current || InPostProcess(*this))) {
        Press();
        event.Clear();
      }
      return;
    }
    case EventKind::Broadcast:
      // Only an enabled button that shows as default answers the default broadcast.
      if (event.command == kBcDefault && ShowsDefault() && !Disabled()) {
        Press();
        event.Clear();
      } else if (event.command == kBcCommandSetChanged) {
        SyncWithCommandSet();
      }
      return;
    default:
      return;
  }
}

// ---- InputLine ----

InputLine::InputLine(Rect bounds, int maxLength)
    : View(bounds), maxLength_(std::max(0, maxLength)) {
  SetSelectable(true);
}

void InputLine::SetText(std::string text) {
  if (static_cast<int>(text.size()) > maxLength_) text.resize(static_cast<std::size_t>(maxLength_));
  text_ = std::move(text);
  curPos_ = 0;
  firstPos_ = 0;
  // The new text is shown selected only when the line has the focus and selects on focus. The
  // cursor then stands after the text.
  selected_ = selectOnFocus_ && IsCurrent(*this) && !text_.empty();
  if (selected_) {
    curPos_ = static_cast<int>(text_.size());
    AdjustScroll();
  }
  DrawView();
}

void InputLine::SetCursorPos(int pos) {
  curPos_ = std::clamp(pos, 0, static_cast<int>(text_.size()));
  AdjustScroll();
  DrawView();
}

void InputLine::SetOverwrite(bool on) {
  overwrite_ = on;
  DrawView();
}

void InputLine::AdjustScroll() {
  // At least one column counts as visible, so a very narrow line still scrolls.
  const int visible = std::max(1, Width() - 2);
  const int len = static_cast<int>(text_.size());
  if (curPos_ < firstPos_) firstPos_ = curPos_;
  // The cursor may stand on the right marker column, just after the last
  // visible character: a full line of n characters shows all of them.
  if (curPos_ - firstPos_ > visible) firstPos_ = curPos_ - visible;
  // Do not leave the right part empty while text is scrolled out on the left.
  const int fill = len - visible;
  // Example, width 12 (10 visible), 15 characters, cursor at 15: firstPos_ becomes 5 and the
  // cursor stands at column 11, the right marker. If the text then shrinks to 8 characters, fill
  // is -2 and firstPos_ returns to 0.
  if (firstPos_ > fill) firstPos_ = std::max(0, fill);
}

void InputLine::Draw(Canvas& canvas) {
  const int w = Width();
  const bool focused = Focused();
  const std::uint8_t normal = DialogColor(colors::kInputNormal);
  const std::uint8_t marked = DialogColor(colors::kInputSelected);
  const std::uint8_t text = selected_ && focused ? marked : normal;
  const std::uint8_t arrows = focused ? marked : DialogColor(colors::kInputArrows);
  canvas.Fill(Rect{0, 0, w, Height()}, ' ', text);
  if (focused) {
    // The marker columns show which line has the focus.
    canvas.Fill(Rect{0, 0, 1, Height()}, ' ', marked);
    canvas.Fill(Rect{w - 1, 0, w, Height()}, ' ', marked);
  }
  const int visible = std::max(0, w - 2);
  const int len = static_cast<int>(text_.size());
  if (firstPos_ < len) {
    canvas.Text(1, 0,
                std::string_view(text_).substr(static_cast<std::size_t>(firstPos_),
                                               static_cast<std::size_t>(visible)),
                text);
  }
  // Markers in the end columns show that text is scrolled out on that side.
  if (firstPos_ > 0) canvas.Put(0, 0, 0x11, arrows);
  if (len - firstPos_ > visible) canvas.Put(w - 1, 0, 0x10, arrows);
}

bool InputLine::CursorAt(Point& local, bool& block) const {
  if (!IsCurrent(*this)) return false;
  // Column 0 is the left marker, so the cursor sits one column right of its text position.
  // Overwrite mode asks for a block cursor.
  local = Point{curPos_ - firstPos_ + 1, 0};
  block = overwrite_;
  return true;
}

void InputLine::FocusChanged(bool focused) {
  // Gaining the focus selects the whole text (the cursor after it); losing it
  // shows the text from its start.
  selected_ = false;
  curPos_ = 0;
  firstPos_ = 0;
  if (focused && selectOnFocus_ && !text_.empty()) {
    selected_ = true;
    curPos_ = static_cast<int>(text_.size());
    AdjustScroll();
  }
  DrawView();
}

bool InputLine::FilterKey(Event&) { return true; }

void InputLine::HandleEvent(Event& event) {
  if (event.kind == EventKind::Mouse) {
    const Rect r = ScreenBounds();
    selected_ = false;
    // The clicked column becomes the cursor position: with firstPos_ at 5, a click two columns
    // right of the left edge lands on position 6. SetCursorPos clamps the result to the text.
    SetCursorPos(firstPos_ + event.column - r.left - 1);
    event.Clear();
    return;
  }
  if (event.kind != EventKind::Key || !IsCurrent(*this)) return;
  // This FilterKey accepts every key. The kind is checked again after it, because the filter gets
  // the event by reference and may change it.
  if (!FilterKey(event) || event.kind != EventKind::Key) return;
  if (selected_) {
    const bool typed = keys::CharCode(event.key) >= 0x20;
    if (typed || event.key == keys::kDel || event.key == keys::kBackspace) {
      // The selected text goes; a typed character takes its place.
      text_.clear();
      curPos_ = 0;
      firstPos_ = 0;
      selected_ = false;
      // Del or Backspace on a selection only clears the text and stops there.
      if (!typed) {
        Changed();
        DrawView();
        event.Clear();
        return;
      }
    } else if (event.key == keys::kLeft || event.key == keys::kRight || event.key == keys::kHome ||
               event.key == keys::kEnd || event.key == keys::kIns) {
      // Navigation keys drop the selection and then act as usual. Other keys, such as Tab, keep it
      // and travel on.
      selected_ = false;
    }
  }
  const int len = static_cast<int>(text_.size());
  bool changed = false;
  switch (event.key) {
    case keys::kLeft:
      if (curPos_ > 0) --curPos_;
      break;
    case keys::kRight:
      if (curPos_ < len) ++curPos_;
      break;
    case keys::kHome:
      curPos_ = 0;
      break;
    case keys::kEnd:
      curPos_ = len;
      break;
    case keys::kIns:
      overwrite_ = !overwrite_;
      break;
    case keys::kDel:
      if (curPos_ < len) {
        text_.erase(static_cast<std::size_t>(curPos_), 1);
        changed = true;
      }
      break;
    case keys::kBackspace:
      if (curPos_ > 0) {
        text_.erase(static_cast<std::size_t>(curPos_ - 1), 1);
        --curPos_;
        changed = true;
      }
      break;
    default: {
      const std::uint8_t c = keys::CharCode(event.key);
      if (c < 0x20) return;  // not a character: travels on
      const char ch = static_cast<char>(c);
      // Overwrite replaces a character in place and needs no free room. At the end of the text, or
      // in insert mode, a character is added only while the text is shorter than maxLength.
      if (overwrite_ && curPos_ < len) {
        text_[static_cast<std::size_t>(curPos_)] = ch;
        ++curPos_;
        changed = true;
      } else if (len < maxLength_) {
        text_.insert(static_cast<std::size_t>(curPos_), 1, ch);
        ++curPos_;
        changed = true;
      }
      break;
    }
  }
  AdjustScroll();
  if (changed) Changed();
  DrawView();
  event.Clear();
}

void InputLine::SetValue(const FieldValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) SetText(*s);
}

void InputLine::GetValue(FieldValue& value) const { value = text_; }

// ---- Cluster ----

Cluster::Cluster(Rect bounds, std::vector<std::string> items)
    : View(bounds), items_(std::move(items)) {
  SetSelectable(true);
  SetPostProcess(true);
}

void Cluster::SetValueRaw(std::uint16_t value) {
  value_ = value;
  // The cursor goes where the new value puts it (for radio buttons, the chosen item), held within
  // the range of items.
  sel_ = std::clamp(CursorForValue(sel_), 0, std::max(0, ItemCount() - 1));
  DrawView();
}

int Cluster::ColumnWidth() const {
  int widest = 0;
  for (const auto& item : items_) widest = std::max(widest, HotLength(item));
  // Leaves room for the icon, the mark at column 2 and the text from column 5, plus one spare
  // column.
  return widest + 6;
}

Point Cluster::ItemPos(int item) const {
  const int rows = std::max(1, Height());
  // Items fill the columns from top to bottom: with 3 rows, item 4 is in the second column, row 1.
  return Point{(item / rows) * ColumnWidth(), item % rows};
}

int Cluster::ItemAt(Point local) const {
  const int rows = std::max(1, Height());
  if (local.y < 0 || local.y >= rows || local.x < 0) return -1;
  const int item = (local.x / ColumnWidth()) * rows + local.y;
  // A point past the last item, or above, below or left of the cluster, gives -1.
  return item < ItemCount() ? item : -1;
}

void Cluster::MoveCursor(int item) {
  if (ItemCount() == 0) return;
  // The cursor wraps: with 4 items, -1 becomes 3 and 4 becomes 0.
  sel_ = (item % ItemCount() + ItemCount()) % ItemCount();
  MovedTo(sel_);
  DrawView();
}

void Cluster::Draw(Canvas& canvas) {
  const std::uint8_t normal =
      DialogColor(Disabled() ? colors::kClusterDisabled : colors::kClusterNormal);
  const std::uint8_t selected = DialogColor(colors::kClusterSelected);
  const std::uint8_t hot = DialogColor(colors::kClusterShortcut);
  canvas.Fill(Rect{0, 0, Width(), Height()}, ' ', normal);
  const bool focused = IsCurrent(*this);
  const int cw = ColumnWidth();
  for (int k = 0; k < ItemCount(); ++k) {
    const Point p = ItemPos(k);
    const std::uint8_t attr = (focused && k == sel_ && !Disabled()) ? selected : normal;
    canvas.Fill(Rect{p.x, p.y, p.x + cw, p.y + 1}, ' ', attr);
    canvas.Text(p.x, p.y, Icon(), attr);
    if (Marked(k)) canvas.Put(p.x + 2, p.y, MarkChar(), attr);
    canvas.HotText(p.x + 5, p.y, Item(k), attr, Disabled() ? attr : hot);
  }
}

bool Cluster::CursorAt(Point& local, bool& block) const {
  if (!IsCurrent(*this) || ItemCount() == 0) return false;
  const Point p = ItemPos(sel_);
  // The cursor stands on the mark column of the current item.
  local = Point{p.x + 2, p.y};
  block = false;
  return true;
}

void Cluster::HandleEvent(Event& event) {
  if (ItemCount() == 0) return;
  if (event.kind == EventKind::Mouse) {
    const Rect r = ScreenBounds();
    const int item = ItemAt(Point{event.column - r.left, event.row - r.top});
    if (item >= 0) {
      MoveCursor(item);
      Press(item);
      DrawView();
    }
    event.Clear();
    return;
  }
  if (event.kind != EventKind::Key) return;
  const bool focused = IsCurrent(*this) && !InPostProcess(*this);
  if (focused) {
    switch (event.key) {
      case keys::kUp:
      case keys::kLeft:
        MoveCursor(sel_ - 1);
        event.Clear();
        return;
      case keys::kDown:
      case keys::kRight:
        MoveCursor(sel_ + 1);
        event.Clear();
        return;
      case keys::kSpace:
        Press(sel_);
        DrawView();
        event.Clear();
        return;
      default:
        break;
    }
  }
  // Hot letters are tried item by item, and the first match takes the focus, moves the cursor and
  // presses that item. Without the focus, and outside post-process, only Alt+letter matches.
  for (int k = 0; k < ItemCount(); ++k) {
    if (HotKeyMatches(event.key, HotLetter(Item(k)), focused || InPostProcess(*this))) {
      Focus();
      MoveCursor(k);
      Press(k);
      DrawView();
      event.Clear();
      return;
    }
  }
}

void Cluster::SetValue(const FieldValue& value) {
  // A 16-bit value is taken as it is, and a 32-bit value is cut to 16 bits, so 70000 becomes 4464.
  // Values of other types are ignored.
  if (const auto* v = std::get_if<std::uint16_t>(&value))
    SetValueRaw(*v);
  else if (const auto* i = std::get_if<std::int32_t>(&value))
    SetValueRaw(static_cast<std::uint16_t>(*i));
}

void Cluster::GetValue(FieldValue& value) const { value = value_; }

RadioButtons::RadioButtons(Rect bounds, std::vector<std::string> items)
    : Cluster(bounds, std::move(items)) {}

// A radio value is the index of its chosen item, and moving the cursor also chooses that item.
bool RadioButtons::Marked(int item) const { return value_ == item; }

void RadioButtons::Press(int item) { value_ = static_cast<std::uint16_t>(item); }

void RadioButtons::MovedTo(int item) { value_ = static_cast<std::uint16_t>(item); }

int RadioButtons::CursorForValue(int) const { return value_; }

CheckBoxes::CheckBoxes(Rect bounds, std::vector<std::string> items)
    : Cluster(bounds, std::move(items)) {}

// Only the first 16 items have bits, so item 16 and beyond are never marked or toggled.
bool CheckBoxes::Marked(int item) const { return item < 16 && (value_ & (1u << item)) != 0; }

void CheckBoxes::Press(int item) {
  // Pressing an item toggles its bit: with value 5, pressing item 1 gives 7.
  if (item < 16) value_ = static_cast<std::uint16_t>(value_ ^ (1u << item));
}

// ---- FrameBox ----

FrameBox::FrameBox(Rect bounds, bool shadow) : View(bounds), shadow_(shadow) {}

void FrameBox::Draw(Canvas& canvas) {
  const Dialog* dialog = OwningDialog(*this);
  // The frame is double while its dialog is active, or when it lies in no dialog. Otherwise it is
  // single.
  const bool active = dialog == nullptr || dialog->Active();
  DrawFrame(canvas, Rect{0, 0, Width(), Height()}, active ? kDoubleFrame : kSingleFrame,
            DialogColor(active ? colors::kFrameIcon : colors::kFramePassive));
}

void FrameBox::HandleEvent(Event&) {}

// ---- ListBox ----

ListBox::ListBox(Rect bounds) : View(bounds) { SetSelectable(true); }

void ListBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // New items start with the cursor and the scroll position at the top.
  cursor_ = 0;
  top_ = 0;
  DrawView();
}

void ListBox::SetCursor(int item) {
  if (items_.empty()) return;
  const int n = static_cast<int>(items_.size());
  item = std::clamp(item, 0, n - 1);
  const int rows = std::max(1, Height());
  if (item < top_) top_ = item;
  // The list scrolls just enough to show the item: with 5 rows and top 0, item 7 sets top to 3.
  if (item >= top_ + rows) top_ = item - rows + 1;
  const bool moved = item != cursor_;
  cursor_ = item;
  DrawView();
  // onFocused is called only when the cursor actually moved.
  if (moved && onFocused) onFocused(cursor_);
}

void ListBox::Draw(Canvas& canvas) {
  const std::uint8_t normal = DialogColor(colors::kListNormal);
  const bool focused = IsCurrent(*this);
  // The cursor row uses the focused colour while the list has the focus, and the selected colour
  // otherwise.
  const std::uint8_t atCursor = DialogColor(focused ? colors::kListFocused : colors::kListSelected);
  canvas.Fill(Rect{0, 0, Width(), Height()}, ' ', normal);
  for (int y = 0; y < Height(); ++y) {
    const int k = top_ + y;
    if (k >= static_cast<int>(items_.size())) break;
    const std::uint8_t attr = k == cursor_ ? atCursor : normal;
    canvas.Fill(Rect{0, y, Width(), y + 1}, ' ', attr);
    canvas.Text(1, y,
                std::string_view(items_[static_cast<std::size_t>(k)])
                    .substr(0, static_cast<std::size_t>(std::max(0, Width() - 2))),
                attr);
  }
}

void ListBox::FocusChanged(bool focused) {
  // Gaining the focus reports the current item even though the cursor did not move.
  if (focused && !items_.empty() && onFocused) onFocused(cursor_);
  DrawView();
}

bool ListBox::CursorAt(Point& local, bool& block) const {
  if (!IsCurrent(*this) || items_.empty()) return false;
  local = Point{1, cursor_ - top_};
  block = false;
  return true;
}

void ListBox::HandleEvent(Event& event) {
  if (event.kind == EventKind::Mouse) {
    const Rect r = ScreenBounds();
    const int item = top_ + event.row - r.top;
    // A click below the last item moves nothing, but the event is still consumed.
    if (item < static_cast<int>(items_.size())) SetCursor(item);
    event.Clear();
    return;
  }
  // Keys are handled only when the list has the focus and the event is not in the post-process
  // phase.
  if (event.kind != EventKind::Key || !IsCurrent(*this) || InPostProcess(*this)) return;
  const int rows = std::max(1, Height());
  switch (event.key) {
    case keys::kUp:
      SetCursor(cursor_ - 1);
      break;
    case keys::kDown:
      SetCursor(cursor_ + 1);
      break;
    case keys::kPgUp:
      SetCursor(cursor_ - rows);
      break;
    case keys::kPgDn:
      SetCursor(cursor_ + rows);
      break;
    case keys::kHome:
      SetCursor(0);
      break;
    case keys::kEnd:
      SetCursor(static_cast<int>(items_.size()) - 1);
      break;
    case keys::kEnter:
      // Without a handler, or with no items, Enter is left uncleared and travels on.
      if (!onActivated || items_.empty()) return;
      onActivated(cursor_);
      break;
    default:
      return;
  }
  event.Clear();
}

}  // namespace kant::tui
