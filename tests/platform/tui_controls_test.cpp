// Controls on the headless back end: static text, labels, input lines,
// clusters, data records.
#include <vector>

#include "tests/platform/tui_fixture.h"

namespace kant::tui::testing {
namespace {

TEST(WrapText, BreaksWrapsCentresAndCuts) {
  // Each case wraps text into rows of at most width characters and keeps at most rows of them;
  // text past the last row is dropped, as the width-1 case shows by returning only "1", "2" and
  // "3" of seven numbers.
  struct Case {
    const char* text;
    int width, rows;
    std::vector<std::string> expected;
  };
  // "eins zwei" is 9 characters, and adding " drei" would need 14 of the 10 columns, so the row
  // breaks at that space. A lone "\r", "\n" or the pair "\r\n" ends a row, and two "\r" in a row
  // leave an empty one. After a leading 0x03, each row up to the next "\r" is centred: "ab" gets
  // (6 - 2) / 2 = 2 spaces, "drei" (10 - 4) / 2 = 3, and "links" after the break starts at the
  // left. A word longer than the width is cut there: "abcde", "fghij", "kl".
  const std::vector<Case> cases = {
      {"Hinweis:", 10, 1, {"Hinweis:"}},
      {"eins zwei drei vier", 10, 5, {"eins zwei", "drei vier"}},
      {"\rProgramm beenden?", 19, 5, {"", "Programm beenden?"}},
      {"a\r\rb", 5, 5, {"a", "", "b"}},
      {"a\r\nb\nc", 5, 5, {"a", "b", "c"}},
      {"\x03"
       "ab",
       6,
       1,
       {"  ab"}},
      {"\x03"
       "eins zwei drei\rlinks",
       10,
       5,
       {"eins zwei", "   drei", "links"}},
      {"abcdefghijkl", 5, 5, {"abcde", "fghij", "kl"}},
      {"1 2 3 4 5 6 7", 1, 3, {"1", "2", "3"}},
      {"  eingerückt", 20, 1, {"  eingerückt"}},
      {"genau fünf", 5, 5, {"genau", "fünf"}},
  };
  // Streaming c.text names the failing case in the report, since all cases share one test.
  for (const Case& c : cases) {
    EXPECT_EQ(WrapText(c.text, c.width, c.rows), c.expected) << c.text;
  }
}

// At and AttrAt take dialog-local coordinates. Both call app.Update, then add the dialog's screen
// origin from ScreenBounds before reading the backend, so a test can name cells as in the Rect it
// inserted a control with.
class ControlsTest : public TuiTest {
 protected:
  Dialog* Open(std::unique_ptr<Dialog> d) { return app.Open(std::move(d)); }
  // Screen text at a dialog-local position.
  std::string At(Dialog* d, int x, int y, int width) {
    app.Update();
    const Rect r = d->ScreenBounds();
    return backend.Text(r.left + x, r.top + y, width);
  }
  std::uint8_t AttrAt(Dialog* d, int x, int y) {
    app.Update();
    const Rect r = d->ScreenBounds();
    return backend.AttrAt(r.left + x, r.top + y);
  }
};

TEST_F(ControlsTest, StaticTextShowsOnlyItsRowsInItsColour) {
  auto dlg = MakeDialog(40, 10);
  // Rect{2,2,12,4} gives 10 columns and 2 rows, so the text wraps into "eins zwei" and "drei
  // vier", and "fünf" would need a third row the control lacks.
  auto* t =
      dlg->Insert(std::make_unique<StaticText>(Rect{2, 2, 12, 4}, "eins zwei drei vier fünf"));
  // Rect{20,2,27,3} is 7 columns wide. The centred "Nein" gets (7 - 4) / 2 = 1 space before it and
  // two after, and its colour covers columns 20 to 26 but not column 27, the rectangle's right
  // edge.
  auto* alarm = dlg->Insert(std::make_unique<StaticText>(Rect{20, 2, 27, 3},
                                                         "\x03"
                                                         "Nein"));
  alarm->SetColorIndex(colors::kReserved);
  Dialog* d = Open(std::move(dlg));
  EXPECT_EQ(At(d, 2, 2, 10), "eins zwei ");
  EXPECT_EQ(At(d, 2, 3, 10), "drei vier ");
  EXPECT_EQ(At(d, 2, 4, 10), std::string(10, ' '));  // row beyond the height
  EXPECT_EQ(AttrAt(d, 2, 2), 0x70);
  EXPECT_EQ(At(d, 20, 2, 7), " Nein  ");
  EXPECT_EQ(AttrAt(d, 20, 2), 0x4E);
  EXPECT_EQ(AttrAt(d, 26, 2), 0x4E);
  EXPECT_EQ(AttrAt(d, 27, 2), 0x70);
  t->SetText("neu");
  // Only "neu " is checked: the old "eins" is gone and the cell after the new text is blank.
  EXPECT_EQ(At(d, 2, 2, 4), "neu ");
}

TEST_F(ControlsTest, LabelMovesTheFocusByHotLetterAndClick) {
  auto dlg = MakeDialog(40, 10);
  auto* a = dlg->Insert(std::make_unique<InputLine>(Rect{3, 2, 10, 3}, 5));
  auto* la = dlg->Insert(std::make_unique<Label>(Rect{2, 1, 10, 2}, "~A~lpha", a));
  auto* b = dlg->Insert(std::make_unique<InputLine>(Rect{3, 5, 10, 6}, 5));
  dlg->Insert(std::make_unique<Label>(Rect{2, 4, 10, 5}, "~B~eta", b));
  auto* ok = dlg->Insert(std::make_unique<Button>(Rect{20, 5, 30, 7}, "~O~k", kCmOk, true));
  Dialog* d = Open(std::move(dlg));
  // On opening, the focus is on the Ok button, not on the first input line inserted.
  EXPECT_EQ(d->Current(), ok);
  EXPECT_EQ(At(d, 2, 1, 6), " Alpha");
  EXPECT_EQ(AttrAt(d, 3, 1), 0x7E);  // hot letter
  EXPECT_EQ(AttrAt(d, 4, 1), 0x70);
  backend.PushKey(keys::CharKey('a'));  // plain: the button does not take it
  backend.PushKey(keys::CharKey('b'));  // typed into a, not a label key
  backend.PushKey(keys::AltLetter('B'));
  backend.PushKey(keys::kEsc);
  // With the button focused, plain 'a' reached Alpha's label and moved the focus to a. From then
  // on plain 'b' was text in a, and only Alt+B moved the focus to b before Esc ended ExecView.
  app.ExecView(*d);
  EXPECT_EQ(a->Text(), "b");
  EXPECT_EQ(d->Current(), b);
  const Rect r = la->ScreenBounds();
  // A click two columns into the Alpha label moves the focus back to a.
  backend.PushClick(r.left + 2, r.top);
  backend.PushKey(keys::kEsc);
  app.ExecView(*d);
  EXPECT_EQ(d->Current(), a);
  EXPECT_EQ(AttrAt(d, 4, 1), 0x7F);  // label lit while its field has the focus
}

// Every case starts as a line does that has just gained the focus: its whole
// text selected, the cursor after it.
TEST_F(ControlsTest, InputLineEditsInInsertAndOverwriteMode) {
  struct Case {
    const char* start;
    bool overwrite;
    std::vector<KeyCode> keys;
    const char* text;
    int cursor;
  };
  const auto K = [](char c) { return keys::CharKey(static_cast<unsigned char>(c)); };
  // In overwrite mode, Home and then "xy" replace "ab" of "abc", giving "xyc" with the cursor at
  // 2. In insert mode, Left puts the cursor before "c", so "x" gives "abxc" with the cursor at 3.
  // Moves end the selection without deleting it, while Backspace, Del or a character removes all
  // of it. Ins flips the mode, so Home, Ins, "z" overwrites the "a", and Ins, Home, "z" from
  // overwrite inserts before it.
  const std::vector<Case> cases = {
      {"", false, {K('1'), K('2'), K('3')}, "123", 3},
      {"abc", false, {K('x')}, "x", 1},  // the selection goes, the character takes its place
      {"abc", true, {K('x'), K('y')}, "xy", 2},
      {"abc", true, {keys::kHome, K('x'), K('y')}, "xyc", 2},
      {"abc", false, {keys::kHome, K('x')}, "xabc", 1},
      {"abc", true, {keys::kEnd, K('d')}, "abcd", 4},
      {"abc", false, {keys::kLeft, K('x')}, "abxc", 3},
      {"abc", true, {keys::kRight, K('x')}, "abcx", 4},
      {"abcdef", true, {keys::kEnd, K('g')}, "abcdef", 6},  // full
      {"abcdef", false, {keys::kHome, K('g')}, "abcdef", 0},
      {"abc", false, {keys::kHome, keys::kRight, keys::kDel}, "ac", 1},
      {"abc", false, {keys::kBackspace}, "", 0},
      {"abc", false, {keys::kDel}, "", 0},
      {"abc", false, {keys::kEnd, keys::kBackspace, keys::kBackspace}, "a", 1},
      {"abc", false, {keys::kHome, keys::kBackspace, keys::kLeft}, "abc", 0},
      {"abc", false, {keys::kHome, keys::kIns, K('z')}, "zbc", 1},
      {"abc", true, {keys::kIns, keys::kHome, K('z')}, "zabc", 1},
      {"abc", true, {keys::kIns, K('z')}, "abcz", 4},  // Ins ends the selection
      {"", false, {K('\x81')}, "\x81", 1},             // CP437 ü
  };
  for (const Case& c : cases) {
    auto dlg = MakeDialog(30, 6);
    // The 6 passed here is the most characters the line holds, so with "abcdef" a typed "g"
    // changes nothing, whether at the end in overwrite mode or at the start in insert mode.
    auto* line = dlg->Insert(std::make_unique<InputLine>(Rect{2, 2, 10, 3}, 6));
    line->SetOverwrite(c.overwrite);
    line->SetText(c.start);
    Dialog* d = Open(std::move(dlg));
    // A line opened with text has all of it selected and the cursor after it; an empty start has
    // nothing selected and the cursor at 0.
    EXPECT_EQ(line->AllSelected(), c.start[0] != '\0') << c.start;
    EXPECT_EQ(line->CursorPos(), static_cast<int>(std::string(c.start).size())) << c.start;
    for (KeyCode k : c.keys) backend.PushKey(k);
    backend.PushKey(keys::kEsc);
    app.ExecView(*d);
    EXPECT_EQ(line->Text(), c.text) << c.start << " " << c.text;
    EXPECT_EQ(line->CursorPos(), c.cursor) << c.start << " " << c.text;
    EXPECT_FALSE(line->AllSelected()) << c.start << " " << c.text;
    // Closing the dialog lets each case open its own fresh one.
    app.Close(d);
  }
}

TEST_F(ControlsTest, InputLineScrollsWithMarkersAndShowsTheCursor) {
  auto dlg = MakeDialog(30, 6);
  // The 6 columns are one marker column on each side of the 4 that show text.
  auto* line = dlg->Insert(std::make_unique<InputLine>(Rect{2, 2, 8, 3}, 10));  // 4 visible
  line->SetText("abcdefg");
  Dialog* d = Open(std::move(dlg));
  // Focused on opening: all selected, the cursor after the last character on
  // the right marker column.
  EXPECT_EQ(line->FirstPos(), 3);
  // The cursor sits at 7, after "g", and 4 columns are visible, so the first shown position is 7 -
  // 4 = 3 and the left marker stands before the hidden "abc".
  EXPECT_EQ(At(d, 2, 2, 6),
            "\x11"
            "defg ");
  EXPECT_TRUE(backend.Cursor().visible);
  EXPECT_FALSE(backend.Cursor().block);
  // The column is the dialog's left edge plus 2 for the control, 1 for the left marker and 4 for
  // "defg".
  EXPECT_EQ(backend.Cursor().column, d->ScreenBounds().left + 2 + 5);
  backend.PushKeys({keys::kHome, keys::kEsc});
  app.ExecView(*d);
  // After Home, the first shown position is 0, so the left marker column is blank and the right
  // one shows, since "efg" lies beyond.
  EXPECT_EQ(At(d, 2, 2, 6), " abcd\x10");
  EXPECT_EQ(AttrAt(d, 3, 2), 0x1F);  // the text, no longer selected
  EXPECT_EQ(AttrAt(d, 7, 2), 0x2F);  // the marker column of the focused line
  EXPECT_EQ(backend.Cursor().column, d->ScreenBounds().left + 3);
  backend.PushKeys({keys::kIns, keys::kEsc});
  app.ExecView(*d);
  EXPECT_TRUE(backend.Cursor().block);
  // Without the focus: no cursor of its own, all in the normal colours.
  dlg = MakeDialog(30, 6);
  auto* other = dlg->Insert(std::make_unique<InputLine>(Rect{2, 2, 8, 3}, 10));
  other->SetText("abcdefg");
  dlg->Insert(std::make_unique<Button>(Rect{12, 2, 22, 4}, "~O~k", kCmOk, true));
  Dialog* e = Open(std::move(dlg));
  // In this dialog the focus stays off the line, so it sets no cursor and its marker column takes
  // 0x1A instead of the 0x2F of the focused line above.
  EXPECT_FALSE(backend.Cursor().visible);
  EXPECT_EQ(At(e, 2, 2, 6), " abcd\x10");
  EXPECT_EQ(AttrAt(e, 2, 2), 0x1F);
  EXPECT_EQ(AttrAt(e, 3, 2), 0x1F);
  EXPECT_EQ(AttrAt(e, 7, 2), 0x1A);
}

// Two lines with labels and "~O~k" (focused on opening): the line entered by
// Tab, Shift+Tab or its label's hot key has its whole text selected, the
// cursor after it; a click puts the cursor under the pointer instead.
TEST_F(ControlsTest, EnteringALineSelectsItsTextAClickDoesNot) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    // Rect{3,2,9,3} leaves 4 text columns between the markers, so a 4-character text fills them
    // and a cursor after it stands at 4.
    int line;  // 0: "0012" (overwrite), 1: "34" (insert)
    bool selected;
    int cursor;
  };
  const std::vector<Case> cases = {
      {"Tab", {keys::kTab}, 0, true, 4},
      {"Shift+Tab", {keys::kShiftTab}, 1, true, 2},
      {"Alt+A", {keys::AltLetter('A')}, 0, true, 4},
      {"Alt+B", {keys::AltLetter('B')}, 1, true, 2},
      {"back by Shift+Tab", {keys::AltLetter('B'), keys::kShiftTab}, 0, true, 4},
      {"plain hot letter", {keys::CharKey('b')}, 1, true, 2},
      {"click", {}, 0, false, 2},
  };
  for (const Case& c : cases) {
    auto dlg = MakeDialog(40, 10);
    auto* a = dlg->Insert(std::make_unique<InputLine>(Rect{3, 2, 9, 3}, 4));
    dlg->Insert(std::make_unique<Label>(Rect{2, 1, 10, 2}, "~A~lpha", a));
    auto* b = dlg->Insert(std::make_unique<InputLine>(Rect{3, 5, 9, 6}, 4));
    dlg->Insert(std::make_unique<Label>(Rect{2, 4, 10, 5}, "~B~eta", b));
    dlg->Insert(std::make_unique<Button>(Rect{20, 5, 30, 7}, "~O~k", kCmOk, true));
    a->SetOverwrite(true);
    a->SetText("0012");
    b->SetText("34");
    Dialog* d = Open(std::move(dlg));
    for (KeyCode k : c.keys) backend.PushKey(k);
    // A click at a's left edge plus 3 lands on text position 2, past the marker column. The cursor
    // goes there with nothing selected, and in overwrite mode the "7" then replaces the "1" of
    // "0012", giving "0072".
    if (c.keys.empty()) backend.PushClick(a->ScreenBounds().left + 3, a->ScreenBounds().top);
    backend.PushKey(keys::kEsc);
    app.ExecView(*d);
    InputLine* line = c.line == 0 ? a : b;
    InputLine* other = c.line == 0 ? b : a;
    ASSERT_EQ(d->Current(), line) << c.name;
    EXPECT_EQ(line->AllSelected(), c.selected) << c.name;
    EXPECT_EQ(line->CursorPos(), c.cursor) << c.name;
    const Point at = line->ToScreen(Point{1 + c.cursor, 0});
    EXPECT_EQ(backend.Cursor(), (CursorState{true, at.x, at.y, c.line == 0})) << c.name;
    const Rect r = line->ScreenBounds();
    // The focused line's marker column takes 0x2F in every case, its text only when selected, and
    // the other line takes neither.
    EXPECT_EQ(backend.AttrAt(r.left, r.top), 0x2F) << c.name;  // marked
    EXPECT_EQ(backend.AttrAt(r.left + 1, r.top), c.selected ? 0x2F : 0x1F) << c.name;
    const Rect o = other->ScreenBounds();
    EXPECT_EQ(backend.AttrAt(o.left, o.top), 0x1F) << c.name;  // not marked
    EXPECT_EQ(backend.AttrAt(o.left + 1, o.top), 0x1F) << c.name;
    // A typed character replaces a selection, or goes in at the cursor.
    backend.PushKeys({keys::CharKey('7'), keys::kEsc});
    app.ExecView(*d);
    const char* typed = c.selected ? "7" : (c.line == 0 ? "0072" : "347");
    EXPECT_EQ(line->Text(), typed) << c.name;
    app.Close(d);
  }
}

TEST_F(ControlsTest, SelectOnFocusReplacesOrClearsTheWholeText) {
  struct Case {
    std::vector<KeyCode> keys;
    const char* text;
  };
  // For "*.NCD": a character or Backspace replaces or clears all of it, and Del clears it before
  // "y" goes in. Left ends the selection with the cursor before "D", giving "*.NCxD", and Home
  // gives "x*.NCD".
  const std::vector<Case> cases = {
      {{keys::CharKey('x')}, "x"},
      {{keys::kBackspace}, ""},
      {{keys::kDel, keys::CharKey('y')}, "y"},
      {{keys::kLeft, keys::CharKey('x')}, "*.NCxD"},
      {{keys::kHome, keys::CharKey('x')}, "x*.NCD"},
  };
  for (const Case& c : cases) {
    auto dlg = MakeDialog(30, 6);
    auto* line = dlg->Insert(std::make_unique<InputLine>(Rect{2, 2, 12, 3}, 20));
    dlg->Insert(std::make_unique<Button>(Rect{14, 2, 24, 4}, "~O~k", kCmOk, true));
    line->SetSelectOnFocus(true);
    line->SetText("*.NCD");
    Dialog* d = Open(std::move(dlg));
    // Opening leaves this line unselected; only Focus below selects its whole text.
    EXPECT_FALSE(line->AllSelected());
    line->Focus();
    EXPECT_TRUE(line->AllSelected());
    EXPECT_EQ(AttrAt(d, 3, 2), 0x2F);  // drawn selected
    for (KeyCode k : c.keys) backend.PushKey(k);
    backend.PushKey(keys::kEsc);
    app.ExecView(*d);
    EXPECT_EQ(line->Text(), c.text);
    EXPECT_FALSE(line->AllSelected());
    app.Close(d);
  }
}

// A field that lets only digits in and turns Enter into Tab; other characters
// travel on to the buttons.
class DigitsLine : public InputLine {
 public:
  using InputLine::InputLine;

 protected:
  // Returning false hands the event on with any change made to it, so Enter, rewritten as Tab,
  // moves the focus; returning true keeps the key in the line.
  bool FilterKey(Event& event) override {
    if (event.key == keys::kEnter) {
      event.key = keys::kTab;
      return false;
    }
    const std::uint8_t c = keys::CharCode(event.key);
    // Characters from 0x20 up that are not digits are refused; codes below 0x20 return true along
    // with the digits.
    if (c >= 0x20 && (c < '0' || c > '9')) return false;
    return true;
  }
};

TEST_F(ControlsTest, KeyFilterRefusesCharactersThatThenPressButtons) {
  auto dlg = MakeDialog(40, 8);
  auto* line = dlg->Insert(std::make_unique<DigitsLine>(Rect{2, 2, 10, 3}, 6));
  auto* other = dlg->Insert(std::make_unique<InputLine>(Rect{2, 4, 10, 5}, 6));
  dlg->Insert(std::make_unique<Button>(Rect{20, 2, 30, 4}, "~S~tart", kCmYes, false));
  dlg->Insert(std::make_unique<Button>(Rect{20, 5, 30, 7}, "~O~k", kCmOk, true));
  Dialog* d = Open(std::move(dlg));
  line->Focus();
  // "1" and "2" go in, and "x" is refused and matches no hot letter. Enter becomes Tab and moves
  // the focus to other, and Esc ends ExecView with kCmCancel.
  backend.PushText("12x");
  backend.PushKey(keys::kEnter);  // becomes Tab
  backend.PushKey(keys::kEsc);
  EXPECT_EQ(app.ExecView(*d), kCmCancel);
  EXPECT_EQ(line->Text(), "12");
  EXPECT_EQ(d->Current(), other);
  line->Focus();
  // The "3" replaces the selected "12", and the refused "s" reaches the Start button's hot letter,
  // which ends ExecView with kCmYes.
  backend.PushText("3s");
  EXPECT_EQ(app.ExecView(*d), kCmYes);
  EXPECT_EQ(line->Text(), "3");  // gaining the focus selected "12": the 3 replaced it
}

TEST_F(ControlsTest, RadioButtonsAndCheckBoxes) {
  auto dlg = MakeDialog(60, 10);
  // Rect{2,2,14,5} has 3 rows, so "vier" starts a second column beyond the 12 columns drawn.
  auto* radio = dlg->Insert(std::make_unique<RadioButtons>(
      Rect{2, 2, 14, 5}, std::vector<std::string>{"eins ~1~", "zwei ~2~", "drei ~3~", "vier ~4~"}));
  auto* check = dlg->Insert(std::make_unique<CheckBoxes>(
      Rect{30, 2, 45, 4}, std::vector<std::string>{"~A~uto", "~M~anuell"}));
  dlg->Insert(std::make_unique<Button>(Rect{40, 7, 50, 9}, "~O~k", kCmOk, true));
  Dialog* d = Open(std::move(dlg));
  // SetData fills the views in insertion order: 1 chooses "zwei", and 2 sets the second bit,
  // "Manuell".
  d->SetData(DataRecord{std::uint16_t{1}, std::uint16_t{2}});
  EXPECT_EQ(At(d, 2, 2, 14), " ( ) eins 1   ");
  EXPECT_EQ(At(d, 2, 3, 14), " (\x07) zwei 2   ");
  EXPECT_EQ(At(d, 30, 3, 14), " [X] Manuell  ");
  EXPECT_EQ(AttrAt(d, 7, 2), 0x30);
  EXPECT_EQ(AttrAt(d, 12, 2), 0x3E);
  // The fourth item lies in a second column beyond the rectangle: not drawn, but it works.
  EXPECT_EQ(At(d, 2, 5, 5), std::string(5, ' '));
  EXPECT_EQ(radio->Cursor(), 1);  // on the loaded choice
  // Alt+4 chooses the undrawn fourth item, value 3, and moves the focus to the cluster.
  backend.PushKeys({keys::AltLetter('4'), keys::kEsc});
  app.ExecView(*d);
  EXPECT_EQ(radio->Value(), 3);
  EXPECT_EQ(d->Current(), radio);
  backend.PushKeys({keys::CharKey('1'), keys::kRight, keys::kRight, keys::kLeft, keys::kEsc});
  app.ExecView(*d);
  EXPECT_EQ(radio->Value(), 1);
  EXPECT_EQ(AttrAt(d, 7, 3), 0x3F);  // the item under the cursor of the focused cluster
  // Tab reaches the check boxes, and Space toggles the item under their cursor, "Auto", so the
  // value 2 becomes 1 | 2.
  backend.PushKeys({keys::kTab, keys::kSpace});
  backend.PushKey(keys::kEsc);
  app.ExecView(*d);
  EXPECT_EQ(d->Current(), check);
  EXPECT_EQ(check->Value(), 1 | 2);
  backend.PushKeys({keys::CharKey('m'), keys::AltLetter('M'), keys::AltLetter('m'), keys::kEsc});
  app.ExecView(*d);
  // The three keys above left bit 2 cleared; the click below, three columns into the first row,
  // then clears "Auto".
  EXPECT_EQ(check->Value(), 1);
  const Rect r = check->ScreenBounds();
  backend.PushClick(r.left + 3, r.top);
  backend.PushKey(keys::kEsc);
  app.ExecView(*d);
  EXPECT_EQ(check->Value(), 0);
  DataRecord out;
  // GetData writes the views back in the same order: radio choice 1 and no boxes.
  d->GetData(out);
  EXPECT_EQ(out, (DataRecord{std::uint16_t{1}, std::uint16_t{0}}));
}

// A field that keeps the record's value when its text is not a number.
class NumberLine : public InputLine {
 public:
  using InputLine::InputLine;
  void SetValue(const FieldValue& v) override {
    // std::get throws std::bad_variant_access unless the field holds an int32_t, so this line
    // suits only records with an int32_t in its place.
    SetText(std::to_string(std::get<std::int32_t>(v)));
  }
  void GetValue(FieldValue& v) const override {
    // Only a non-empty, all-digit text is written; otherwise v keeps what it had.
    if (!Text().empty() && Text().find_first_not_of("0123456789") == std::string::npos) {
      v = static_cast<std::int32_t>(std::stoi(Text()));
    }
  }
};

TEST_F(ControlsTest, DataRecordsGoInInsertionOrderAndAFieldMayKeepItsValue) {
  auto dlg = MakeDialog(60, 12);
  dlg->Insert(std::make_unique<StaticText>(Rect{1, 1, 5, 2}, "x"));
  auto* n = dlg->Insert(std::make_unique<NumberLine>(Rect{2, 2, 10, 3}, 6));
  dlg->Insert(std::make_unique<Label>(Rect{1, 1, 5, 2}, "~N~", n));
  auto* text = dlg->Insert(std::make_unique<InputLine>(Rect{2, 4, 20, 5}, 12));
  dlg->Insert(
      std::make_unique<RadioButtons>(Rect{2, 6, 20, 8}, std::vector<std::string>{"a", "b"}));
  dlg->Insert(std::make_unique<Button>(Rect{40, 7, 50, 9}, "~O~k", kCmOk, true));
  Dialog* d = Open(std::move(dlg));
  // StaticText, Label and Button take no field, so the three values go to the number line, the
  // text line and the radio cluster.
  const DataRecord in{std::int32_t{42}, std::string("*.NCD"), std::uint16_t{1}};
  d->SetData(in);
  EXPECT_EQ(n->Text(), "42");
  EXPECT_EQ(text->Text(), "*.NCD");
  DataRecord out = in;
  d->GetData(out);
  EXPECT_EQ(out, in);
  n->SetText("4x");
  text->SetText("*.PLT");
  // "4x" is not a number, so the 42 already in out stays while "*.PLT" is written.
  d->GetData(out);
  EXPECT_EQ(out, (DataRecord{std::int32_t{42}, std::string("*.PLT"), std::uint16_t{1}}));
}

TEST_F(ControlsTest, ButtonFaceShadowAndHiddenButton) {
  auto dlg = MakeDialog(40, 8);
  auto* ja = dlg->Insert(std::make_unique<Button>(Rect{2, 2, 14, 4}, "~J~a", kCmYes, false));
  dlg->Insert(std::make_unique<Button>(Rect{}, "~^~", 226, false));
  Dialog* d = Open(std::move(dlg));
  EXPECT_EQ(d->Current(), ja);  // the hidden button, inserted last, does not take the focus
  // The 12 columns hold an 11-column face with the shadow in the last one; the second row's shadow
  // starts one column in.
  EXPECT_EQ(At(d, 2, 2, 12), "     Ja    \xDC");
  EXPECT_EQ(At(d, 2, 3, 12), " \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF");
  EXPECT_EQ(AttrAt(d, 2, 2), 0x2F);  // the focused button's face
  EXPECT_EQ(AttrAt(d, 7, 2), 0x2E);
  EXPECT_EQ(AttrAt(d, 13, 2), 0x70);
  EXPECT_EQ(At(d, 0, 0, 1), "\xC9");  // nothing drawn for the hidden button
  // Tab and Shift+Tab never stop on it; Space presses the visible one.
  for (const KeyCode key : {keys::kTab, keys::kShiftTab}) {
    // The hidden button cannot take the focus, so Tab and Shift+Tab come back to ja, and Space
    // presses it.
    backend.PushKey(key);
    backend.PushKey(keys::kSpace);
    EXPECT_EQ(app.ExecView(*d), kCmYes);
    EXPECT_EQ(d->Current(), ja);
  }
  // Its hot key still presses it.
  backend.PushKey(keys::CharKey('^'));
  EXPECT_EQ(app.ExecView(*d), kCmCancel);  // 226 is not consumed; the script runs dry
  backend.PushKey(keys::kEsc);
  app.ExecView(*d);
}

// No view without a place on the screen takes the focus: not when inserted,
// not by Tab, not by its own Focus.
TEST_F(ControlsTest, AViewWithoutCellsNeverTakesTheFocus) {
  auto dlg = MakeDialog(40, 8);
  auto* line = dlg->Insert(std::make_unique<InputLine>(Rect{2, 2, 20, 3}, 12));
  // Rect{5,5,5,6} has zero width, so this line has no cells.
  auto* hidden = dlg->Insert(std::make_unique<InputLine>(Rect{5, 5, 5, 6}, 12));
  Dialog* d = Open(std::move(dlg));
  EXPECT_FALSE(hidden->CanFocus());
  EXPECT_EQ(d->Current(), line);
  hidden->Focus();
  EXPECT_EQ(d->Current(), line);
  // SelectNext comes back to line, the only view that can take the focus.
  EXPECT_TRUE(d->SelectNext(false));
  EXPECT_EQ(d->Current(), line);
}

TEST_F(ControlsTest, FrameBoxDrawsADoubleFrameWhileActiveWithShadow) {
  auto dlg = MakeDialog(40, 10);
  // The box spans columns 2 to 13 and rows 2 to 4. The shadow checks fall right of it at column 14
  // and below it on row 5 from column 4, while column 3 of row 5 stays unshaded.
  dlg->Insert(std::make_unique<FrameBox>(Rect{2, 2, 14, 5}, true));
  Dialog* d = Open(std::move(dlg));
  EXPECT_EQ(At(d, 2, 2, 12), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(AttrAt(d, 2, 2), 0x7A);
  EXPECT_EQ(AttrAt(d, 14, 3), 0x08);
  EXPECT_EQ(AttrAt(d, 15, 5), 0x08);
  EXPECT_EQ(AttrAt(d, 3, 5), 0x70);
  EXPECT_EQ(AttrAt(d, 4, 5), 0x08);
  // Opening another dialog on top changes d's frame corner and attribute.
  Dialog* top = app.Open(MakeDialog(10, 3));
  top->SetCentred(false);
  EXPECT_EQ(At(d, 2, 2, 1), "\xDA");
  EXPECT_EQ(AttrAt(d, 2, 2), 0x70);
}

}  // namespace
}  // namespace kant::tui::testing
