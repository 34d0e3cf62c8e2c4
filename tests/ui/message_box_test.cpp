/*
 * Tests the message box, the notice, the start box and the terminal size check on the headless
 * back end. Several tests queue a step that reads screen cells or the focused button while the box
 * waits, then pushes the closing key. Others queue keys before the call, so the box must close on
 * those keys alone. MessageBox answers true for its first button, and false for the second or Esc.
 */
#include <gtest/gtest.h>

#include "tests/ui/harness.h"

namespace kant {
namespace {

using kant::operator""_cp;
using testing::UiHarness;

// The box is 41 x 11, centred in the desktop (rows 1 to 23): screen column 19, row 7.
constexpr int kBoxLeft = 19;
// Desktop rows 1 to 23 leave 23 - 11 = 12 spare rows, half of them above, so the top is row 1 + 6
// = 7. Across 80 columns, (80 - 41) / 2 = 19.
constexpr int kBoxTop = 7;

// A leading "|" starts a new text row, so the first of the 19-column text rows stays blank and the
// question sits on the second. The buttons lie on the box's row 8, and the first button has the
// focus.
TEST(MessageBox, LayoutOfAStopQuestion) {
  UiHarness h;
  std::string kindWord, row1, row2, first, second;
  std::string focus;
  h.Then([&] {
    kindWord = h.Text(kBoxLeft + 4, kBoxTop + 3, 8);
    row1 = h.Text(kBoxLeft + 19, kBoxTop + 2, 19);
    row2 = h.Text(kBoxLeft + 19, kBoxTop + 3, 19);
    first = h.Text(kBoxLeft + 9, kBoxTop + 8, 11);
    second = h.Text(kBoxLeft + 22, kBoxTop + 8, 11);
    focus = h.FocusedButton();
    h.backend.PushKey(keys::kEsc);
  });
  EXPECT_FALSE(h.ui.MessageBox(BoxKind::Stop, "|Programm beenden?", "~J~a", "~N~ein"));
  EXPECT_EQ(kindWord, "STOP !!!");
  EXPECT_EQ(row1, std::string(19, ' '));
  EXPECT_EQ(row2, "Programm beenden?  ");
  EXPECT_NE(first.find("Ja"), std::string::npos);
  EXPECT_NE(second.find("Nein"), std::string::npos);
  EXPECT_EQ(focus, "~J~a");
}

// This reads the top-left corner cell of the kind frame, two cells in from the box corner.
TEST(MessageBox, KindFrameIsDoubleInLightGreen) {
  UiHarness h;
  std::uint8_t corner = 0, attr = 0;
  h.Then([&] {
    corner = h.backend.CharAt(kBoxLeft + 2, kBoxTop + 2);
    attr = h.backend.AttrAt(kBoxLeft + 2, kBoxTop + 2);
    h.backend.PushKey(keys::kEnter);
  });
  EXPECT_TRUE(h.ui.MessageBox(BoxKind::Hint, "x", "~O~k"));
  EXPECT_EQ(corner, 0xC9);
  EXPECT_EQ(attr, 0x7A);
}

// Each case pushes its keys into a fresh harness before the call. Down and Up move the focus
// between the buttons, which decides what Enter answers. J, j, Alt+J and N choose a button
// directly.
TEST(MessageBox, AnswersOfTheTwoButtons) {
  struct Case {
    const char* name;
    std::function<void(tui::HeadlessBackend&)> keys;
    bool answer;
  };
  const Case cases[] = {
      {"J", [](auto& b) { b.PushText("J"); }, true},
      {"j", [](auto& b) { b.PushText("j"); }, true},
      {"Alt+J", [](auto& b) { b.PushKey(keys::AltLetter('J')); }, true},
      {"Enter", [](auto& b) { b.PushKey(keys::kEnter); }, true},
      {"click first", [](auto& b) { b.PushClick(kBoxLeft + 12, kBoxTop + 8); }, true},
      {"N", [](auto& b) { b.PushText("N"); }, false},
      {"Esc", [](auto& b) { b.PushKey(keys::kEsc); }, false},
      {"click second", [](auto& b) { b.PushClick(kBoxLeft + 25, kBoxTop + 8); }, false},
      {"Down Enter",
       [](auto& b) {
         b.PushKeys({keys::kDown, keys::kEnter});
       },
       false},
      {"Down Up Enter",
       [](auto& b) {
         b.PushKeys({keys::kDown, keys::kUp, keys::kEnter});
       },
       true},
  };
  for (const Case& c : cases) {
    UiHarness h;
    c.keys(h.backend);
    EXPECT_EQ(h.ui.MessageBox(BoxKind::Stop, "|Programm beenden?", "~J~a", "~N~ein"), c.answer)
        << c.name;
    EXPECT_FALSE(h.backend.Starved()) << c.name;
  }
}

TEST(MessageBox, DownAndUpMoveTheFocus) {
  UiHarness h;
  std::vector<std::string> seen;
  h.Then([&] {
    seen.push_back(h.FocusedButton());
    h.backend.PushKey(keys::kDown);
  });
  h.Then([&] {
    seen.push_back(h.FocusedButton());
    h.backend.PushKey(keys::kUp);
  });
  h.Then([&] {
    seen.push_back(h.FocusedButton());
    h.backend.PushKey(keys::kEsc);
  });
  h.ui.MessageBox(BoxKind::Caution, "?", "~W~eiter", "~A~bbruch");
  EXPECT_EQ(seen, (std::vector<std::string>{"~W~eiter", "~A~bbruch", "~W~eiter"}));
}

// Seven "|"-separated rows are given, but only five reach the screen, so the sixth row of the text
// area stays blank.
TEST(MessageBox, ShowsOnlyFiveRows) {
  UiHarness h;
  std::vector<std::string> rows;
  h.Then([&] {
    for (int r = 0; r < 6; ++r) rows.push_back(h.Text(kBoxLeft + 19, kBoxTop + 2 + r, 19));
    h.backend.PushKey(keys::kEnter);
  });
  h.ui.MessageBox(BoxKind::Hint, "1|2|3|4|5|6|7", "~O~k");
  EXPECT_EQ(rows[0].front(), '1');
  EXPECT_EQ(rows[4].front(), '5');
  EXPECT_EQ(rows[5], std::string(19, ' '));
}

// A lone button sits in the middle of the button row. Its face spans box columns 15 to 25, with
// the shadow in column 26.
TEST(MessageBox, SingleButtonSitsInTheMiddle) {
  UiHarness h;
  std::uint8_t before = 0, firstFace = 0, lastFace = 0, shadow = 0;
  h.Then([&] {
    const int row = kBoxTop + 8;
    before = h.backend.AttrAt(kBoxLeft + 14, row);
    firstFace = h.backend.AttrAt(kBoxLeft + 15, row);
    lastFace = h.backend.AttrAt(kBoxLeft + 25, row);
    shadow = h.backend.CharAt(kBoxLeft + 26, row);
    h.backend.PushKey(keys::kEnter);
  });
  EXPECT_TRUE(
      h.ui.MessageBox(BoxKind::Stop, "Fehler beim Öffnen der Schnittstelle"_cp, "~A~bbruch"));
  EXPECT_EQ(before, 0x70);  // dialog interior
  EXPECT_NE(firstFace, 0x70);
  EXPECT_EQ(lastFace, firstFace);
  EXPECT_EQ(shadow, 0xDC);  // the button's shadow column, its twelfth column
}

// Neither box writes nextCommand, whichever button answers, so it keeps the preset 229.
TEST(MessageBox, DoesNotChangeTheCommandLoopsCode) {
  UiHarness h;
  h.ui.nextCommand = 229;
  h.backend.PushKey(keys::kEnter);
  h.ui.MessageBox(BoxKind::Stop, "x", "~J~a", "~N~ein");
  h.backend.PushText("N");
  h.ui.MessageBox(BoxKind::Stop, "x", "~J~a", "~N~ein");
  EXPECT_EQ(h.ui.nextCommand, 229);
}

// The box shows the pointer while open, then restores the state it found. A hidden pointer stays
// hidden afterwards, and a shown one stays shown.
TEST(MessageBox, ShowsThePointerWhileOpenAndHidesItAgain) {
  UiHarness h;
  h.ui.HideMouse();
  bool visibleWhileOpen = false;
  h.Then([&] {
    visibleWhileOpen = h.backend.MouseVisible();
    h.backend.PushKey(keys::kEnter);
  });
  h.ui.MessageBox(BoxKind::Hint, "x", "~O~k");
  EXPECT_TRUE(visibleWhileOpen);
  EXPECT_FALSE(h.backend.MouseVisible());
  h.ui.ShowMouse();
  h.backend.PushKey(keys::kEnter);
  h.ui.MessageBox(BoxKind::Hint, "x", "~O~k");
  EXPECT_TRUE(h.backend.MouseVisible());
}

// The notice is 60 x 4, centred: screen column 10, row 10.
constexpr int kNoticeLeft = 10;
// The notice is centred across 80 columns: (80 - 60) / 2 = 10 columns, and 1 + (23 - 4) / 2 = 10
// rows.
constexpr int kNoticeTop = 10;

// The second line, starting with "&", gets attribute 0x4E on its 18 characters plus exactly one
// blank on each side. The cells beyond keep 0x70. The first line is centred in the 57-column
// interior from column 11: (57 - 16) / 2 = 20, so it starts at column 31.
TEST(Notice, AlarmLineIsExactlyOneBlankWiderOnEachSide) {
  UiHarness h;
  h.ui.ShowNotice("Referenzfahrt XY", "&Abbruch: ESC-Taste");
  const int row = kNoticeTop + 2;
  const int textColumn = h.backend.Find(row, "Abbruch: ESC-Taste");
  ASSERT_GT(textColumn, 0);
  EXPECT_EQ(h.backend.AttrAt(textColumn - 2, row), 0x70);
  EXPECT_EQ(h.backend.AttrAt(textColumn - 1, row), 0x4E);
  EXPECT_EQ(h.backend.CharAt(textColumn - 1, row), ' ');
  const int end = textColumn + 18;
  for (int c = textColumn; c < end; ++c) EXPECT_EQ(h.backend.AttrAt(c, row), 0x4E) << c;
  EXPECT_EQ(h.backend.AttrAt(end, row), 0x4E);
  EXPECT_EQ(h.backend.CharAt(end, row), ' ');
  EXPECT_EQ(h.backend.AttrAt(end + 1, row), 0x70);
  // The first line is centred in the dialog colours.
  const int first = h.backend.Find(kNoticeTop + 1, "Referenzfahrt XY");
  EXPECT_EQ(first, kNoticeLeft + 1 + (57 - 16) / 2);
  EXPECT_EQ(h.backend.AttrAt(first, kNoticeTop + 1), 0x70);
}

// A second ShowNotice replaces the open notice instead of adding a window, so the desktop holds
// one child. CloseNotice then removes the notice and its text.
TEST(Notice, SecondNoticeReplacesTheFirst) {
  UiHarness h;
  h.ui.CloseNotice();  // nothing open: nothing happens
  h.ui.ShowNotice("Sortiere Koordinaten", "Bitte etwas Geduld...");
  h.ui.ShowNotice("Lese Bohrfile...", "Einen Moment bitte");
  EXPECT_EQ(h.backend.Find(kNoticeTop + 1, "Sortiere"), -1);
  EXPECT_GT(h.backend.Find(kNoticeTop + 1, "Lese Bohrfile..."), 0);
  EXPECT_EQ(h.ui.Tui().GetDesktop().Children().size(), 1u);
  h.ui.CloseNotice();
  EXPECT_FALSE(h.ui.NoticeOpen());
  EXPECT_EQ(h.backend.Find(kNoticeTop + 1, "Lese"), -1);
}

// The drilling product's start box shows the capacity line nine rows below the version line, and
// Enter closes it.
TEST(StartBox, ShowsVersionAndCapacity) {
  UiHarness h(kDrillingProduct);
  int version = -1, capacity = -1;
  h.Then([&] {
    for (int r = 0; r < 25; ++r) {
      if (h.backend.Find(r, "Bohrkant V4.6 ATC") >= 0) version = r;
      if (h.backend.Find(r, "Max. Bohrungen: 16000") >= 0) capacity = r;
    }
    h.backend.PushKey(keys::kEnter);
  });
  h.ui.ShowStartBox(16000);
  EXPECT_EQ(capacity - version, 9);
  EXPECT_FALSE(h.backend.Starved());
}

// 80 x 25 is the smallest accepted size. An empty text means the terminal is large enough, while
// one column or one row less yields a message.
TEST(Terminal, SizeCheck) {
  EXPECT_EQ(TerminalTooSmallText(80, 25), "");
  EXPECT_EQ(TerminalTooSmallText(120, 40), "");
  EXPECT_NE(TerminalTooSmallText(79, 25), "");
  EXPECT_NE(TerminalTooSmallText(80, 24), "");
}

}  // namespace
}  // namespace kant
