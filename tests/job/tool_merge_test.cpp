/*
 * Checks how more tool sizes or pen numbers than there are slots are folded into fewer slots, and
 * how the operator is asked to accept the sharing. MergeNearestSizes and MergeHighestNumbers
 * return a slot number from 1 for each entry in file order, numbering slots by first appearance in
 * the file. SharesSlots tells whether any slot holds more than one entry. AskToLoadShared shows
 * the shared slots through a ScriptedOperator and returns the operator's answer.
 */
#include "job/tool_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "tests/support/scripted_operator.h"
#include "ui/box_text.h"

namespace kant {
namespace {

TEST(ToolMergeTest, NearestSizesShareUntilTheSlotsSuffice) {
  struct Case {
    std::vector<double> sizes;
    int slots;
    std::vector<int> slotOf;
  };
  const Case cases[] = {
      {{0.8, 1.0, 1.2}, 3, {1, 2, 3}},                  // enough slots: each its own
      {{0.8, 1.0, 1.05}, 2, {1, 2, 2}},                 // 1.0 and 1.05 are nearest
      {{1.05, 0.8, 1.0}, 2, {1, 2, 1}},                 // slots in file order
      {{0.8, 0.9, 1.0, 1.6, 3.0}, 2, {1, 1, 1, 1, 2}},  // merged again and again
      {{0.8, 0.9, 1.0, 1.6, 3.0}, 3, {1, 1, 1, 2, 3}},
      {{1.0, 0.5, 1.0, 0.6}, 3, {1, 2, 1, 3}},  // the same size twice goes first
      {{0.8, 1.0, 1.2}, 2, {1, 1, 2}},          // equal gaps: the smaller sizes first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeNearestSizes(c.sizes, c.slots), c.slotOf) << c.slots;
  }
  std::vector<double> fifteen;
  // Fifteen sizes 0.1 apart, except the tenth, which moves to 1.44. That puts it 0.06 from 1.5,
  // the only pair closer than 0.1. Called without a slot count, the fifteen end in fourteen slots,
  // so only that pair shares.
  for (int i = 0; i < 15; ++i) fifteen.push_back(0.5 + 0.1 * i + (i == 9 ? 0.04 : 0.0));
  const auto slots = MergeNearestSizes(fifteen);
  EXPECT_EQ(*std::max_element(slots.begin(), slots.end()), 14);
  EXPECT_EQ(slots[9], slots[10]) << "1.44 and 1.5 are the nearest two";
  EXPECT_NE(slots[8], slots[9]);
  EXPECT_TRUE(SharesSlots(slots));
}

TEST(ToolMergeTest, TheHighestPenNumbersShareTheLastSlot) {
  struct Case {
    std::vector<int> pens;
    int slots;
    std::vector<int> slotOf;
  };
  const Case cases[] = {
      {{3, 1, 2}, 3, {1, 2, 3}},
      {{3, 1, 2}, 2, {1, 2, 1}},  // 2 and 3 share
      {{9, 1, 7, 2, 8}, 3, {1, 2, 1, 3, 1}},
  };
  // With three slots, pens 1 and 2 keep slots of their own and 7, 8 and 9 share one. That shared
  // slot is numbered 1 because pen 9 comes first in the file.
  for (const Case& c : cases) EXPECT_EQ(MergeHighestNumbers(c.pens, c.slots), c.slotOf);
  EXPECT_FALSE(SharesSlots(MergeHighestNumbers(std::vector<int>{5, 4, 3})));
}

TEST(ToolMergeTest, TheBoxListsTheSharedSlotsAndAsksToLoad) {
  const std::vector<std::string> names = {"0.80", "1.00", "1.05", "3.00"};
  const std::vector<int> slotOf = {1, 2, 2, 3};
  for (bool load : {true, false}) {
    ScriptedOperator op;
    op.AnswerBox(load);
    EXPECT_EQ(AskToLoadShared(op, "Mehr als 14 Tools,", names, slotOf), load);
    ASSERT_EQ(op.Boxes().size(), 1u);
    EXPECT_EQ(op.Boxes()[0].kind, BoxKind::Caution);
    // Only slots holding more than one name are listed, with their names joined by '+'. So 0.80
    // and 3.00 do not appear.
    EXPECT_EQ(op.Boxes()[0].text, "Mehr als 14 Tools,|je ein Werkzeug:|1.00+1.05|So laden?"_cp);
    EXPECT_EQ(op.Boxes()[0].button1, "~L~aden");
    EXPECT_EQ(op.Boxes()[0].button2, "~A~bbruch");
  }
}

TEST(ToolMergeTest, ALongListGoesOnOverFurtherBoxes) {
  std::vector<std::string> names;
  std::vector<int> slotOf;
  for (int pen = 1; pen <= 30; ++pen) {
    names.push_back(std::to_string(pen));
    // Pens 14 to 30 all share slot 14, a list too long for one box.
    slotOf.push_back(pen < 14 ? pen : 14);
  }
  ScriptedOperator op(ScriptedOperator::BoxDefault::FirstButton);
  EXPECT_TRUE(AskToLoadShared(op, "Mehr als 14 Stifte,", names, slotOf));
  const auto texts = op.BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  // Rows stay within 19 characters, so six names with their '+' fill a row. The '...' in place of
  // the question says that another box follows.
  EXPECT_EQ(texts[0],
            "Mehr als 14 Stifte,|je ein Werkzeug:|14+15+16+17+18+19+|20+21+22+23+24+25+|...");
  EXPECT_EQ(texts[1], "Mehr als 14 Stifte,|je ein Werkzeug:|26+27+28+29+30|So laden?"_cp);
  for (const auto& box : op.Boxes()) {
    for (const auto& row : MessageRows(box.text)) EXPECT_LE(row.size(), 19u) << row;
    EXPECT_LE(MessageRows(box.text).size(), 5u);
  }
  ScriptedOperator no;
  no.AnswerBox(false);
  EXPECT_FALSE(AskToLoadShared(no, "Mehr als 14 Stifte,", names, slotOf));
  EXPECT_EQ(no.Boxes().size(), 1u) << "Abbruch in the first box ends the question";
}

}  // namespace
}  // namespace kant
