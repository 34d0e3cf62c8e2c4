/*
 * Drives the isolation dialog through a test UI harness. Each test queues key presses in callbacks
 * that run while the dialog is open, then calls RunIsolationDialog on a fixed set of values. The
 * tests check the German texts in the window's rows. They also check that Ok writes the edited
 * tool diameter back while Esc leaves the record as it was, and that the chooser behind Wählen
 * starts in the outline's folder and stores the chosen path in its shown form.
 */
#include "settings/iso_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file_names.h"
#include "platform/tui/file_dialog.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/harness.h"
#include "ui/commands.h"

namespace kant {
namespace {

using testing::UiHarness;

constexpr int kWidth = 60, kHeight = 19;
// kLeft = (80 - 60) / 2 = 10 and kTop = 1 + (23 - 19) / 2 = 3 give the window's top-left screen
// cell, from which the rows below are read.
constexpr int kLeft = (80 - kWidth) / 2, kTop = 1 + (23 - kHeight) / 2;

// The values differ from each other, so each row's text proves which field it came from, such as
// 0.25 shown as 00.25 and 1.5 as 01.50.
IsoValues SomeValues() { return IsoValues{0.25, 3, 0.4, 1, 1.5, 5, 0.8, "/b/edge.gm1"}; }

TEST(IsolationDialog, ShowsItsValuesInGerman) {
  UiHarness h;
  std::vector<std::string> rows;
  h.Then([&] {
    for (int row = 0; row < kHeight; ++row) rows.push_back(h.Text(kLeft, kTop + row, kWidth));
    h.backend.PushKey(keys::kEsc);
  });
  IsoValues values = SomeValues();
  EXPECT_EQ(RunIsolationDialog(h.ui, values), cmCancel);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kHeight));
  struct Shown {
    int row;
    std::string text;
  };
  // Rows count from the window's top and one row may hold two texts; the marked radio button is
  // the second one because bottom is 1.
  const Shown shown[] = {
      {1, "Isolieren"},
      {3, "Kupfer"},
      {3, "Seite"},
      {4, "Fräser        00.25  mm"_cp},
      {4, "( ) oben 1"},
      {5, "Durchgänge    3"_cp},
      {5, "(\x07) unten, gespiegelt 2"},
      {6, "Überlappung   0.40"_cp},
      {9, "Umriss"},
      {9, "Wählen"_cp},
      {10, "Datei         /b/edge.gm1"},
      {12, "Fräser        01.50  mm"_cp},
      {13, "Haltestege    05    Breite  00.80  mm"},
      {16, "Ok"},
      {16, "Abbruch"},
  };
  for (const Shown& s : shown) {
    EXPECT_NE(rows[static_cast<std::size_t>(s.row)].find(s.text), std::string::npos)
        << s.row << ": " << s.text << " in " << rows[static_cast<std::size_t>(s.row)];
  }
}

TEST(IsolationDialog, OkTakesTheEditedValuesEscKeepsThem) {
  struct Case {
    std::vector<KeyCode> keys;
    std::int16_t answer;
    double tool;
  };
  const Case cases[] = {
      // Alt-F: the tool diameter, its text selected.
      {{keys::AltLetter('F'), keys::CharKey('0'), keys::CharKey('.'), keys::CharKey('3'),
        keys::AltLetter('O')},
       cmOk,
       0.3},
      {{keys::AltLetter('F'), keys::CharKey('0'), keys::CharKey('.'), keys::CharKey('3'),
        keys::kEsc},
       cmCancel,
       0.25},
  };
  // Both cases type the same new diameter, so only the closing key decides whether it reaches
  // values.
  for (const Case& c : cases) {
    UiHarness h;
    h.Then([&] {
      for (KeyCode k : c.keys) h.backend.PushKey(k);
    });
    IsoValues values = SomeValues();
    EXPECT_EQ(RunIsolationDialog(h.ui, values), c.answer);
    EXPECT_DOUBLE_EQ(values.toolMm, c.tool);
    // The fields left alone come back unchanged in both cases.
    EXPECT_EQ(values.passes, 3);
    EXPECT_EQ(values.bottom, 1);
    EXPECT_EQ(values.outlineFile, "/b/edge.gm1");
  }
}

// "Wählen" opens in the folder of the outline chosen before and takes the
// chosen file into the line in the screen's cells, the way a typed path
// stands there; the Gerber load opens it as UTF-8.
TEST(IsolationDialog, TheChosenOutlineFileStandsInTheScreensCells) {
  TempDir tmp;
  const std::string onDisk = tmp.file("Umri\xC3\x9F.gm1");  // "Umriß.gm1" in UTF-8
  WriteBytes(onDisk, "G04*");
  UiHarness h;
  h.Then([&] { h.backend.PushKey(keys::AltLetter('W')); });
  h.Then([&] {
    // The chooser is the modal view while it is open; a null cast means Wählen opened something
    // else or nothing.
    auto* dialog = dynamic_cast<tui::FileDialog*>(h.ui.Tui().ModalView());
    ASSERT_NE(dialog, nullptr);
    // It lists Gerber files where the outline chosen before lies.
    EXPECT_EQ(dialog->Mask(), "*.G??");
    EXPECT_EQ(dialog->Directory(), tmp.dir());
    dialog->NameLine().SetText(tmp.file("Umri\xE1.gm1"));
    h.backend.PushKey(keys::kEnter);
  });
  h.Then([&] { h.backend.PushKey(keys::AltLetter('O')); });
  IsoValues values = SomeValues();
  // The earlier outline lies in the temporary folder, which is why the chooser is expected to
  // start there.
  values.outlineFile = ShownFileName(tmp.file("Umri\xC3\x9F-alt.gm1"));
  EXPECT_EQ(RunIsolationDialog(h.ui, values), cmOk);
  EXPECT_EQ(values.outlineFile, ShownFileName(onDisk));
  // Mapping the stored shown name back gives the path on disk.
  EXPECT_EQ(FileNameFromShown(values.outlineFile), onDisk);
}

}  // namespace
}  // namespace kant
