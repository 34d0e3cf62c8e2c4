#include "ui/box_text.h"

#include <gtest/gtest.h>

#include <cerrno>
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

// The three rows of a settings box leave two rows of 19 for the path, broken
// after a '/' where it can be.
TEST(WithPathLine, NamesTheFileInTheRowsLeftFree) {
  const std::string text = "Konfigurationsdatei nicht gefunden oder defekt";
  struct Case {
    std::string path;
    Rows shown;
  };
  const Case cases[] = {
      {"/x/BOHRKANT.DCF", {"/x/BOHRKANT.DCF"}},
      {"/home/cnc/BOHRKANT.DCF", {"/home/cnc/", "BOHRKANT.DCF"}},
      {"/home/cnc/./kant/../BOHRKANT.DCF", {"/home/cnc/", "BOHRKANT.DCF"}},
      // Whole folders go from the front until the rest fits.
      {"/home/operator/kant/build/apps/BOHRKANT.DCF", {".../kant/build/", "apps/BOHRKANT.DCF"}},
      {"/home/operator/Meine Jobs/BOHRKANT.DCF", {".../Meine Jobs/", "BOHRKANT.DCF"}},
      // A folder name longer than a row is cut hard.
      {"/" + std::string(25, 'd') + "/B.DCF",
       {"/" + std::string(18, 'd'), std::string(7, 'd') + "/B.DCF"}},
      // A file name too long by itself keeps its end.
      {"/x/" + std::string(40, 'n') + ".DCF",
       {"..." + std::string(16, 'n'), std::string(15, 'n') + ".DCF"}},
      {"/home/a|b/Ä.DCF", {"/home/a!b/Ä.DCF"_cp}},
      // Characters without a cell, bytes that are no UTF-8 and controls show
      // as the stand-in.
      {"/x/\xE2\x82\xAC\xFC\n.DCF", {"/x/\xFE\xFE\xFE.DCF"}},
  };
  for (const Case& c : cases) {
    const std::string boxed = WithPathLine(text, c.path);
    const Rows rows = MessageRows(boxed);
    ASSERT_GE(rows.size(), 3u) << c.path;
    EXPECT_EQ(Rows(rows.begin(), rows.begin() + 3), MessageRows(text)) << c.path;
    EXPECT_EQ(Rows(rows.begin() + 3, rows.end()), c.shown) << c.path;
  }
  // A relative path is shown as the absolute one.
  EXPECT_EQ(WithPathLine(text, "./BOHRKANT.DTD"),
            WithPathLine(text, (std::filesystem::current_path() / "BOHRKANT.DTD").string()));
  // No row left: the text alone.
  EXPECT_EQ(WithPathLine("a|b|c|d|e", "/x/Y.DCF"), "a|b|c|d|e");
}

// The system's reason on its own row after the text, the path in the rows
// left; no reason for error number 0.
TEST(WithReasonAndPath, TheReasonBeforeThePath) {
  const std::string text = "Fehler beim Schreiben der Werkzeugdaten";
  EXPECT_EQ(
      MessageRows(WithReasonAndPath(text, EACCES, "/x/B.DTD")),
      (Rows{"Fehler beim", "Schreiben der", "Werkzeugdaten", "Keine Berechtigung", "/x/B.DTD"}));
  EXPECT_EQ(WithReasonAndPath(text, 0, "/x/B.DTD"), WithPathLine(text, "/x/B.DTD"));
  // A reason of two rows leaves no row for the path.
  EXPECT_EQ(WithReasonAndPath(text, ENOSPC, "/x/B.DTD"),
            text + "|" + "Kein Platz mehr auf dem Datenträger"_cp);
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
