/*
 * A BatchOperator answers every message box by a fixed rule instead of asking a person:
 * FirstButton means true and Cancel means false. A box's text and a notice's two lines are handed
 * as UTF-8 to the sinks given at construction, and without a sink they are dropped. LinesTo builds
 * a sink that writes each text to a stream after a prefix.
 */
#include "ui/batch_operator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/cp437.h"

namespace kant {
namespace {

using kant::operator""_cp;

TEST(BatchOperator, AnswersEveryBoxByItsRuleAndHandsOnTheTextsAsUtf8) {
  for (const auto rule : {BatchOperator::Rule::FirstButton, BatchOperator::Rule::Cancel}) {
    std::vector<std::string> boxes, notices;
    BatchOperator op(
        rule, [&boxes](const std::string& text) { boxes.push_back(text); },
        [&notices](const std::string& text) { notices.push_back(text); });
    const bool goOn = rule == BatchOperator::Rule::FirstButton;
    EXPECT_EQ(op.MessageBox(BoxKind::Stop, "Fräsfile|fehlerhaft"_cp, "~W~eiter", "~A~bbruch"),
              goOn);
    EXPECT_EQ(op.MessageBox(BoxKind::Hint, "Fertig", "~O~k"), goOn);
    op.ShowNotice("Lese Fräsfile..."_cp, "Einen Moment bitte");
    op.CloseNotice();
    // Only the message reaches the box sink, not its button labels; a notice's two lines arrive
    // joined by '|'.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Fräsfile|fehlerhaft", "Fertig"}));
    EXPECT_EQ(notices, (std::vector<std::string>{"Lese Fräsfile...|Einen Moment bitte"}));
  }
}

TEST(BatchOperator, ChoosesNoFileAndDropsTextsWithoutASink) {
  BatchOperator op(BatchOperator::Rule::FirstButton);
  FileSpec spec{"*.PLT", "/jobs/", "BOARD", ".PLT"};
  // Choosing a file is always declined, and the spec keeps its directory, name and extension.
  EXPECT_FALSE(op.SelectFile(spec));
  EXPECT_EQ(spec.Path(), "/jobs/BOARD.PLT");
  EXPECT_TRUE(op.MessageBox(BoxKind::Caution, "unseen", "~O~k"));
}

TEST(BatchOperator, LinesToWritesEachTextOnOneLineAfterItsPrefix) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  BatchOperator op(BatchOperator::Rule::FirstButton, LinesTo(stream, "travel: "));
  op.MessageBox(BoxKind::Stop, "Zeile 3:|Syntaxfehler", "~W~eiter", "~A~bbruch");
  std::rewind(stream);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
  // The '|' row break turns into a blank, so a box of several rows fills one line.
  EXPECT_STREQ(line, "travel: Zeile 3: Syntaxfehler\n");
  std::fclose(stream);
}

}  // namespace
}  // namespace kant
