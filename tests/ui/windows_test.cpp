/*
 * Tests the window helpers of the UI on the harness. One test runs ExecuteDialog on a dialog
 * holding a view that fails validation. Others open, update and close a window with a
 * NumberDisplay, run ExecuteOpenDialog twice on one open window with a field and a button, and
 * suspend and resume the screen.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/harness.h"
#include "ui/fields.h"

namespace kant {
namespace {

using kant::operator""_cp;
using testing::UiHarness;
using tui::Rect;

// A view that reports a failed creation, as a dialog short of memory would.
class Broken : public tui::View {
 public:
  Broken() : tui::View(Rect{1, 1, 2, 2}) {}
  // Only the kCmValid query fails, so the dialog holding this view is refused while other commands
  // pass.
  bool Valid(std::uint16_t command) override { return command != tui::kCmValid; }
};

TEST(ExecuteDialog, FailedCreationGivesTheOutOfMemoryBoxAndCancel) {
  UiHarness h;
  auto dialog = std::make_unique<CommandDialog>(h.ui, Rect{0, 0, 30, 8}, "");
  dialog->Insert(std::make_unique<Broken>());
  bool boxShown = false;
  h.Then([&] {
    for (int r = 0; r < 25; ++r) boxShown |= h.backend.Find(r, "Speicherüberlauf!"_cp) >= 0;
    h.backend.PushKey(keys::kEnter);
  });
  // ExecuteDialog takes ownership; the callback looks for the box text on every row, then Enter
  // dismisses it.
  EXPECT_EQ(h.ui.ExecuteDialog(std::move(dialog)), 11);
  EXPECT_TRUE(boxShown);
  // A null dialog gets the same result as a failed creation.
  EXPECT_EQ(h.ui.ExecuteDialog(nullptr), 11);
}

TEST(Windows, OpenUpdateAndClose) {
  UiHarness h;
  auto window = std::make_unique<CommandDialog>(h.ui, Rect{0, 0, 30, 6}, "");
  window->Insert(std::make_unique<NumberDisplay>(Rect{2, 2, 5, 3}, 3));
  CommandDialog* shown = h.ui.OpenWindow(std::move(window));
  ASSERT_NE(shown, nullptr);
  // 30 x 6 centred: screen column 25, row 9; the display at 27, 11.
  EXPECT_EQ(h.Text(27, 11, 3), "   ");
  // The display is 3 wide, so 75 shows zero-padded as "075".
  h.ui.UpdateWindow(shown, tui::DataRecord{std::int32_t{75}});
  EXPECT_EQ(h.Text(27, 11, 3), "075");
  h.ui.CloseWindow(shown);
  // CloseWindow nulls the caller's pointer, so the UpdateWindow and CloseWindow calls after it do
  // nothing.
  EXPECT_EQ(shown, nullptr);
  EXPECT_NE(h.Text(27, 11, 3), "075");
  h.ui.UpdateWindow(shown, tui::DataRecord{std::int32_t{1}});  // nothing happens
  h.ui.CloseWindow(shown);
}

TEST(Windows, OpenDialogRunsAgainAndAgain) {
  UiHarness h;
  auto window = std::make_unique<CommandDialog>(h.ui, Rect{0, 0, 30, 8}, "");
  window->Insert(std::make_unique<IntField>(Rect{2, 2, 9, 3}, 5, 0, 60000));
  window->Insert(std::make_unique<tui::Button>(Rect{12, 4, 20, 6}, "~E~IN", 225, false));
  CommandDialog* shown = h.ui.OpenWindow(std::move(window));
  ASSERT_NE(shown, nullptr);
  tui::DataRecord speed{std::int32_t{0}};
  // Shift+Tab brings the focus back to the IntField. The typed digits fill it, and "e" presses the
  // "~E~IN" button, whose command 225 ends the run and writes the field into speed.
  h.backend.PushKey(keys::kShiftTab);
  h.backend.PushText("35000e");
  EXPECT_EQ(h.ui.ExecuteOpenDialog(*shown, &speed), 225);
  EXPECT_EQ(std::get<std::int32_t>(speed[0]), 35000);
  h.backend.PushKey(keys::kEsc);
  // The window stays open after the first run, so it can run again; here Esc ends the run.
  EXPECT_EQ(h.ui.ExecuteOpenDialog(*shown, &speed), 11);
  h.ui.CloseWindow(shown);
  EXPECT_EQ(h.ui.nextCommand, 225);
}

TEST(Screen, SuspendAndResume) {
  UiHarness h;
  h.ui.SuspendScreen();
  EXPECT_TRUE(h.backend.Suspended());
  h.ui.ResumeScreen();
  EXPECT_FALSE(h.backend.Suspended());
  EXPECT_EQ(h.backend.AttrAt(0, 0), 0x70);   // the empty top line
  EXPECT_EQ(h.backend.AttrAt(0, 24), 0x70);  // the empty bottom line
}

}  // namespace
}  // namespace kant
