// The controls of the toolkit: static text, label, button, input line, radio
// buttons, check boxes, a frame-only box and a list box. Texts are CP437; a
// hot letter is written between '~' ("~O~k").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tui/view.h"

namespace kant::tui {

// Dialog palette indices of the controls (1 to 32; the application maps index i
// of a dialog to its entry 31 + i).
namespace colors {
inline constexpr int kFramePassive = 1;
inline constexpr int kFrameActive = 2;
inline constexpr int kFrameIcon = 3;
inline constexpr int kStaticText = 6;
inline constexpr int kLabelNormal = 7;
inline constexpr int kLabelSelected = 8;
inline constexpr int kLabelShortcut = 9;
inline constexpr int kButtonNormal = 10;
inline constexpr int kButtonDefault = 11;
inline constexpr int kButtonSelected = 12;
inline constexpr int kButtonDisabled = 13;
inline constexpr int kButtonShortcut = 14;
inline constexpr int kButtonShadow = 15;
inline constexpr int kClusterNormal = 16;
inline constexpr int kClusterSelected = 17;
inline constexpr int kClusterShortcut = 18;
inline constexpr int kInputNormal = 19;
inline constexpr int kInputSelected = 20;
inline constexpr int kInputArrows = 21;
inline constexpr int kHistoryArrow = 22;
inline constexpr int kHistorySides = 23;
inline constexpr int kListNormal = 26;
inline constexpr int kListFocused = 27;
inline constexpr int kListSelected = 28;
inline constexpr int kListDivider = 29;
inline constexpr int kInfoPane = 30;
inline constexpr int kClusterDisabled = 31;
inline constexpr int kReserved = 32;  // the programs' alarm colour
}  // namespace colors

// The hot letter of a text ("~O~k" -> 'O'), or 0.
std::uint8_t HotLetter(std::string_view text);
// The text without the '~' marks.
std::string StripHot(std::string_view text);
// Does a key press select this hot letter? Alt+letter always; the plain
// letter (either case) when plainAllowed.
bool HotKeyMatches(KeyCode key, std::uint8_t hot, bool plainAllowed);

// Static text: lines broken by '\r' or '\n' ("\r\n" counts once), word-wrapped
// at the width; a line that begins with 03h is centred (the 03h takes no cell);
// rows beyond the height are not shown. Not selectable.
class StaticText : public View {
 public:
  StaticText(Rect bounds, std::string text);
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // The dialog palette index of its colour (default kStaticText).
  int ColorIndex() const { return colorIndex_; }
  void SetColorIndex(int index);
  void Draw(Canvas& canvas) override;

 private:
  std::string text_;
  int colorIndex_ = colors::kStaticText;
};

// The rows a static text shows in a given width, at most maxRows of them.
// '\r', '\n' and CR LF break lines; a line longer than width is broken after
// its last blank that fits (the blanks at the break are dropped), or cut hard
// where a word is longer than the width. A line that begins with 03h is
// centred: the mark is removed and leading blanks are added.
std::vector<std::string> WrapText(std::string_view text, int width, int maxRows);

// Label: a text with a hot letter linked to another view. Alt+letter, or the
// plain letter when the focused view does not take it, moves the focus to the
// linked view; so does a click on the label. Drawn from column 1; highlighted
// while the linked view has the focus.
class Label : public View {
 public:
  Label(Rect bounds, std::string text, View* link);
  View* Link() const { return link_; }
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

 private:
  std::string text_;
  View* link_;
};

// Button: a face of one row with the title centred, a shadow column at the
// right and a shadow row below. Pressed by its hot letter (with or without
// Alt), by Space or Enter while focused, and by a click; pressing puts its
// command into the event queue. Disabled (drawn grey, skipped by Tab, not
// pressable) while its command is disabled. A button with an empty rectangle
// is not drawn but can take the focus and its hot key works.
class Button : public View {
 public:
  Button(Rect bounds, std::string title, std::uint16_t command, bool isDefault);
  const std::string& Title() const { return title_; }
  std::uint16_t Command() const { return command_; }
  bool IsDefault() const { return isDefault_; }
  // Shown as the default button: focused, or the default button while no
  // button has the focus.
  bool ShowsDefault() const;
  // Sends the command (does nothing while disabled).
  virtual void Press();

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  void Inserted() override;

 private:
  void SyncWithCommandSet();
  std::string title_;
  std::uint16_t command_;
  bool isDefault_;
};

// A key that posts a command, as a hidden button does for a letter, for keys
// that have no letter (a function key): no place on the screen, no focus, no
// data. It sees the key after the focused view has left it, and does nothing
// while its command is disabled.
class KeyCommand : public View {
 public:
  KeyCommand(KeyCode key, std::uint16_t command);
  void HandleEvent(Event& event) override;

 private:
  KeyCode key_;
  std::uint16_t command_;
};

// Input line: a text of a maximum length. One column on each side holds the
// scroll markers (shown when text lies beyond the visible part), so a line
// for n characters is n + 2 wide. Insert mode (default, an underline cursor)
// or overwrite mode (a block cursor); Ins toggles. Home, End, Left, Right,
// Del, Backspace and typed characters (CP437 bytes 20h and up) edit.
//
// Gaining the focus (Tab, Shift+Tab, the hot key of its label, a dialog
// opening with the focus on it) selects the whole text and puts the cursor
// after it: the first typed character then replaces the text, Backspace or
// Del clear it, a cursor key (Left, Right, Home, End) or Ins only ends the
// selection. A click puts the cursor under the pointer without a selection.
// Loading a text while the line has the focus selects it again.
//
// The focused line is marked in the selected colour: its marker columns
// always, its text while it is selected. An unfocused line is drawn all in the
// normal colour. Its data is the text (std::string).
class InputLine : public View {
 public:
  InputLine(Rect bounds, int maxLength);

  const std::string& Text() const { return text_; }
  // Sets the text (cut to the maximum length) and puts the cursor at its start;
  // while the line has the focus, the text is selected as on gaining it.
  void SetText(std::string text);
  int MaxLength() const { return maxLength_; }
  int CursorPos() const { return curPos_; }
  void SetCursorPos(int pos);
  int FirstPos() const { return firstPos_; }
  bool Overwrite() const { return overwrite_; }
  void SetOverwrite(bool on);
  // Select the whole text when the line gains the focus (and when its text is
  // set while it has the focus). On by default; off, the cursor goes to the
  // start of the text instead.
  void SetSelectOnFocus(bool on) { selectOnFocus_ = on; }
  bool AllSelected() const { return selected_; }

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  bool CursorAt(Point& local, bool& block) const override;
  void FocusChanged(bool focused) override;
  bool HasData() const override { return true; }
  void SetValue(const FieldValue& value) override;
  void GetValue(FieldValue& value) const override;

 protected:
  // Looks at every key press that reaches the focused line before it edits.
  // It may rewrite event.key (for example Enter into Tab, ',' into '.').
  // Returns false to leave the event alone: the line does not consume it and
  // it travels on (a refused character reaches the buttons as a hot letter; a
  // Tab moves the focus). Default: true.
  virtual bool FilterKey(Event& event);
  // Text changed by editing.
  virtual void Changed() {}

 private:
  void AdjustScroll();
  std::string text_;
  int maxLength_;
  int curPos_ = 0;
  int firstPos_ = 0;
  bool overwrite_ = false;
  bool selectOnFocus_ = true;
  bool selected_ = false;
};

// Radio buttons and check boxes: a vertical list of items with hot letters,
// " ( ) " or " [ ] " markers, laid out in columns when there are more items
// than rows (a column that lies outside the bounds is not drawn but its items
// still work). Space toggles or chooses the item under the cursor; the hot
// letter (plain while focused or when the focused view does not take it, Alt
// always) focuses the cluster and chooses the item; Up/Down/Left/Right move
// the cursor while focused; a click chooses the item under it.
class Cluster : public View {
 public:
  Cluster(Rect bounds, std::vector<std::string> items);
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const std::string& Item(int k) const { return items_[static_cast<std::size_t>(k)]; }
  int Cursor() const { return sel_; }
  std::uint16_t Value() const { return value_; }
  void SetValueRaw(std::uint16_t value);

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  bool CursorAt(Point& local, bool& block) const override;
  bool HasData() const override { return true; }
  void SetValue(const FieldValue& value) override;
  void GetValue(FieldValue& value) const override;

 protected:
  virtual bool Marked(int item) const = 0;
  virtual void Press(int item) = 0;
  // Moving the cursor onto an item (radio buttons choose it).
  virtual void MovedTo(int item) { (void)item; }
  // Where the cursor goes when a value is loaded (radio buttons: the chosen item).
  virtual int CursorForValue(int cursor) const { return cursor; }
  virtual std::string_view Icon() const = 0;  // " ( ) " or " [ ] "
  virtual std::uint8_t MarkChar() const = 0;  // drawn at column 2 of a marked item

  std::uint16_t value_ = 0;

 private:
  int ColumnWidth() const;
  int ItemAt(Point local) const;
  Point ItemPos(int item) const;
  void MoveCursor(int item);
  std::vector<std::string> items_;
  int sel_ = 0;
};

// Data: std::uint16_t, the index of the chosen item (0 = first).
class RadioButtons : public Cluster {
 public:
  RadioButtons(Rect bounds, std::vector<std::string> items);

 protected:
  bool Marked(int item) const override;
  void Press(int item) override;
  void MovedTo(int item) override;
  int CursorForValue(int cursor) const override;
  std::string_view Icon() const override { return " ( ) "; }
  std::uint8_t MarkChar() const override { return 0x07; }
};

// Data: std::uint16_t, bit k set = item k ticked.
class CheckBoxes : public Cluster {
 public:
  CheckBoxes(Rect bounds, std::vector<std::string> items);

 protected:
  bool Marked(int item) const override;
  void Press(int item) override;
  std::string_view Icon() const override { return " [ ] "; }
  std::uint8_t MarkChar() const override { return 'X'; }
};

// A frame drawn like a window frame on the border of its bounds, optionally
// with a shadow; not selectable and receiving no events. Double line in the
// frame-icon colour while its window is active, single line in the passive
// frame colour otherwise. The interior is left as it is, so views inserted
// before or after the box show inside it.
class FrameBox : public View {
 public:
  FrameBox(Rect bounds, bool shadow);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  bool CastsShadow() const override { return shadow_; }

 private:
  bool shadow_;
};

// A one-column list of CP437 texts with a cursor, scrolled with Up, Down,
// PgUp, PgDn, Home and End. Moving the cursor, and gaining the focus, calls
// onFocused; Enter calls onActivated when set (otherwise Enter travels on to
// the dialog). A click moves the cursor.
class ListBox : public View {
 public:
  ListBox(Rect bounds);
  void SetItems(std::vector<std::string> items);
  const std::vector<std::string>& Items() const { return items_; }
  int Cursor() const { return cursor_; }
  void SetCursor(int item);
  int TopItem() const { return top_; }

  std::function<void(int item)> onFocused;
  std::function<void(int item)> onActivated;

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  bool CursorAt(Point& local, bool& block) const override;
  void FocusChanged(bool focused) override;

 private:
  std::vector<std::string> items_;
  int cursor_ = 0;
  int top_ = 0;
};

}  // namespace kant::tui
