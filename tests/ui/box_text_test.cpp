#include "ui/box_text.h"

#include <gtest/gtest.h>

#include "common/cp437.h"

namespace kant {
namespace {

using kant::operator""_cp;
using Rows = std::vector<std::string>;

TEST(MessageRows, BarBreaksLinesAndLeadingBarLeavesFirstRowEmpty) {
  EXPECT_EQ(MessageRows("|Programm beenden?"), (Rows{"", "Programm beenden?"}));
  EXPECT_EQ(MessageRows("UNTERBRECHUNG|"), (Rows{"UNTERBRECHUNG"}));
  EXPECT_EQ(MessageRows("Speicherüberlauf! ||Kann Dialogfenster nicht öffnen"_cp),
            (Rows{"Speicherüberlauf! "_cp, "", "Kann Dialogfenster", "nicht öffnen"_cp}));
}

TEST(MessageRows, WrapsAtNineteenColumnsAndKeepsFiveRows) {
  const Rows rows = MessageRows(
      "eins zwei drei vier fuenf sechs sieben acht neun zehn elf zwoelf dreizehn "
      "vierzehn fuenfzehn sechzehn");
  ASSERT_EQ(rows.size(), 5u);
  for (const std::string& row : rows) EXPECT_LE(row.size(), 19u) << row;
  EXPECT_EQ(rows[0], "eins zwei drei vier");
  EXPECT_EQ(MessageRows("a|b|c|d|e|f|g").back(), "e");
}

TEST(MessageRows, LongWordIsCutHard) {
  EXPECT_EQ(MessageRows("Konfigurationsdateiname"), (Rows{"Konfigurationsdatei", "name"}));
}

TEST(NoticeLine, AlarmLineIsOneBlankWiderOnEachSide) {
  const NoticeLine line = LayoutNoticeLine("&Abbruch: ESC-Taste");
  EXPECT_TRUE(line.alarm);
  EXPECT_EQ(line.text, " Abbruch: ESC-Taste");
  EXPECT_EQ(line.left, (60 - 19) / 2);
  EXPECT_EQ(line.width, 20);
}

TEST(NoticeLine, PlainLineIsCentredOverColumnsOneTo57) {
  const NoticeLine line = LayoutNoticeLine("Referenzfahrt XY");
  EXPECT_FALSE(line.alarm);
  EXPECT_EQ(line.left, 1);
  EXPECT_EQ(line.width, 57);
  EXPECT_EQ(line.text, std::string(20, ' ') + "Referenzfahrt XY");
}

}  // namespace
}  // namespace kant
