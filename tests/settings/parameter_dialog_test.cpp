/*
 * Drives the parameter dialog through a headless screen backend and checks what it draws and
 * returns. Each test queues keys, text or clicks, either before the run or inside Then callbacks
 * that the harness runs in order while the dialog waits for input. It then calls
 * RunParameterDialog with a top feed and checks the returned command, screen cells read during the
 * run, bells, and the values written back into ParameterValues. Valid() supplies a set that passes
 * the dialog's range checks, and Same() lets a test show that nothing was written back.
 */
#include "settings/parameter_dialog.h"

#include <gtest/gtest.h>

#include "tests/ui/harness.h"
#include "ui/fields.h"

namespace kant {
namespace {

using kant::operator""_cp;
using testing::UiHarness;

// The dialog (70 x 21) stands at screen column 5, row 2.
constexpr int kLeft = 5, kTop = 2;

// Values inside every range the dialog checks, so Ok accepts them unchanged. The captions test
// relies on their exact digits: xyRampe 200 shows as "0200" and hubFrei 2.0 as "02.00".
ParameterValues Valid() {
  ParameterValues p;
  p.verzeichnis = "./";
  p.muster = "*.PLT";
  p.koordinaten = 1;
  p.kreiswinkel = 5;
  p.xyMax = 2000;
  p.xyRef = 1000;
  p.xyRampe = 200;
  p.zMax = 500;
  p.zRef = 300;
  p.zRampe = 100;
  p.rampeXY = 10;
  p.rampeZ = 10;
  p.korrekturX = 1.0;
  p.korrekturY = 1.0;
  p.korrekturZ = 1.0;
  p.hubLimit = 10.0;
  p.hubFrei = 2.0;
  p.spindelVerz = 1.5;
  p.autoWw = 1;
  return p;
}

// Compares every field, including sortierung, which Valid() leaves unset. After a cancel this
// shows that no edit reached p.
bool Same(const ParameterValues& a, const ParameterValues& b) {
  return a.verzeichnis == b.verzeichnis && a.muster == b.muster && a.koordinaten == b.koordinaten &&
         a.kreiswinkel == b.kreiswinkel && a.sortierung == b.sortierung && a.xyMax == b.xyMax &&
         a.xyRef == b.xyRef && a.xyRampe == b.xyRampe && a.zMax == b.zMax && a.zRef == b.zRef &&
         a.zRampe == b.zRampe && a.rampeXY == b.rampeXY && a.rampeZ == b.rampeZ &&
         a.korrekturX == b.korrekturX && a.korrekturY == b.korrekturY &&
         a.korrekturZ == b.korrekturZ && a.hubLimit == b.hubLimit && a.hubFrei == b.hubFrei &&
         a.spindelVerz == b.spindelVerz && a.autoWw == b.autoWw;
}

// Reads each caption, label and field value at its dialog-relative place shifted by kLeft and kTop
// while the dialog is open, then closes the dialog with Esc.
TEST(ParameterDialog, CaptionsLabelsAndFieldsStandInTheirColumns) {
  struct Place {
    int row, column;  // in the dialog
    const char* text;
  };
  const Place places[] = {
      {1, 29, "Parameter"},
      {3, 5, "Datei"},
      {3, 30, "Koordinaten"},
      {3, 49, "KreisWinkel"},
      {4, 6, "Verzeichnis"},
      {4, 36, "1/10 mil"},
      {4, 51, "+05"},
      {5, 7, "./"},
      {6, 6, "Muster"},
      {7, 7, "*.PLT"},
      {7, 36, "0.010 mm"},
      {9, 5, "Speed (mm/min)"},
      {9, 30, "Rampe (dv/dt)"},
      {9, 49, "Hub (mm)"},
      {10, 6, "XY Max."},
      {10, 17, "2000"},
      {10, 31, "XY"},
      {10, 36, "10"},
      {10, 50, "Limit"},
      {10, 58, "10.00"},
      {11, 6, "XY Ref."},
      {11, 17, "1000"},
      {11, 31, "Z"},
      {11, 50, "Frei"},
      {11, 58, "02.00"},
      {12, 6, "XY Rampe"},
      {12, 17, "0200"},
      {13, 30, "Korrektur"},
      {13, 49, "Spindel"},
      {14, 6, "Z  Max."},
      {14, 17, "0500"},
      {14, 31, "X"},
      {14, 36, "1.0000"},
      {14, 50, "Verz."},
      {14, 58, "1.5"},
      {14, 63, "s"},
      {15, 6, "Z  Ref."},
      {15, 31, "Y"},
      {16, 6, "Z  Rampe"},
      {16, 31, "Z"},
      {16, 54, "Auto-Ww"},
  };
  UiHarness h;
  ParameterValues p = Valid();
  std::vector<std::string> seen;
  h.Then([&] {
    for (const Place& place : places) {
      // Reads exactly as many cells as the expected text is long, so a longer neighbouring text
      // does not make the comparison fail.
      seen.push_back(h.Text(kLeft + place.column, kTop + place.row,
                            static_cast<int>(std::string(place.text).size())));
    }
    h.backend.PushKey(keys::kEsc);
  });
  RunParameterDialog(h.ui, p, 5600);
  // The callback fills seen, so an empty vector means the dialog never reached its input loop;
  // asserting stops the loop below from indexing nothing.
  ASSERT_EQ(seen.size(), std::size(places));
  for (std::size_t k = 0; k < seen.size(); ++k) {
    EXPECT_EQ(seen[k], places[k].text)
        << "row " << places[k].row << ", column " << places[k].column;
  }
}

// The focus starts on the cancel button. Typing 0999 into XY Max. and then pressing the cancel hot
// key returns 11 and writes nothing back.
TEST(ParameterDialog, EnterAtOnceCancels) {
  UiHarness h;
  ParameterValues p = Valid();
  std::string focus;
  h.Then([&] {
    focus = h.FocusedButton();
    h.backend.PushKey(keys::AltLetter('P'));  // into the XY Max. field
    h.backend.PushText("0999");
    h.backend.PushKey(keys::AltLetter('A'));  // "~A~bbruch"
  });
  EXPECT_EQ(RunParameterDialog(h.ui, p, 5600), 11);
  EXPECT_EQ(focus, "~A~bbruch");
  EXPECT_TRUE(Same(p, Valid()));

  UiHarness h2;
  // A fresh harness with a single Enter: because the focus starts on the cancel button, Enter
  // alone cancels.
  h2.backend.PushKey(keys::kEnter);
  EXPECT_EQ(RunParameterDialog(h2.ui, p, 5600), 11);
  EXPECT_FALSE(h2.backend.Starved());
  EXPECT_TRUE(Same(p, Valid()));
}

// zRef 6000 lies above the top feed of 5600, so every button that would leave the dialog opens the
// range error box instead. That gives one bell, a box whose "Max:" row shows 5600, and nextCommand
// still at its preset. The two Escs close the box and then the dialog.
TEST(ParameterDialog, FeedAboveTopFeedKeepsTheDialogOpen) {
  struct Case {
    const char* name;
    std::function<void(tui::HeadlessBackend&)> press;
  };
  const Case cases[] = {
      {"Ok", [](auto& b) { b.PushKey(keys::AltLetter('O')); }},
      {"Laden", [](auto& b) { b.PushKey(keys::AltLetter('L')); }},
      {"Sichern", [](auto& b) { b.PushClick(kLeft + 24, kTop + 18); }},
      {"!", [](auto& b) { b.PushText("!"); }},
  };
  for (const Case& c : cases) {
    UiHarness h;
    ParameterValues p = Valid();
    p.zRef = 6000;
    std::string max;
    h.Then([&] { c.press(h.backend); });
    h.Then([&] {
      // The Z Ref. field at 16,15: the box's "Max:" row is two rows below it.
      max = h.Text(kLeft + 16 + 2, kTop + 15 + 2, 11);
      h.backend.PushKeys({keys::kEsc, keys::kEsc});
    });
    // Preset to a value no button uses, so the test can see that no button got as far as storing
    // its command.
    h.ui.nextCommand = 229;
    EXPECT_EQ(RunParameterDialog(h.ui, p, 5600), 11) << c.name;
    EXPECT_EQ(max, "Max:   5600") << c.name;
    EXPECT_EQ(h.backend.Bells(), 1) << c.name;
    EXPECT_EQ(h.ui.nextCommand, 229) << c.name;
  }
}

// The range error box stands one row below its field where the screen has
// room; the fields of the lowest row ("Z Rampe" at 16,16, "Z" of the
// corrections at 35,16) would put its bottom on the status line, so it moves
// up until its frame is whole on the desktop (rows 1 to 23).
TEST(ParameterDialog, TheRangeErrorBoxOfTheLowestFieldsStaysWholeOnTheScreen) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;  // then "~O~k"
    int column;                 // the field's column in the dialog
  };
  // Each case reaches a field from its group's hot key by tabbing and types a value the field
  // rejects. The third case is a field with room below it, used for comparison.
  const Case cases[] = {
      {"Z Rampe",
       {keys::AltLetter('P'), keys::kTab, keys::kTab, keys::kTab, keys::kTab, keys::kTab,
        keys::CharKey('0'), keys::CharKey('0'), keys::CharKey('0'), keys::CharKey('4')},
       16},
      {"Korrektur Z",
       {keys::AltLetter('R'), keys::kTab, keys::kTab, keys::CharKey('9'), keys::CharKey('9')},
       35},
      {"XY Max.", {keys::AltLetter('P'), keys::CharKey('0'), keys::CharKey('0')}, 16},
  };
  for (const Case& c : cases) {
    UiHarness h;
    ParameterValues p = Valid();
    int titleRow = -1, left = -1;
    std::string bottom;
    h.Then([&] {
      for (const KeyCode key : c.keys) h.backend.PushKey(key);
      h.backend.PushKey(keys::AltLetter('O'));
    });
    h.Then([&] {
      // Finds the first of the 25 screen rows that carries the box's title. The frame's corner
      // character on that row gives the box's left edge.
      for (int row = 0; row < 25 && titleRow < 0; ++row) {
        if (h.backend.Find(row, "Eingabefehler!") >= 0) titleRow = row;
      }
      if (titleRow >= 0) left = h.backend.Find(titleRow, "\xC9");
      // The box spans six rows from its title row, so titleRow + 5 is its bottom frame row. The
      // bound keeps the read inside the 25 screen rows.
      if (titleRow >= 0 && titleRow + 5 < 25) bottom = h.Text(left, titleRow + 5, 1);
      h.backend.PushKeys({keys::kEsc, keys::kEsc});
    });
    EXPECT_EQ(RunParameterDialog(h.ui, p, 5600), 11) << c.name;
    ASSERT_GE(titleRow, 0) << c.name;
    EXPECT_EQ(left, kLeft + c.column) << c.name;
    EXPECT_LE(titleRow + 5, 23) << c.name;
    EXPECT_EQ(bottom, "\xC8") << c.name;  // the frame's bottom left corner
    // Where there is room, the box stays one row below its field.
    if (std::string(c.name) == "XY Max.") {
      // kTop + 10 is the XY Max. row on screen, so the box opens on the row just below its field.
      EXPECT_EQ(titleRow, kTop + 10 + 1) << c.name;
    }
  }
}

// Each leaving button stores the edits made before it into p and returns its own command. Ok
// returns 10 and leaves nextCommand at its preset; each other button also puts its command into
// nextCommand.
TEST(ParameterDialog, ButtonsReturnTheirCommandsAndWriteBack) {
  struct Case {
    const char* name;
    std::function<void(tui::HeadlessBackend&)> press;
    std::int16_t command;
  };
  const Case cases[] = {
      {"Ok", [](auto& b) { b.PushKey(keys::AltLetter('O')); }, 10},
      {"Laden", [](auto& b) { b.PushText("l"); }, 230},
      {"Sichern", [](auto& b) { b.PushClick(kLeft + 24, kTop + 18); }, 215},
      {"!", [](auto& b) { b.PushText("!"); }, 231},
  };
  for (const Case& c : cases) {
    UiHarness h;
    ParameterValues p = Valid();
    // Typing "00" sets the XY ramp to 0; Alt+3 then picks unit 2, because Alt+1 to Alt+4 choose
    // units 0 to 3.
    h.backend.PushKey(keys::AltLetter('M'));  // "Ra~m~pe": the XY ramp, which accepts 0
    h.backend.PushText("00");
    h.backend.PushKey(keys::AltLetter('3'));
    c.press(h.backend);
    h.ui.nextCommand = 229;
    EXPECT_EQ(RunParameterDialog(h.ui, p, 5600), c.command) << c.name;
    EXPECT_EQ(p.rampeXY, 0) << c.name;
    EXPECT_EQ(p.koordinaten, 2) << c.name;
    EXPECT_EQ(h.ui.nextCommand, c.command == 10 ? 229 : c.command) << c.name;
  }
}

// With a top feed of 2800, the first Ok fails on xyMax 2801 and rings once. Enter closes the error
// box and the retyped 2800 equals the top feed and is accepted, so the bound is inclusive.
TEST(ParameterDialog, SlowLineAcceptsAtMost2800) {
  UiHarness h;
  ParameterValues p = Valid();
  p.xyMax = 2801;
  h.backend.PushKey(keys::AltLetter('O'));
  h.Then([&] {
    h.backend.PushKey(keys::kEnter);  // "Oh"
    h.backend.PushText("2800");
    h.backend.PushKey(keys::AltLetter('O'));
  });
  EXPECT_EQ(RunParameterDialog(h.ui, p, 2800), 10);
  EXPECT_EQ(p.xyMax, 2800);
  EXPECT_EQ(h.backend.Bells(), 1);
}

TEST(ParameterDialog, AltDigitsChooseTheUnitAndAltDEntersTheDirectory) {
  // Alt+'1' + unit selects unit 0 to 3, and Ok writes that index into koordinaten.
  for (std::uint16_t unit = 0; unit < 4; ++unit) {
    UiHarness h;
    ParameterValues p = Valid();
    h.backend.PushKey(keys::AltLetter(static_cast<char>('1' + unit)));
    h.backend.PushKey(keys::AltLetter('O'));
    EXPECT_EQ(RunParameterDialog(h.ui, p, 5600), 10);
    EXPECT_EQ(p.koordinaten, unit);
  }
  UiHarness h;
  ParameterValues p = Valid();
  tui::Rect bounds;
  int cursorColumn = -1, cursorRow = -1;
  // Alt+D must put the focus on the directory input line, whose bounds are given relative to the
  // dialog.
  h.Then([&] { h.backend.PushKey(keys::AltLetter('D')); });
  h.Then([&] {
    if (auto* line = dynamic_cast<tui::InputLine*>(h.Focused())) bounds = line->Bounds();
    cursorColumn = h.backend.Cursor().column;
    cursorRow = h.backend.Cursor().row;
    // End moves past the selected "./", so the typed text is appended rather than replacing it,
    // which gives "./jobs/".
    h.backend.PushKeys({keys::kEnd});
    h.backend.PushText("jobs/");
    h.backend.PushKey(keys::AltLetter('O'));
  });
  EXPECT_EQ(RunParameterDialog(h.ui, p, 5600), 10);
  EXPECT_EQ(bounds, (tui::Rect{6, 5, 25, 6}));
  // Entered by its hot key: "./" selected, the cursor after it.
  EXPECT_EQ(cursorColumn, kLeft + 9);
  EXPECT_EQ(cursorRow, kTop + 5);
  EXPECT_EQ(p.verzeichnis, "./jobs/");
}

// In the routing program the cell at dialog column 51, row 4 shows the chord angle as a signed
// three-character value: -30 reads "-30". Alt+W enters the field, and "+45" is stored as 45.
TEST(ParameterDialog, RoutingShowsTheChordAngleDrillingTheHoleOrder) {
  UiHarness routing(kRoutingProduct);
  ParameterValues p = Valid();
  p.kreiswinkel = -30;
  std::string angle, caption;
  routing.Then([&] {
    angle = routing.Text(kLeft + 51, kTop + 4, 3);
    caption = routing.Text(kLeft + 49, kTop + 3, 11);
    routing.backend.PushKey(keys::AltLetter('W'));
    routing.backend.PushText("+45");
    routing.backend.PushKey(keys::AltLetter('O'));
  });
  EXPECT_EQ(RunParameterDialog(routing.ui, p, 5600), 10);
  EXPECT_EQ(angle, "-30");
  EXPECT_EQ(caption, "KreisWinkel");
  EXPECT_EQ(p.kreiswinkel, 45);

  // In the drilling program the same area holds the hole order cluster. A click on its "Spezial"
  // row stores 3.
  UiHarness drilling(kDrillingProduct);
  ParameterValues q = Valid();
  q.sortierung = 1;
  int xFirst = -1, special = -1;
  drilling.Then([&] {
    xFirst = drilling.backend.Find(kTop + 5, "X zuerst");
    special = drilling.backend.Find(kTop + 7, "Spezial");
    drilling.backend.PushKey(keys::AltLetter('S'));    // focus on the hole order
    drilling.backend.PushClick(kLeft + 52, kTop + 7);  // on "Spezial"
    drilling.backend.PushKey(keys::AltLetter('O'));
  });
  EXPECT_EQ(RunParameterDialog(drilling.ui, q, 5600), 10);
  // The cluster's captions start right of dialog column 50, and "X zuerst" and "Spezial" share one
  // column.
  EXPECT_GT(xFirst, kLeft + 50);
  EXPECT_EQ(special, xFirst);
  EXPECT_EQ(q.sortierung, 3);
}

// For each stored order 0 to 4, exactly the matching row of the cluster is marked. A click on the
// fifth row, "Kürzester Weg", stores 4 whatever the order was before.
TEST(ParameterDialog, ShortestPathIsTheFifthHoleOrderBelowSpezial) {
  // Each value 0..4 marks its own row of the cluster; a click on the fifth
  // row chooses 4.
  for (std::uint16_t value = 0; value <= 4; ++value) {
    UiHarness drilling(kDrillingProduct);
    ParameterValues q = Valid();
    q.sortierung = value;
    int special = -1, shortest = -1;
    std::string marks;
    drilling.Then([&] {
      special = drilling.backend.Find(kTop + 7, "Spezial");
      shortest = drilling.backend.Find(kTop + 8, "Kürzester Weg"_cp);
      // Collects the single mark cell of rows 4 to 8 in dialog column 52, one character per row,
      // top to bottom.
      for (int row = 4; row <= 8; ++row) marks += drilling.Text(kLeft + 52, kTop + row, 1);
      drilling.backend.PushClick(kLeft + 52, kTop + 8);
      drilling.backend.PushKey(keys::AltLetter('O'));
    });
    EXPECT_EQ(RunParameterDialog(drilling.ui, q, 5600), 10);
    EXPECT_GT(special, kLeft + 50);
    EXPECT_EQ(shortest, special) << "value " << value;
    // Five blanks with the mark character at index value. For value 2 the middle row alone reads
    // as marked.
    std::string expected(5, ' ');
    expected[value] = '\x07';
    EXPECT_EQ(marks, expected) << "value " << value;
    EXPECT_EQ(q.sortierung, 4);
  }
}

}  // namespace
}  // namespace kant
