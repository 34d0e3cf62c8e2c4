#include "ui/box_text.h"

#include <gtest/gtest.h>

#include <filesystem>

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

// The three rows of a settings box leave two rows of 19 for the path.
TEST(WithPathLine, NamesTheFileInTheRowsLeftFree) {
  const std::string text = "Konfigurationsdatei nicht gefunden oder defekt";
  struct Case {
    std::string path, shown;
  };
  const Case cases[] = {
      {"/home/cnc/BOHRKANT.DCF", "/home/cnc/BOHRKANT.DCF"},
      {"/home/cnc/./kant/../BOHRKANT.DCF", "/home/cnc/BOHRKANT.DCF"},
      // Whole folders go from the front until the rest fits.
      {"/home/operator/kant/build/apps/BOHRKANT.DCF", ".../kant/build/apps/BOHRKANT.DCF"},
      // A blank lets the row break early: the rows are counted as wrapped.
      {"/home/operator/Meine Jobs/Platine/BOHRKANT.DCF", ".../Platine/BOHRKANT.DCF"},
      // A file name too long by itself keeps its end.
      {"/x/" + std::string(40, 'n') + ".DCF", "..." + std::string(31, 'n') + ".DCF"},
      {"/home/a|b/Ä.DCF", "/home/a!b/Ä.DCF"},
  };
  for (const Case& c : cases) {
    const std::string boxed = WithPathLine(text, c.path);
    EXPECT_EQ(boxed, text + "|" + Cp437FromUtf8(c.shown)) << c.path;
    EXPECT_LE(MessageRows(boxed).size(), 5u) << c.path;
  }
  // A relative path is shown as the absolute one.
  EXPECT_EQ(WithPathLine(text, "./BOHRKANT.DTD"),
            WithPathLine(text, (std::filesystem::current_path() / "BOHRKANT.DTD").string()));
  // No row left: the text alone.
  EXPECT_EQ(WithPathLine("a|b|c|d|e", "/x/Y.DCF"), "a|b|c|d|e");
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
