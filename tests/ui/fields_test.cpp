/*
 * Tests the numeric entry fields and the two display views inside a CommandDialog on the
 * UiHarness. Each test queues steps with Then. A step runs when the dialog waits for a key, reads
 * the field text, cursor or screen cells, and pushes the next keys, so each step sees what the
 * previous keys did. ExecuteDialog seeds the fields from the DataRecord in insertion order and
 * returns the closing command: 10 for "~O~k", 11 on Esc, 300 for "~X~".
 */
#include "ui/fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/harness.h"

namespace kant {
namespace {

using testing::UiHarness;
using tui::Rect;

// A 40 x 8 dialog (screen column 20, row 8) with one field at 5,2 and, after
// it, a second field at 5,4, then "~O~k" (10) and "~X~" (300).
struct FieldDialog {
  // Insert's result is kept as a NumericField*, so Field must derive from it. The first field is
  // inserted first and takes record[0]; the optional second takes record[1]. The focus goes to the
  // first field last, so the dialog opens in it.
  template <class Field>
  FieldDialog(UiHarness& h, std::unique_ptr<Field> first, std::unique_ptr<NumericField> second = {})
      : dialog(std::make_unique<CommandDialog>(h.ui, Rect{0, 0, 40, 8}, "")) {
    a = dialog->Insert(std::move(first));
    if (second) b = dialog->Insert(std::move(second));
    dialog->Insert(std::make_unique<tui::Button>(Rect{20, 5, 30, 7}, "~X~", 300, false));
    dialog->Insert(std::make_unique<tui::Button>(Rect{30, 5, 38, 7}, "~O~k", 10, true));
    a->Focus();
  }
  std::unique_ptr<CommandDialog> dialog;
  NumericField* a = nullptr;
  NumericField* b = nullptr;
};

// The dialog's top-left screen cell, so a view at dialog column 5, row 2 lies on screen column 25,
// row 10.
constexpr int kLeft = 20, kTop = 8;

// The field holds five digits from 0 to 16000, so 0 shows as "00000". A minus is refused because
// the minimum is not negative, so the text stays. End and five Backspaces empty the field,
// CheckValue accepts the empty text and rewrites it as "0", and Alt+O takes that back as 0.
TEST(IntField, ZeroPaddedAndEmptiedToZero) {
  UiHarness h;
  FieldDialog d(h, std::make_unique<IntField>(Rect{5, 2, 12, 3}, 5, 0, 16000));
  NumericField* field = d.a;
  std::string shown, afterMinus, afterCheck;
  h.Then([&] {
    shown = field->Text();
    h.backend.PushText("-");
  });
  h.Then([&] {
    afterMinus = field->Text();
    h.backend.PushKeys({keys::kEnd, keys::kBackspace, keys::kBackspace, keys::kBackspace,
                        keys::kBackspace, keys::kBackspace});
  });
  h.Then([&] {
    EXPECT_EQ(field->Text(), "");
    EXPECT_TRUE(field->CheckValue());
    afterCheck = field->Text();
    h.backend.PushKey(keys::AltLetter('O'));
  });
  tui::DataRecord record{std::int32_t{0}};
  EXPECT_EQ(h.ui.ExecuteDialog(std::move(d.dialog), &record), 10);
  EXPECT_EQ(shown, "00000");
  EXPECT_EQ(afterMinus, "00000");
  EXPECT_EQ(afterCheck, "0");
  EXPECT_EQ(std::get<std::int32_t>(record[0]), 0);
}

TEST(IntField, NegativeMinimumShowsSignAndTakesBlank) {
  UiHarness h;
  // With a negative minimum, the first of the five columns holds the sign, so 0 shows as "+0000".
  FieldDialog d(h, std::make_unique<IntField>(Rect{5, 2, 12, 3}, 5, -100, 100));
  NumericField* field = d.a;
  std::string shown, typed;
  h.Then([&] {
    shown = field->Text();
    h.backend.PushText(" -");
  });
  h.Then([&] {
    typed = field->Text();
    h.backend.PushKey(keys::kEsc);
  });
  tui::DataRecord record{std::int32_t{0}};
  h.ui.ExecuteDialog(std::move(d.dialog), &record);
  EXPECT_EQ(shown, "+0000");
  // Gaining the focus selected the whole text: the blank replaced it, the sign
  // followed (typing no longer overwrites the shown digits from the left).
  EXPECT_EQ(typed, " -");
}

// Four digits sit in a six-column field on screen columns 25 to 30, with the text on columns 26 to
// 29 and a marker column on each side. After 9999 fills every digit, the cursor sits on the right
// marker column, 20 + 5 + 5 = 30.
TEST(IntField, TypingOverEveryDigitKeepsThemAllInView) {
  UiHarness h;
  FieldDialog d(h, std::make_unique<IntField>(Rect{5, 2, 11, 3}, 4, 50, 5600));
  std::string shown;
  int cursorColumn = 0;
  h.Then([&] { h.backend.PushText("9999"); });
  h.Then([&] {
    shown = h.Text(kLeft + 5, kTop + 2, 6);
    cursorColumn = h.backend.Cursor().column;
    h.backend.PushKey(keys::kEsc);
  });
  tui::DataRecord record{std::int32_t{2000}};
  h.ui.ExecuteDialog(std::move(d.dialog), &record);
  EXPECT_EQ(shown, " 9999 ");  // no scroll marker, the first digit stays
  EXPECT_EQ(cursorColumn, kLeft + 5 + 5);
}

// A depth field (4 digits, 0 to 5600) showing 0012, labelled "~T~iefe", then a
// feed field (6 characters, 0 to 25, 2 decimals) labelled "~V~orschub", then
// "~O~k", which has the focus when the dialog opens. Field screen columns:
// depth 25 to 30 (text 26 to 29), feed 25 to 32 (text 26 to 31).
struct DepthFeedDialog {
  // The depth field is inserted before the feed field, so a record for this dialog holds the depth
  // at [0] and the feed at [1]. Each label is given its field, which lets Alt+T and Alt+V move the
  // focus to that field.
  explicit DepthFeedDialog(UiHarness& h)
      : dialog(std::make_unique<CommandDialog>(h.ui, Rect{0, 0, 40, 8}, "")) {
    depth = dialog->Insert(std::make_unique<IntField>(Rect{5, 2, 11, 3}, 4, 0, 5600));
    dialog->Insert(std::make_unique<tui::Label>(Rect{5, 1, 12, 2}, "~T~iefe", depth));
    feed = dialog->Insert(std::make_unique<RealField>(Rect{5, 4, 13, 5}, 6, 0.0, 25.0, 2));
    dialog->Insert(std::make_unique<tui::Label>(Rect{5, 3, 16, 4}, "~V~orschub", feed));
    dialog->Insert(std::make_unique<tui::Button>(Rect{30, 5, 38, 7}, "~O~k", 10, true));
  }
  std::unique_ptr<CommandDialog> dialog;
  NumericField* depth = nullptr;
  NumericField* feed = nullptr;
};

// The attribute byte of a field cell when it is not marked, and when it is marked as selected text
// or as a focused field's marker column.
constexpr std::uint8_t kFieldNormal = 0x1F, kFieldMarked = 0x2F;

// Each case enters the depth field from "~O~k" and checks that all of "0012" is selected, then
// edits. Home ends the selection at 0, and '2' overwrites a digit, giving "2012". End puts the
// cursor at 4 in the full field, so '5' is dropped. Left puts it at 3, so '5' replaces the '2'.
// Home, Del, Ins and '1' give "012" and then "1012".
TEST(NumericFields, EnteringAFieldSelectsItsTextSoThatTypingReplacesIt) {
  const auto K = [](char c) { return keys::CharKey(static_cast<unsigned char>(c)); };
  struct Case {
    const char* name;
    std::vector<KeyCode> enter;  // from "~O~k" to the depth field
    std::vector<KeyCode> edit;
    const char* text;        // the depth field's text before "~O~k"
    int cursor;              // its cursor position then
    std::int32_t value;      // the depth taken back
    const char* shownAfter;  // the taken value shown again by the field
  };
  // Shift+Tab needs two presses because the feed field lies between "~O~k" and the depth field.
  const std::vector<Case> cases = {
      {"Tab", {keys::kTab}, {K('2')}, "2", 1, 2, "0002"},
      {"Alt+T", {keys::AltLetter('T')}, {K('2')}, "2", 1, 2, "0002"},
      {"Shift+Tab", {keys::kShiftTab, keys::kShiftTab}, {K('2')}, "2", 1, 2, "0002"},
      {"Up from the feed", {keys::AltLetter('V'), keys::kUp}, {K('2')}, "2", 1, 2, "0002"},
      {"two digits", {keys::kTab}, {K('2'), K('5')}, "25", 2, 25, "0025"},
      {"Home overwrites", {keys::kTab}, {keys::kHome, K('2')}, "2012", 1, 2012, "2012"},
      {"End keeps all", {keys::kTab}, {keys::kEnd, K('5')}, "0012", 4, 12, "0012"},
      {"Left", {keys::kTab}, {keys::kLeft, K('5')}, "0015", 4, 15, "0015"},
      {"Home Right",
       {keys::kTab},
       {keys::kHome, keys::kRight, keys::kRight, K('3')},
       "0032",
       3,
       32,
       "0032"},
      {"Ins inserts",
       {keys::kTab},
       {keys::kHome, keys::kDel, keys::kIns, K('1')},
       "1012",
       1,
       1012,
       "1012"},
      {"Backspace clears", {keys::kTab}, {keys::kBackspace}, "", 0, 0, "0000"},
      {"Del clears", {keys::kTab}, {keys::kDel, K('7')}, "7", 1, 7, "0007"},
  };
  for (const Case& c : cases) {
    UiHarness h;
    DepthFeedDialog d(h);
    NumericField* depth = d.depth;
    bool selected = false;
    std::string text;
    int cursor = -1;
    h.Then([&] {
      for (KeyCode k : c.enter) h.backend.PushKey(k);
    });
    h.Then([&] {
      // This is read before any edit key, so it shows what the entering keys alone did.
      selected = h.Focused() == depth && depth->AllSelected();
      for (KeyCode k : c.edit) h.backend.PushKey(k);
    });
    h.Then([&] {
      text = depth->Text();
      cursor = depth->CursorPos();
      h.backend.PushKey(keys::AltLetter('O'));
    });
    // The feed's 1.5 must come back unchanged, so editing the depth leaves the second entry alone.
    tui::DataRecord record{std::int32_t{12}, 1.5};
    EXPECT_EQ(h.ui.ExecuteDialog(std::move(d.dialog), &record), 10) << c.name;
    EXPECT_TRUE(selected) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(cursor, c.cursor) << c.name;
    EXPECT_EQ(std::get<std::int32_t>(record[0]), c.value) << c.name;
    EXPECT_EQ(std::get<double>(record[1]), 1.5) << c.name;
    // A separate field with the same digits and range formats the taken value as the depth field
    // would show it again. For example, 2 becomes "0002", and the emptied text, taken as 0,
    // becomes "0000".
    IntField shown(Rect{0, 0, 6, 1}, 4, 0, 5600);
    shown.SetValue(record[0]);
    EXPECT_EQ(shown.Text(), c.shownAfter) << c.name;
  }
}

// Each snapshot reads the cursor and five cells. The depth field gives its first text cell and
// left marker column (25). The feed field gives its first text cell and right marker column (32).
// The fifth is a depth-label cell. The cursor goes to 30 on entering, to 26 after Home, and to 27
// (underline) after Ins and Right. Tab puts it at 32, after the feed's six characters.
TEST(NumericFields, TheFocusedFieldIsMarkedAndShowsItsCursor) {
  UiHarness h;
  DepthFeedDialog d(h);
  struct Seen {
    tui::CursorState cursor;
    std::uint8_t depthText = 0, depthMarker = 0, feedText = 0, feedMarker = 0, depthLabel = 0;
  };
  const auto look = [&h] {
    Seen s;
    s.cursor = h.backend.Cursor();
    s.depthText = h.backend.AttrAt(kLeft + 6, kTop + 2);
    s.depthMarker = h.backend.AttrAt(kLeft + 5, kTop + 2);
    s.feedText = h.backend.AttrAt(kLeft + 6, kTop + 4);
    s.feedMarker = h.backend.AttrAt(kLeft + 12, kTop + 4);
    s.depthLabel = h.backend.AttrAt(kLeft + 7, kTop + 1);
    return s;
  };
  Seen onOk, entered, home, insert, onFeed;
  h.Then([&] {
    onOk = look();
    h.backend.PushKey(keys::kTab);
  });
  h.Then([&] {
    entered = look();
    h.backend.PushKey(keys::kHome);
  });
  h.Then([&] {
    home = look();
    h.backend.PushKeys({keys::kIns, keys::kRight});
  });
  h.Then([&] {
    insert = look();
    h.backend.PushKey(keys::kTab);
  });
  h.Then([&] {
    onFeed = look();
    h.backend.PushKey(keys::kEsc);
  });
  tui::DataRecord record{std::int32_t{12}, 1.5};
  h.ui.ExecuteDialog(std::move(d.dialog), &record);
  // "~O~k" focused: no cursor in a field, both fields unmarked.
  EXPECT_FALSE(onOk.cursor.visible);
  EXPECT_EQ(onOk.depthText, kFieldNormal);
  EXPECT_EQ(onOk.depthMarker, kFieldNormal);
  EXPECT_EQ(onOk.feedText, kFieldNormal);
  // Entered: its text selected and marked, a block cursor after the text (on
  // the right marker column of the full field), the label lit.
  EXPECT_EQ(entered.cursor, (tui::CursorState{true, kLeft + 5 + 5, kTop + 2, true}));
  EXPECT_EQ(entered.depthText, kFieldMarked);
  EXPECT_EQ(entered.depthMarker, kFieldMarked);
  EXPECT_EQ(entered.feedText, kFieldNormal);
  EXPECT_EQ(entered.depthLabel, 0x7F);
  EXPECT_EQ(onOk.depthLabel, 0x70);
  // Home: the selection ends, the field stays marked by its marker columns.
  EXPECT_EQ(home.cursor, (tui::CursorState{true, kLeft + 6, kTop + 2, true}));
  EXPECT_EQ(home.depthText, kFieldNormal);
  EXPECT_EQ(home.depthMarker, kFieldMarked);
  // Ins: insert mode, an underline cursor.
  EXPECT_EQ(insert.cursor, (tui::CursorState{true, kLeft + 7, kTop + 2, false}));
  // The next field: the depth unmarked, the feed selected with a block cursor.
  EXPECT_EQ(onFeed.cursor, (tui::CursorState{true, kLeft + 5 + 7, kTop + 4, true}));
  EXPECT_EQ(onFeed.depthText, kFieldNormal);
  EXPECT_EQ(onFeed.depthMarker, kFieldNormal);
  EXPECT_EQ(onFeed.feedText, kFieldMarked);
  EXPECT_EQ(onFeed.feedMarker, kFieldMarked);
}

// The field holds five characters with two decimals, from 0 to 25. The typed comma is stored as a
// point. Emptied again, the RealField fails the check, unlike the empty IntField above. Alt+O
// opens the error box one row below the field instead of closing, Enter dismisses it, and Esc
// closes with 11 and leaves 7.25.
TEST(RealField, CommaBecomesPointAndEmptyIsInvalid) {
  UiHarness h;
  FieldDialog d(h, std::make_unique<RealField>(Rect{5, 2, 12, 3}, 5, 0.0, 25.0, 2));
  NumericField* field = d.a;
  std::string typed;
  std::string errorTitleRow;
  h.Then([&] {
    h.backend.PushKeys({keys::kEnd, keys::kBackspace, keys::kBackspace, keys::kBackspace,
                        keys::kBackspace, keys::kBackspace, keys::kIns});
    h.backend.PushText("1,5");
  });
  h.Then([&] {
    typed = field->Text();
    h.backend.PushKeys({keys::kBackspace, keys::kBackspace, keys::kBackspace});
    h.backend.PushKey(keys::AltLetter('O'));
  });
  h.Then([&] {  // the range error box under the empty field
    errorTitleRow = h.Row(kTop + 3);
    h.backend.PushKey(keys::kEnter);
  });
  h.Then([&] { h.backend.PushKey(keys::kEsc); });
  tui::DataRecord record{7.25};
  EXPECT_EQ(h.ui.ExecuteDialog(std::move(d.dialog), &record), 11);
  EXPECT_EQ(typed, "1.5");
  EXPECT_NE(errorTitleRow.find("Eingabefehler!"), std::string::npos);
  EXPECT_EQ(std::get<double>(record[0]), 7.25);
}

// 600 is above 495, so Alt+X is refused with a bell. A 24-column box opens at the field's left
// column, screen column 25, row 11. The 16-wide " Eingabefehler! " starts (24 - 16) / 2 = 4
// columns in, so its first letter lies at column 30. The Max, Ist and Min rows start two columns
// in and are 11 wide, with the numbers right-aligned.
TEST(IntField, OutOfRangeRingsShowsTheBoxBelowAndKeepsTheDialogOpen) {
  UiHarness h;
  FieldDialog d(h, std::make_unique<IntField>(Rect{5, 2, 12, 3}, 5, 0, 495));
  std::string title, max, actual, min;
  int titleColumn = -1;
  bool focusedOnField = false;
  bool stillOpen = false;
  h.Then([&] {
    h.backend.PushText("00600");
    h.backend.PushKey(keys::AltLetter('X'));
  });
  h.Then([&] {
    // Field at screen row kTop + 2; the box's top row is one below, at its left column.
    const int top = kTop + 3;
    const int left = kLeft + 5;
    title = h.Text(left, top, 24);
    titleColumn = h.backend.Find(top, "Eingabefehler!");
    max = h.Text(left + 2, top + 1, 11);
    actual = h.Text(left + 2, top + 2, 11);
    min = h.Text(left + 2, top + 3, 11);
    h.backend.PushText(" ");  // Space presses "Oh"
  });
  h.Then([&] {
    stillOpen = h.backend.Find(kTop + 3, "Eingabefehler!") < 0;
    focusedOnField = h.Focused() != nullptr && dynamic_cast<IntField*>(h.Focused()) != nullptr;
    h.backend.PushKey(keys::kEsc);
  });
  // The preset value is overwritten only by a command that reaches the loop.
  h.ui.nextCommand = 229;
  tui::DataRecord record{std::int32_t{42}};
  EXPECT_EQ(h.ui.ExecuteDialog(std::move(d.dialog), &record), 11);
  EXPECT_EQ(h.backend.Bells(), 1);
  EXPECT_EQ(titleColumn, kLeft + 5 + (24 - 16) / 2 + 1);  // " Eingabefehler! " centred
  EXPECT_EQ(max, "Max:    495");
  EXPECT_EQ(actual, "Ist:  00600");
  EXPECT_EQ(min, "Min:      0");
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(focusedOnField);
  EXPECT_EQ(std::get<std::int32_t>(record[0]), 42);
  // The refused command did not become the loop's command, so Esc leaves 229.
  EXPECT_EQ(h.ui.nextCommand, 229);
}

// Both fields are out of range: 200 and 300 are above 100. The first Alt+O reports the
// later-inserted second field and focuses it. Once that field holds 30, the next Alt+O reports the
// first. Esc dismisses that box, the first field is set to 20, and Alt+O closes with 10. Two
// refusals ring two bells.
TEST(NumericFields, LaterInsertedInvalidFieldIsReportedFirst) {
  UiHarness h;
  FieldDialog d(h, std::make_unique<IntField>(Rect{5, 2, 12, 3}, 5, 0, 100),
                std::make_unique<IntField>(Rect{5, 4, 12, 5}, 5, 0, 100));
  NumericField* first = d.a;
  NumericField* second = d.b;
  std::vector<NumericField*> reported;
  h.Then([&] {
    first->SetText("00200");
    second->SetText("00300");
    h.backend.PushKey(keys::AltLetter('O'));
  });
  h.Then([&] {  // error box of the second field
    h.backend.PushKey(keys::kEnter);
  });
  h.Then([&] {
    reported.push_back(dynamic_cast<NumericField*>(h.Focused()));
    second->SetText("00030");
    h.backend.PushKey(keys::AltLetter('O'));
  });
  h.Then([&] { h.backend.PushKey(keys::kEsc); });
  h.Then([&] {
    reported.push_back(dynamic_cast<NumericField*>(h.Focused()));
    first->SetText("00020");
    h.backend.PushKey(keys::AltLetter('O'));
  });
  tui::DataRecord record{std::int32_t{1}, std::int32_t{2}};
  EXPECT_EQ(h.ui.ExecuteDialog(std::move(d.dialog), &record), 10);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], second);
  EXPECT_EQ(reported[1], first);
  EXPECT_EQ(std::get<std::int32_t>(record[0]), 20);
  EXPECT_EQ(std::get<std::int32_t>(record[1]), 30);
  EXPECT_EQ(h.backend.Bells(), 2);
}

// Esc closes with 11 although 99999 is above 100. No check runs, no bell rings, and the record
// keeps 5.
TEST(NumericFields, EscClosesWithoutAnyCheck) {
  UiHarness h;
  FieldDialog d(h, std::make_unique<IntField>(Rect{5, 2, 12, 3}, 5, 0, 100));
  h.Then([&] {
    d.a->SetText("99999");
    h.backend.PushKey(keys::kEsc);
  });
  NumericField* field = d.a;
  (void)field;
  tui::DataRecord record{std::int32_t{5}};
  EXPECT_EQ(h.ui.ExecuteDialog(std::move(d.dialog), &record), 11);
  EXPECT_EQ(h.backend.Bells(), 0);
  EXPECT_EQ(h.backend.Starvations(), 0);
  EXPECT_EQ(std::get<std::int32_t>(record[0]), 5);
}

// All keys are queued before the dialog runs. "00012" replaces the selected text. The field
// refuses 'x', the dialog takes it as the hotkey of "~X~", and the check passes, so 12 is taken
// back and 300 reaches nextCommand.
TEST(NumericFields, RefusedLetterPressesTheButton) {
  UiHarness h;
  FieldDialog d(h, std::make_unique<IntField>(Rect{5, 2, 12, 3}, 5, 0, 100));
  h.backend.PushText("00012x");
  tui::DataRecord record{std::int32_t{0}};
  EXPECT_EQ(h.ui.ExecuteDialog(std::move(d.dialog), &record), 300);
  EXPECT_EQ(std::get<std::int32_t>(record[0]), 12);
  EXPECT_EQ(h.ui.nextCommand, 300);
}

// Enter in a field moves the focus to the next field, even though "~O~k" is the default button.
TEST(NumericFields, EnterMovesToTheNextFieldInsteadOfPressingTheDefault) {
  UiHarness h;
  FieldDialog d(h, std::make_unique<IntField>(Rect{5, 2, 12, 3}, 5, 0, 100),
                std::make_unique<IntField>(Rect{5, 4, 12, 5}, 5, 0, 100));
  d.a->Focus();
  NumericField* second = d.b;
  bool onSecond = false;
  h.backend.PushKey(keys::kEnter);
  h.Then([&] {
    onSecond = h.Focused() == second;
    h.backend.PushKey(keys::kEsc);
  });
  EXPECT_EQ(h.ui.ExecuteDialog(std::move(d.dialog)), 11);
  EXPECT_TRUE(onSecond);
}

// The five-digit NumberDisplay in seven columns shows 7 as "00007" plus two blanks. The
// twelve-column TextDisplay shows the name left-aligned, padded with four blanks.
TEST(Displays, ShowTheirValues) {
  UiHarness h;
  auto dialog = std::make_unique<CommandDialog>(h.ui, Rect{0, 0, 40, 8}, "");
  dialog->Insert(std::make_unique<NumberDisplay>(Rect{2, 2, 9, 3}, 5));
  dialog->Insert(std::make_unique<TextDisplay>(Rect{2, 3, 14, 4}));
  std::string number, text;
  h.Then([&] {
    number = h.Text(kLeft + 2, kTop + 2, 7);
    text = h.Text(kLeft + 2, kTop + 3, 12);
    h.backend.PushKey(keys::kEsc);
  });
  tui::DataRecord record{std::int32_t{7}, std::string("JOB1.NCD")};
  h.ui.ExecuteDialog(std::move(dialog), &record);
  EXPECT_EQ(number, "00007  ");
  EXPECT_EQ(text, "JOB1.NCD    ");
}

}  // namespace
}  // namespace kant
