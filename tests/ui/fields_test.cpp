#include "ui/fields.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/harness.h"

namespace kant {
namespace {

using testing::UiHarness;
using tui::Rect;

// A 40 x 8 dialog (screen column 20, row 8) with one field at 5,2 and, after
// it, a second field at 5,4, then "~O~k" (10) and "~X~" (300).
struct FieldDialog {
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

constexpr int kLeft = 20, kTop = 8;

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
  EXPECT_EQ(typed, " -000");  // overwrite mode: blank and sign typed over the first two
}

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

TEST(NumericFields, RefusedLetterPressesTheButton) {
  UiHarness h;
  FieldDialog d(h, std::make_unique<IntField>(Rect{5, 2, 12, 3}, 5, 0, 100));
  h.backend.PushText("00012x");
  tui::DataRecord record{std::int32_t{0}};
  EXPECT_EQ(h.ui.ExecuteDialog(std::move(d.dialog), &record), 300);
  EXPECT_EQ(std::get<std::int32_t>(record[0]), 12);
  EXPECT_EQ(h.ui.nextCommand, 300);
}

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
