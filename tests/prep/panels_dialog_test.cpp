/*
 * Drives RunPanelsDialog through UiHarness. h.Then queues a step that runs once the dialog is on
 * screen: it reads window text and the focused button, then pushes the keys that close the dialog.
 * RunPanelsDialog returns the closing command and leaves the field values in the PanelValues it
 * was given. SomeValues and SomeLimits supply fixed input, and the limits' computeAndOkEnabled
 * flag decides whether "Rechnen" and "Ok" can be used.
 */
#include "prep/panels_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/harness.h"
#include "ui/commands.h"

namespace kant {
namespace {

using testing::UiHarness;

// The window (34 x 18) centred in the desktop between menu bar and status line.
constexpr int kWidth = 34, kHeight = 18;
// Worked: kLeft = (80 - 34) / 2 = 23 and kTop = 1 + (23 - 18) / 2 = 3, so the window is centred in
// the 23 rows below the menu bar.
constexpr int kLeft = (80 - kWidth) / 2, kTop = 1 + (23 - kHeight) / 2;

PanelValues SomeValues() {
  PanelValues v;
  v.plateX = 100.0;
  v.plateY = 80.0;
  v.spacingX = 1.0;
  v.spacingY = 2.5;
  v.countX = 4;
  v.countY = 3;
  return v;
}

// Only computeAndOkEnabled varies between tests; the plate and count limits stay fixed.
PanelFieldLimits SomeLimits(bool enabled) {
  PanelFieldLimits limits;
  limits.plateXMin = 10.0;
  limits.plateXMax = 495.0;
  limits.plateYMin = 10.0;
  limits.plateYMax = 325.0;
  limits.countXMax = 4;
  limits.countYMax = 3;
  limits.computeAndOkEnabled = enabled;
  return limits;
}

TEST(PanelsDialog, LayoutOfTextsFieldsAndButtons) {
  UiHarness h(kDrillingProduct);
  std::vector<std::string> rows;
  std::string focus;
  h.Then([&] {
    // Each row of the window is captured at its full width, starting from the window's top-left
    // cell, so the checks below can use window-relative columns.
    for (int row = 0; row < kHeight; ++row) rows.push_back(h.Text(kLeft, kTop + row, kWidth));
    focus = h.FocusedButton();
    h.backend.PushKey(keys::kEsc);
  });
  PanelValues values = SomeValues();
  EXPECT_EQ(RunPanelsDialog(h.ui, values, SomeLimits(true)), cmCancel);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kHeight));
  // The static text starts in column 6 of row 2, one label per line.
  EXPECT_EQ(rows[2].substr(6, 17), "Nutzen definieren");
  EXPECT_EQ(rows[4].substr(6, 9), "Platte  X");
  EXPECT_EQ(rows[5].substr(6, 9), "Platte  Y");
  EXPECT_EQ(rows[6].substr(6, 5), " (mm)");
  EXPECT_EQ(rows[7].substr(6, 9), "Abstand X");
  EXPECT_EQ(rows[8].substr(6, 9), "Abstand Y");
  EXPECT_EQ(rows[12].substr(6, 9), "Anzahl  X");
  EXPECT_EQ(rows[13].substr(6, 9), "Anzahl  Y");
  // Fields in column 19 (one cell of frame inside their rectangle), zero-padded.
  EXPECT_NE(rows[4].substr(18, 8).find("100.00"), std::string::npos) << rows[4];
  EXPECT_NE(rows[5].substr(18, 8).find("080.00"), std::string::npos) << rows[5];
  EXPECT_NE(rows[7].substr(18, 7).find("01.00"), std::string::npos) << rows[7];
  EXPECT_NE(rows[8].substr(18, 7).find("02.50"), std::string::npos) << rows[8];
  EXPECT_NE(rows[12].substr(18, 6).find("0004"), std::string::npos) << rows[12];
  EXPECT_NE(rows[13].substr(18, 6).find("0003"), std::string::npos) << rows[13];
  // Buttons: "Rechnen" at the left of rows 10-11, "Ok" and "Abbruch" in rows 15-16.
  EXPECT_NE(rows[10].substr(5, 11).find("Rechnen"), std::string::npos) << rows[10];
  EXPECT_NE(rows[15].substr(5, 11).find("Ok"), std::string::npos) << rows[15];
  EXPECT_NE(rows[15].substr(17, 11).find("Abbruch"), std::string::npos) << rows[15];
  // The focus starts one step back from "Rechnen", the last view inserted.
  EXPECT_EQ(focus, "~O~k");
}

// The hot keys R, O and A close the dialog with cmRechnen, cmNutzenOk and cmCancel. In each case
// the values come back as they were shown.
TEST(PanelsDialog, ButtonsAnswerTheirCommandsAndValuesComeBack) {
  struct Case {
    KeyCode key;
    std::uint16_t answer;
  };
  const Case cases[] = {
      {keys::CharKey('R'), cmRechnen},
      {keys::CharKey('O'), cmNutzenOk},
      {keys::CharKey('A'), cmCancel},
  };
  for (const Case& c : cases) {
    UiHarness h(kDrillingProduct);
    h.Then([&] { h.backend.PushKey(c.key); });
    PanelValues values = SomeValues();
    EXPECT_EQ(RunPanelsDialog(h.ui, values, SomeLimits(true)), c.answer) << c.answer;
    EXPECT_EQ(values.countX, 4);
    EXPECT_EQ(values.countY, 3);
    EXPECT_DOUBLE_EQ(values.spacingY, 2.5);
  }
}

// With the limits disabled, both commands report as disabled, R and O are ignored, and only Esc
// closes the dialog, with cmCancel. The focus rests on neither greyed button.
TEST(PanelsDialog, OnceMadeOnlyAbbruchCloses) {
  UiHarness h(kDrillingProduct);
  std::string focus;
  bool rechnen = true, ok = true;
  h.Then([&] {
    focus = h.FocusedButton();
    rechnen = h.ui.Tui().CommandEnabled(cmRechnen);
    ok = h.ui.Tui().CommandEnabled(cmNutzenOk);
    // Neither greyed button answers its hot key.
    h.backend.PushKeys({keys::CharKey('R'), keys::CharKey('O'), keys::kEsc});
  });
  PanelValues values = SomeValues();
  EXPECT_EQ(RunPanelsDialog(h.ui, values, SomeLimits(false)), cmCancel);
  EXPECT_FALSE(rechnen);
  EXPECT_FALSE(ok);
  EXPECT_NE(focus, "~O~k");
  EXPECT_NE(focus, "~R~echnen");
}

}  // namespace
}  // namespace kant
