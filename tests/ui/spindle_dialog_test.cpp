#include "ui/spindle_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/harness.h"
#include "ui/fields.h"

namespace kant {
namespace {

using kant::operator""_cp;
using keys::CharKey;
using testing::UiHarness;

// The window (64 x 17) centred in the desktop: screen column 8, row 4.
constexpr int kLeft = 8, kTop = 4;

const std::string kHeading = "\x03Manuelle Spindelsteuerung";
std::string KeptToolText() {
  return "Das Programm setzt beim  │  Spindel\r"
         "nächsten Start voraus,   │\r"
         "daß das momentane Werk-  │                     1/min\r"
         "zeug eingespannt bleibt! │"_cp;
}

TEST(SpindleDialog, LayoutOfTextsFieldAndButtons) {
  UiHarness h;
  SpindleDialog dialog;
  ASSERT_TRUE(BuildSpindleDialog(dialog, h.ui, kHeading, KeptToolText()));
  std::vector<std::string> rows;
  std::string focus;
  h.Then([&] {
    for (int row = 0; row < 17; ++row) rows.push_back(h.Text(kLeft, kTop + row, 64));
    focus = h.FocusedButton();
    h.backend.PushKey(keys::kEsc);
  });
  std::int32_t speed = 0;
  EXPECT_EQ(RunSpindleDialog(dialog, speed, false), cmCancel);
  ASSERT_EQ(rows.size(), 17u);
  // Heading centred in columns 5 to 58.
  EXPECT_EQ(rows[2].substr(5, 54),
            std::string(14, ' ') + "Manuelle Spindelsteuerung" + std::string(15, ' '));
  // The fixed text and the caller's text meet at the bar in column 30, the
  // buttons stand to the right of their labels, the speed field before "1/min".
  const std::string bar = "│"_cp;
  EXPECT_EQ(rows[5].substr(5, 35), "Stellen Sie sicher, daß  │  Spannz."_cp);
  EXPECT_EQ(rows[6].substr(5, 26), "das Wiederanlaufen       │"_cp);
  EXPECT_EQ(rows[7].substr(5, 26), "gefahrlos möglich ist!   │"_cp);
  EXPECT_EQ(rows[8].substr(30, 1), " ");
  EXPECT_EQ(rows[9].substr(5, 35), "Das Programm setzt beim  │  Spindel"_cp);
  EXPECT_EQ(rows[10].substr(5, 26), "nächsten Start voraus,   │"_cp);
  EXPECT_EQ(rows[11].substr(5, 26), "daß das momentane Werk-  │"_cp);
  EXPECT_EQ(rows[11].substr(43, 5), "00000");
  EXPECT_EQ(rows[11].substr(52, 5), "1/min");
  EXPECT_EQ(rows[12].substr(5, 26), "zeug eingespannt bleibt! │"_cp);
  for (const int row : {5, 6, 7, 9, 10, 11, 12}) EXPECT_EQ(rows[row].substr(30, 1), bar) << row;
  EXPECT_NE(rows[5].find("AUF", 41), std::string::npos);
  EXPECT_NE(rows[5].substr(51, 9).find("ZU"), std::string::npos);
  EXPECT_NE(rows[9].substr(41, 9).find("EIN"), std::string::npos);
  EXPECT_NE(rows[9].substr(51, 9).find("AUS"), std::string::npos);
  EXPECT_NE(rows[14].substr(41, 9).find("Ok"), std::string::npos);
  EXPECT_EQ(focus, "~O~k");
  CloseSpindleDialog(dialog);
  EXPECT_FALSE(dialog.IsOpen());
}

TEST(SpindleDialog, EachButtonAnswersItsCommandAndTheDialogRunsAgain) {
  struct Case {
    KeyCode key;
    std::int16_t answer;
  };
  const Case cases[] = {
      {CharKey('U'), cmSpannzangeAuf}, {CharKey('Z'), cmSpannzangeZu}, {CharKey('E'), cmSpindelEin},
      {CharKey('A'), cmSpindelAus},    {CharKey('O'), cmCancel},       {keys::kEsc, cmCancel},
      {keys::kEnter, cmCancel},
  };
  UiHarness h;
  SpindleDialog dialog;
  ASSERT_TRUE(BuildSpindleDialog(dialog, h.ui, kHeading, KeptToolText()));
  for (const Case& c : cases) {
    h.Then([&] { h.backend.PushKey(c.key); });
    std::int32_t speed = 12000;
    EXPECT_EQ(RunSpindleDialog(dialog, speed, false), c.answer) << c.key;
    EXPECT_EQ(speed, 12000);
    EXPECT_TRUE(dialog.IsOpen());
  }
}

TEST(SpindleDialog, AnOpenColletGreysEinUntilItIsClosed) {
  UiHarness h;
  SpindleDialog dialog;
  ASSERT_TRUE(BuildSpindleDialog(dialog, h.ui, kHeading, KeptToolText()));
  // "~E~IN" and "~A~US" are both plain buttons: they look alike unless one is greyed.
  const auto einAttr = [&] { return h.backend.AttrAt(kLeft + 44, kTop + 9); };
  const auto ausAttr = [&] { return h.backend.AttrAt(kLeft + 54, kTop + 9); };
  bool enabledWhileOpen = true, enabledWhileClosed = false;
  bool greyWhileOpen = false, greyWhileClosed = true;
  h.Then([&] {
    enabledWhileOpen = h.ui.Tui().CommandEnabled(cmSpindelEin);
    greyWhileOpen = einAttr() != ausAttr();
    h.backend.PushKey(CharKey('E'));  // does nothing
    h.backend.PushKey(keys::AltLetter('E'));
  });
  h.Then([&] { h.backend.PushKey(CharKey('Z')); });
  std::int32_t speed = 0;
  EXPECT_EQ(RunSpindleDialog(dialog, speed, true), cmSpannzangeZu);
  // The caller closed the collet: "~E~IN" is offered again.
  h.Then([&] {
    enabledWhileClosed = h.ui.Tui().CommandEnabled(cmSpindelEin);
    greyWhileClosed = einAttr() != ausAttr();
    h.backend.PushKey(CharKey('E'));
  });
  EXPECT_EQ(RunSpindleDialog(dialog, speed, false), cmSpindelEin);
  EXPECT_FALSE(enabledWhileOpen);
  EXPECT_TRUE(greyWhileOpen);
  EXPECT_TRUE(enabledWhileClosed);
  EXPECT_FALSE(greyWhileClosed);
}

// Tab goes from "~O~k" (the last view) round to the speed field.
void TypeSpeed(UiHarness& h, const char* digits) {
  h.backend.PushKey(keys::kTab);
  h.backend.PushText(digits);
}

TEST(SpindleDialog, AValidSpeedIsTakenWithEveryAnswer) {
  for (const KeyCode close : {CharKey('E'), keys::AltLetter('O'), keys::kEsc}) {
    UiHarness h;
    SpindleDialog dialog;
    ASSERT_TRUE(BuildSpindleDialog(dialog, h.ui, kHeading, KeptToolText()));
    h.Then([&] {
      TypeSpeed(h, "45000");
      h.backend.PushKey(close);
    });
    std::int32_t speed = 30000;
    RunSpindleDialog(dialog, speed, false);
    EXPECT_EQ(speed, 45000) << close;
  }
}

TEST(SpindleDialog, TooHighASpeedKeepsTheDialogOpenOrIsDroppedByOk) {
  UiHarness h;
  SpindleDialog dialog;
  ASSERT_TRUE(BuildSpindleDialog(dialog, h.ui, kHeading, KeptToolText()));
  std::string max;
  h.Then([&] {
    TypeSpeed(h, "70000");
    h.backend.PushKey(CharKey('E'));
  });
  h.Then([&] {
    // The range error box one row below the field (screen row kTop + 12).
    max = h.Text(kLeft + 42 + 2, kTop + 13, 11);
    h.backend.PushText(" ");  // "Oh"
  });
  h.Then([&] { h.backend.PushKey(keys::AltLetter('O')); });
  std::int32_t speed = 20000;
  // "~E~IN" was refused; "~O~k" closed without a check.
  EXPECT_EQ(RunSpindleDialog(dialog, speed, false), cmCancel);
  EXPECT_EQ(max, "Max:  60000");
  EXPECT_EQ(speed, 20000);
  // The next run shows the speed again, not the dropped text.
  std::string shown;
  h.Then([&] {
    shown = h.Text(kLeft + 43, kTop + 11, 5);
    h.backend.PushKey(keys::kEsc);
  });
  RunSpindleDialog(dialog, speed, false);
  EXPECT_EQ(shown, "20000");
}

// The caller acts on the machine right after an answer, and the machine's key
// poll does not draw: the dialog is on the screen as it was left by then.
TEST(SpindleDialog, NothingWaitsToBeShownWhenAnAnswerReturns) {
  UiHarness h;
  SpindleDialog dialog;
  ASSERT_TRUE(BuildSpindleDialog(dialog, h.ui, kHeading, KeptToolText()));
  h.backend.PushKeys({keys::kTab, CharKey('4'), CharKey('0'), CharKey('0'), CharKey('0'),
                      CharKey('0'), CharKey('E')});
  std::int32_t speed = 0;
  EXPECT_EQ(RunSpindleDialog(dialog, speed, false), cmSpindelEin);
  EXPECT_EQ(speed, 40000);
  const int presents = h.backend.Presents();
  h.ui.Tui().Update();
  EXPECT_EQ(h.backend.Presents(), presents);
  EXPECT_EQ(h.Text(kLeft + 43, kTop + 11, 5), "40000");
}

TEST(SpindleDialog, BuildingShowsThePointerAndKeepsTheHiddenFlag) {
  UiHarness h;
  h.ui.HideMouse();
  {
    SpindleDialog dialog;
    ASSERT_TRUE(BuildSpindleDialog(dialog, h.ui, kHeading, KeptToolText()));
    EXPECT_TRUE(h.ui.Tui().MouseVisible());
    EXPECT_TRUE(h.ui.MouseHidden());
    EXPECT_TRUE(h.ui.Tui().IsOpen(dialog.Window()));
  }
  // Destroyed while open: the window is gone from the desktop.
  EXPECT_EQ(h.ui.Tui().GetDesktop().Children().size(), 0u);
}

TEST(SpindleDialog, ANotOpenDialogAnswersCancel) {
  UiHarness h;
  SpindleDialog dialog;
  std::int32_t speed = 5;
  EXPECT_EQ(RunSpindleDialog(dialog, speed, false), cmCancel);
  EXPECT_EQ(speed, 5);
}

TEST(SpindleDialog, LongTextsAreCutTo255Characters) {
  UiHarness h;
  SpindleDialog dialog;
  ASSERT_TRUE(BuildSpindleDialog(dialog, h.ui, std::string(300, 'x'), std::string(300, 'y')));
  const auto& views = dialog.Window()->Children();
  ASSERT_GE(views.size(), 3u);
  EXPECT_EQ(dynamic_cast<tui::StaticText&>(*views[0]).Text().size(), 255u);
  EXPECT_EQ(dynamic_cast<tui::StaticText&>(*views[2]).Text().size(), 255u);
}

}  // namespace
}  // namespace kant
