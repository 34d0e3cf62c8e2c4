/*
 * Drives the main screen through a test UI harness. Callbacks queued with Then run while the
 * screen waits for input; they read cells at window offsets from kLeft and kTop and push keys,
 * text or clicks. RunMainScreen takes a MainValues record and limits telling whether a job is
 * loaded. The tests check the command it returns, h.ui.nextCommand, the values written back and
 * the error box that a failed range check opens. They cover the layout, plain, hot and hidden
 * keys, focus moves between fields, and which edits survive the closing command, Ende or Esc.
 */
#include "settings/main_screen.h"

#include <gtest/gtest.h>

#include "tests/ui/harness.h"
#include "ui/fields.h"

namespace kant {
namespace {

using kant::operator""_cp;
using testing::UiHarness;

// The values are chosen so each field's formatting shows: offsetX 12.5 with a plus sign, a
// negative offsetY, clip 120.0 and board 1.6.
MainValues StartValues() {
  MainValues v;
  v.scaleX = 1.0;
  v.scaleY = 1.0;
  v.offsetX = 12.5;
  v.offsetY = -3.0;
  v.clipX = 120.0;
  v.clipY = 80.0;
  v.platte = 1.6;
  v.unterlage = 2.0;
  v.xMinText = "000.00";
  v.yMinText = "000.00";
  v.xMaxText = "000.00";
  v.yMaxText = "000.00";
  v.jobNameText = "--------.---";
  return v;
}

// The window (78 x 21) stands at screen column 1, row 2.
constexpr int kLeft = 1, kTop = 2;

MainScreenLimits NoJob() { return MainScreenLimits{}; }
// Clearing noJobLoaded lets Start work and puts the first focus on Laden; NoJob keeps the
// defaults, under which the tests find Start and Nutzen disabled.
MainScreenLimits WithJob() {
  MainScreenLimits limits;
  limits.noJobLoaded = false;
  return limits;
}

// The title of the focused view when it is a button, else the kind of field.
std::string FocusName(UiHarness& h) {
  // Field bounds are window coordinates, so a result such as real@11,9 matches the columns and
  // rows used with kLeft and kTop.
  tui::View* v = h.Focused();
  if (auto* b = dynamic_cast<tui::Button*>(v)) return b->Title();
  if (auto* f = dynamic_cast<RealField*>(v))
    return "real@" + std::to_string(f->Bounds().left) + "," + std::to_string(f->Bounds().top);
  if (auto* f = dynamic_cast<IntField*>(v))
    return "int@" + std::to_string(f->Bounds().left) + "," + std::to_string(f->Bounds().top);
  return "?";
}

TEST(MainScreen, RightAfterStartWithoutJob) {
  UiHarness h;
  MainValues v = StartValues();
  std::string focus, von, bis, name;
  bool startDisabled = false, nutzenDisabled = false;
  h.Then([&] {
    focus = FocusName(h);
    von = h.Text(kLeft + 47, kTop + 9, 5);
    bis = h.Text(kLeft + 47, kTop + 10, 5);
    name = h.Text(kLeft + 61, kTop + 13, 12);
    startDisabled = !h.ui.Tui().CommandEnabled(cmStart);
    nutzenDisabled = !h.ui.Tui().CommandEnabled(cmNutzen);
    // With no job, the letter s, Alt-S, Alt-N and a click on Start all leave the screen open,
    // since Start and Nutzen are disabled.
    h.backend.PushText("sS");
    h.backend.PushKeys({keys::AltLetter('S'), keys::AltLetter('N')});
    h.backend.PushClick(kLeft + 45, kTop + 16);  // on "Start"
  });
  h.Then([&] {  // still open: now the vector field, which takes only 0
    h.backend.PushKey(keys::AltLetter('V'));
    h.backend.PushText("00001");
    h.backend.PushKey(keys::AltLetter('T'));
  });
  std::string max;
  h.Then([&] {
    // The error box's Max line sits two columns right of and two rows below the field at window
    // column 46, row 9.
    max = h.Text(kLeft + 46 + 2, kTop + 9 + 2, 11);
    // Enter closes the error box, and Esc then leaves the screen with 11.
    h.backend.PushKeys({keys::kEnter, keys::kEsc});
  });
  EXPECT_EQ(RunMainScreen(h.ui, v, NoJob()), 11);
  EXPECT_EQ(focus, "~O~ffset");
  EXPECT_EQ(von, "00000");
  EXPECT_EQ(bis, "00000");
  EXPECT_EQ(name, "--------.---");
  EXPECT_TRUE(startDisabled);
  EXPECT_TRUE(nutzenDisabled);
  EXPECT_EQ(max, "Max:      0");
  EXPECT_EQ(h.ui.nextCommand, 229);
}

TEST(MainScreen, NameBoxFrameCaptionsAndLabelsStandInTheirColumns) {
  struct Place {
    int row, column;  // in the window
    std::string text;
  };
  // Nineteen frame characters plus two corners make the name box 21 columns wide, columns 30 to
  // 50.
  const std::string line(19, '\xC4');
  const std::vector<Place> places = {
      {2, 30, "\xDA" + line + "\xBF"},
      {3, 30, "\xB3 Bohrkant V4.6 ATC \xB3"},
      {4, 30, "\xC0" + line + "\xD9"},
      {6, 4, "\xDA" + std::string(51, '\xC4') + "\xBF"},
      {7, 4, "\xB3"},
      {7, 11, "Scale"},
      {7, 21, "Offset"},
      {7, 32, "Clip"},
      {7, 42, "Vektoren"},
      {7, 56, "\xB3"},
      {7, 61, "Anzahl"},
      {8, 21, "mm"},
      {8, 32, "mm"},
      {9, 7, "X:"},
      {9, 42, "von"},
      {9, 61, "Gesamt"},
      {10, 7, "Y:"},
      {10, 42, "bis"},
      {10, 61, "Fertig"},
      {11, 4, "\xB3"},
      {11, 56, "\xB3"},
      {12, 11, "Platte"},
      {12, 21, "Unterl."},
      {12, 39, "<"},
      {12, 42, "X"},
      {12, 45, "<"},
      {12, 61, "Datei:"},
      {13, 7, "Z:"},
      {13, 29, "mm"},
      {13, 39, "<"},
      {13, 42, "Y"},
      {13, 45, "<"},
      {14, 4, "\xC0" + std::string(51, '\xC4') + "\xD9"},
  };
  UiHarness h(kDrillingProduct);
  MainValues v = StartValues();
  std::vector<std::string> seen;
  std::vector<std::string> emptyRows;
  h.Then([&] {
    for (const Place& p : places) {
      // Each expected text is read back with its own length, so only the named columns are
      // compared.
      seen.push_back(h.Text(kLeft + p.column, kTop + p.row, static_cast<int>(p.text.size())));
    }
    // Row 2 must be blank on both sides of the name box (columns 1 to 29 and 51 to 76), and row 5
    // across the whole width inside the window.
    emptyRows.push_back(h.Text(kLeft + 1, kTop + 2, 29) + h.Text(kLeft + 51, kTop + 2, 26));
    emptyRows.push_back(h.Text(kLeft + 1, kTop + 5, 76));
    h.backend.PushKey(keys::kEsc);
  });
  RunMainScreen(h.ui, v, NoJob());
  ASSERT_EQ(seen.size(), places.size());
  for (std::size_t k = 0; k < places.size(); ++k) {
    EXPECT_EQ(seen[k], places[k].text)
        << "row " << places[k].row << ", column " << places[k].column;
  }
  for (const std::string& row : emptyRows) EXPECT_EQ(row, std::string(row.size(), ' '));
}

TEST(MainScreen, AfterALoadFocusOnLadenAndStartWorks) {
  UiHarness h;
  MainValues v = StartValues();
  v.gesamt = 120;
  v.vektorenVon = 1;
  v.vektorenBis = 120;
  std::string focus;
  h.Then([&] {
    focus = FocusName(h);
    h.backend.PushKey(keys::AltLetter('S'));
  });
  // With a job loaded, Alt-S ends the screen with cmStart, and the command is still enabled
  // afterwards.
  EXPECT_EQ(RunMainScreen(h.ui, v, WithJob()), cmStart);
  EXPECT_EQ(focus, "~L~aden");
  EXPECT_TRUE(h.ui.Tui().CommandEnabled(cmStart));
}

TEST(MainScreen, OffsetShowsSignAndClipShowsNone) {
  UiHarness h;
  MainValues v = StartValues();
  std::string offset, clip, scale, board;
  h.Then([&] {
    // Field widths: scale six characters, offset seven with a sign, clip six without one, board
    // thickness five.
    scale = h.Text(kLeft + 12, kTop + 9, 6);
    offset = h.Text(kLeft + 22, kTop + 9, 7);
    clip = h.Text(kLeft + 33, kTop + 9, 6);
    board = h.Text(kLeft + 12, kTop + 13, 5);
    h.backend.PushKey(keys::AltLetter('F'));
    // -495.00 is the bound itself and is accepted; Down moves from offset X to offset Y.
    h.backend.PushText("-495.00");
    h.backend.PushKey(keys::kDown);
    h.backend.PushText("+325.00");
    h.backend.PushKey(keys::AltLetter('T'));
  });
  EXPECT_EQ(RunMainScreen(h.ui, v, NoJob()), cmTools);
  EXPECT_EQ(scale, "1.0000");
  EXPECT_EQ(offset, "+012.50");
  EXPECT_EQ(clip, "120.00");
  EXPECT_EQ(board, "01.60");
  EXPECT_EQ(v.offsetX, -495.0);
  EXPECT_EQ(v.offsetY, 325.0);
  EXPECT_EQ(h.ui.nextCommand, cmTools);
}

TEST(MainScreen, OffsetBeyondTheWorkAreaIsRefused) {
  UiHarness h;
  MainValues v = StartValues();
  std::string max;
  h.Then([&] {
    h.backend.PushKey(keys::AltLetter('F'));
    // One hundredth over the 495.00 bound: the check that Alt-K triggers refuses it, and the error
    // box shows the maximum.
    h.backend.PushText("+495.01");
    h.backend.PushKey(keys::AltLetter('K'));
  });
  h.Then([&] {
    max = h.Text(kLeft + 21 + 2, kTop + 9 + 2, 12);
    // The first Esc closes the error box and the second the screen, so offsetX keeps 12.5.
    h.backend.PushKeys({keys::kEsc, keys::kEsc});
  });
  EXPECT_EQ(RunMainScreen(h.ui, v, NoJob()), 11);
  EXPECT_EQ(max, "Max:  495.00");
  EXPECT_EQ(v.offsetX, 12.5);
}

TEST(MainScreen, ScaleTakesSixCharactersAndTenFailsTheRange) {
  UiHarness h;
  MainValues v = StartValues();
  std::string text, max, title;
  h.Then([&] {
    h.backend.PushKey(keys::AltLetter('A'));
    // Seven characters are typed, but the field holds only six, so 9.9999 remains.
    h.backend.PushText("9.99999");
  });
  h.Then([&] {
    text = dynamic_cast<tui::InputLine*>(h.Focused())->Text();
    h.backend.PushKey(keys::kHome);
    // 10.000 typed from Home exceeds the 9.9999 maximum; the check that Alt-O triggers opens the
    // error box below the field and rings the bell once.
    h.backend.PushText("10.000");
    h.backend.PushKey(keys::AltLetter('O'));
  });
  h.Then([&] {
    title = h.Text(kLeft + 11, kTop + 10, 25);
    max = h.Text(kLeft + 11 + 2, kTop + 9 + 2, 12);
    h.backend.PushKeys({keys::kEnter, keys::kEsc});
  });
  EXPECT_EQ(RunMainScreen(h.ui, v, NoJob()), 11);
  EXPECT_EQ(text, "9.9999");
  EXPECT_NE(title.find("Eingabefehler!"), std::string::npos);
  EXPECT_EQ(max, "Max:  9.9999");
  EXPECT_EQ(h.backend.Bells(), 1);
}

TEST(MainScreen, EndeClosesWithoutChecksAndKeepsTheOldValue) {
  UiHarness h;
  MainValues v = StartValues();
  h.Then([&] {
    h.backend.PushKey(keys::AltLetter('A'));
    h.backend.PushText("10.000");
    h.backend.PushKey(keys::AltLetter('U'));
    h.backend.PushText("03.00");
    h.backend.PushKey(keys::AltLetter('E'));
  });
  EXPECT_EQ(RunMainScreen(h.ui, v, NoJob()), cmEnde);
  EXPECT_EQ(h.backend.Bells(), 0);
  EXPECT_EQ(v.scaleX, 1.0);     // invalid: the record keeps the previous value
  EXPECT_EQ(v.unterlage, 3.0);  // valid: taken over
  EXPECT_EQ(h.ui.nextCommand, cmEnde);
}

TEST(MainScreen, EscDropsTheEdits) {
  UiHarness h;
  MainValues v = StartValues();
  // Set beforehand so the test can see that Esc leaves it untouched.
  h.ui.nextCommand = 229;
  h.Then([&] {
    h.backend.PushKey(keys::AltLetter('C'));
    h.backend.PushText("200.00");
    h.backend.PushKey(keys::kEsc);
  });
  EXPECT_EQ(RunMainScreen(h.ui, v, WithJob()), 11);
  EXPECT_EQ(v.clipX, 120.0);
  EXPECT_EQ(h.ui.nextCommand, 229);
}

TEST(MainScreen, TypingSInAFieldPressesStartAndDigitsEdit) {
  UiHarness h;
  MainValues v = StartValues();
  v.gesamt = 50;
  h.Then([&] {
    h.backend.PushKey(keys::AltLetter('V'));
    // The digits fill the von field and the trailing s presses Start, which with a job loaded
    // returns cmStart after storing 7.
    h.backend.PushText("00007s");
  });
  EXPECT_EQ(RunMainScreen(h.ui, v, WithJob()), cmStart);
  EXPECT_EQ(v.vektorenVon, 7);
}

TEST(MainScreen, HiddenKeysOpenSpindleShellAndPreview) {
  for (const auto& [key, command] :
       {std::pair<KeyCode, std::int16_t>{keys::CharKey('^'), cmSpindel},
        {keys::CharKey(0xF8), cmDosShell},
        {keys::kF3, cmVorschau}}) {
    UiHarness h;
    MainValues v = StartValues();
    // Pushed before the run, so the key is the first input the screen reads.
    h.backend.PushKey(key);
    EXPECT_EQ(RunMainScreen(h.ui, v, NoJob()), command);
    EXPECT_EQ(h.ui.nextCommand, command);
  }
}

// The hidden buttons lend only their hot keys: Tab, Down and Enter in the
// "~U~nterl." field go on to "~K~onfig.", and Enter there opens the
// parameter dialog, never the command shell or the spindle control.
TEST(MainScreen, TabAndEnterFromUnterlageGoStraightToKonfig) {
  for (const KeyCode key : {keys::kTab, keys::kDown, keys::kEnter}) {
    UiHarness h;
    MainValues v = StartValues();
    std::string seen;
    h.backend.PushKey(keys::AltLetter('U'));
    h.Then([&] { h.backend.PushKey(key); });
    h.Then([&] {
      seen = FocusName(h);
      h.backend.PushKey(keys::kEnter);
    });
    EXPECT_EQ(RunMainScreen(h.ui, v, NoJob()), cmKonfig) << key;
    EXPECT_EQ(seen, "~K~onfig.") << key;
  }
}

TEST(MainScreen, DownUpAndEnterMoveBetweenFields) {
  UiHarness h;
  MainValues v = StartValues();
  std::vector<std::string> seen;
  h.backend.PushKey(keys::AltLetter('A'));
  h.Then([&] {
    seen.push_back(FocusName(h));
    h.backend.PushKey(keys::kDown);
  });
  h.Then([&] {
    seen.push_back(FocusName(h));
    h.backend.PushKey(keys::kEnter);
  });
  h.Then([&] {
    seen.push_back(FocusName(h));
    h.backend.PushKey(keys::kUp);
  });
  h.Then([&] { seen.push_back(FocusName(h)); });
  RunMainScreen(h.ui, v, NoJob());
  // Down and Up step between the scale X and Y fields; Enter moves on to offset X at column 21,
  // and Up from there goes back to scale Y.
  EXPECT_EQ(seen, (std::vector<std::string>{"real@11,9", "real@11,10", "real@21,9", "real@11,10"}));
}

TEST(MainScreen, TwoInvalidFieldsLaterOneFirst) {
  UiHarness h;
  MainValues v = StartValues();
  v.unterlage = 0.2;  // below its minimum 0.5
  v.offsetX = 600.0;  // beyond the work area
  std::vector<int> errorRows;
  // Finds the screen row holding the error box's title, or -1 when no box is shown.
  auto errorRow = [&] {
    for (int r = 0; r < 25; ++r) {
      if (h.backend.Find(r, "Eingabefehler!") >= 0) return r;
    }
    return -1;
  };
  h.backend.PushKey(keys::AltLetter('T'));
  h.Then([&] {
    errorRows.push_back(errorRow());
    h.backend.PushKey(keys::kEnter);
    h.backend.PushText("01.00");  // the focus is on "~U~nterl."
    h.backend.PushKey(keys::AltLetter('T'));
  });
  h.Then([&] {
    errorRows.push_back(errorRow());
    h.backend.PushKey(keys::kEnter);
    h.backend.PushText("+100.00");
    h.backend.PushKey(keys::AltLetter('T'));
  });
  EXPECT_EQ(RunMainScreen(h.ui, v, NoJob()), cmTools);
  // The box opens one row below the failing field. Unterlage on window row 13 is reported first at
  // kTop + 14, then offset X on row 9 at kTop + 10, each after Enter closes the box and a valid
  // text is typed in.
  EXPECT_EQ(errorRows, (std::vector<int>{kTop + 14, kTop + 10}));
  EXPECT_EQ(v.unterlage, 1.0);
  EXPECT_EQ(v.offsetX, 100.0);
}

TEST(CommandDialog, MainScreenButtonSetsTheCommandLoopsCode) {
  UiHarness h;
  MainValues values;
  values.gesamt = 10;
  values.unterlage = 1.0;
  h.ui.nextCommand = 229;
  h.backend.PushText("s");  // focus on "~L~aden": the plain letter presses "~S~tart"
  MainScreenLimits limits;
  limits.noJobLoaded = false;
  // Both the result and the command loop's code become 202, replacing the 229 set beforehand.
  EXPECT_EQ(RunMainScreen(h.ui, values, limits), 202);
  EXPECT_EQ(h.ui.nextCommand, 202);
}

}  // namespace
}  // namespace kant
