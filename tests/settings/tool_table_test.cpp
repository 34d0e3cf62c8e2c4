/*
 * Tests for the tool table: matching job tools to table rows by the number in their names, writing
 * row lines in each product's fixed widths, reading and saving table files of 19 headings and 14
 * rows, start and dialog loading, and how a slot's values reach the runtime state. The
 * ToolTableTest fixture writes drilling tables into a temporary directory, and each test gets
 * fresh rows and slots. ReadToolTable fills rows (and, on an initial read, resets slots);
 * WriteToolTable and SaveToolTable write rows back, taking values from matching slots.
 * ScriptedOperator answers boxes and file choices in the order they are queued before the call
 * that asks for them.
 */
#include "settings/tool_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/cp437.h"
#include "settings/file_save.h"
#include "settings/tool_link.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/temp_dir.h"
#include "ui/box_text.h"

namespace kant {
namespace {

// Directory of the tables shipped with the sources, from the KANT_SOURCE_DIR macro; the tests copy
// these tables into a temporary directory before reading or saving them.
const std::string kShippedDir = std::string(KANT_SOURCE_DIR) + "/config/";

// Sets only the drilling values (extra stroke, feed, spindle); the routing values and the diameter
// keep ToolTableRow's defaults.
ToolTableRow Row(std::string name, double extraStroke, std::uint16_t feed, std::int32_t spindle) {
  ToolTableRow row;
  row.name = std::move(name);
  row.values.extraStroke = extraStroke;
  row.values.feed = feed;
  row.values.spindle = spindle;
  return row;
}

TEST(ToolLink, RowsMatchByNumericNameAndTheLowestRowWins) {
  ToolTable rows;
  rows[3] = Row("03", 0.5, 60, 40000);
  // Rows 3 and 5 both carry "03", so the lookup must pick row 3; row 5's path 12.5 must not reach
  // the slot below.
  rows[5] = Row("03", 0.9, 90, 50000);
  rows[5].path = 12.5;
  rows[7] = Row("7", 1.1, 70, 45000);
  rows[3].path = 4.0;
  EXPECT_EQ(FindLinkedRow(rows, "03"), 3);
  // "3" and "03" match because names are compared as numbers, not as text.
  EXPECT_EQ(FindLinkedRow(rows, "3"), 3);
  EXPECT_EQ(FindLinkedRow(rows, "07"), 7);
  // 0 is the result when no row matches.
  EXPECT_EQ(FindLinkedRow(rows, "08"), 0);
  // Names that are not numbers count as 0: "--" matches the free rows, the
  // lowest of them being row 1.
  EXPECT_EQ(FindLinkedRow(rows, "--"), 1);
  EXPECT_EQ(FindLinkedRow(rows, "x"), 1);

  JobTool slot;
  slot.name = "03";
  // Linking sets tableRow and copies the matched row's values and path into the slot, so path 4.0
  // comes from row 3.
  LinkJobTool(slot, rows);
  EXPECT_EQ(slot.tableRow, 3);
  EXPECT_DOUBLE_EQ(slot.values.extraStroke, 0.5);
  EXPECT_EQ(slot.values.spindle, 40000);
  EXPECT_DOUBLE_EQ(slot.path, 4.0);

  // With every row renamed 99, "12" matches nothing and the link falls back to row 0.
  for (ToolTableRow& row : rows) row.name = "99";
  slot.name = "12";
  LinkJobTool(slot, rows);
  EXPECT_EQ(slot.tableRow, 0);
}

TEST(ToolRowLine, WritesTheFixedWidthsOfEachProgram) {
  ToolTableRow route;
  route.name = "03";
  route.values.depth = 1.5;
  route.values.iterations = 2;
  route.values.feedXY = 800;
  route.values.feedZ = 150;
  route.values.spindle = 30000;
  // Routing: depth as 00.0, two-digit iterations, four-digit XY feed, two spaces, four-digit Z
  // feed, five-digit spindle; drilling: extra stroke as 0.0, four-digit feed, five-digit spindle.
  EXPECT_EQ(ToolRowLine(kRoutingProduct, route), "03 01.5 02 0800  0150 30000");
  EXPECT_EQ(ToolRowLine(kDrillingProduct, Row("07", 0.8, 60, 50000)), "07 0.8 0060 50000");
  // A value too wide for its field, or negative, is written whole so that it
  // reads back as it was.
  EXPECT_EQ(ToolRowLine(kDrillingProduct, Row("07", 12.25, 60, 123456)), "07 12.3 0060 123456");
  EXPECT_EQ(ToolRowLine(kDrillingProduct, Row("07", -0.5, 60, -1)), "07 -0.5 0060 -1");
}

class ToolTableTest : public ::testing::Test {
 protected:
  // Each test gets its own directory, rows and slots, so tables and backups never leak between
  // tests.
  TempDir tmp_;
  ToolTable rows_;
  JobToolList slots_;

  // A drilling table: 19 headings and the given rows (or 14 rows 01..14).
  FileSpec WriteTable(const std::string& name, std::vector<std::string> rowLines = {}) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 19; ++n) lines.push_back("* Überschrift " + std::to_string(n));
    if (rowLines.empty()) {
      for (int k = 1; k <= 14; ++k) {
        // Default row k has extra stroke 0.1·k, feed 50 + k and spindle 30000 + k: row 5 reads 0.5
        // and 55, row 14 has spindle 30014.
        rowLines.push_back(
            ToolRowLine(kDrillingProduct, Row((k < 10 ? "0" : "") + std::to_string(k), 0.1 * k,
                                              static_cast<std::uint16_t>(50 + k), 30000 + k)));
      }
    }
    lines.insert(lines.end(), rowLines.begin(), rowLines.end());
    // The file is written as name.DTD and the returned spec points at it.
    WriteLines(tmp_.file(name + ".DTD"), lines);
    return tmp_.spec(name, ".DTD");
  }
};

TEST_F(ToolTableTest, InitialReadClearsTheJobToolsAndSetsRowZero) {
  // Slot 4 is filled first so the test shows that the initial read clears it.
  slots_[4].name = "05";
  slots_[4].tableRow = 5;
  slots_[4].values.feed = 300;
  ASSERT_TRUE(ReadToolTable(WriteTable("BOHRKANT"), true, kDrillingProduct, rows_, slots_));
  EXPECT_EQ(rows_[5].name, "05");
  EXPECT_DOUBLE_EQ(rows_[5].values.extraStroke, 0.5);
  EXPECT_EQ(rows_[5].values.feed, 55);
  EXPECT_EQ(rows_[14].values.spindle, 30014);
  // After an initial read every slot is free: name "--", no row link, zero feed and spindle, one
  // iteration, XY feed 50.
  for (int k = 0; k < kToolSlots; ++k) {
    const JobTool& s = slots_[static_cast<std::size_t>(k)];
    EXPECT_EQ(s.name, "--");
    EXPECT_EQ(s.tableRow, 0);
    EXPECT_EQ(s.values.feed, 0);
    EXPECT_EQ(s.values.spindle, 0);
    EXPECT_EQ(s.values.iterations, 1);
    EXPECT_EQ(s.values.feedXY, 50);
  }
  // Row 0 is the free row that "--" names link to, with spindle 30000 and feed 50.
  EXPECT_EQ(rows_[0].name, "--");
  EXPECT_EQ(rows_[0].values.spindle, 30000);
  EXPECT_EQ(rows_[0].values.feed, 50);
}

TEST_F(ToolTableTest, ReadingIntoAJobFillsOnlyTheHighestMatchingSlot) {
  // Slots 2 and 6 both match row 3 numerically; only slot 6, the higher, takes the row's values,
  // and its tableRow 9 is left as it was.
  slots_[2].name = "03";
  slots_[6].name = "3";
  slots_[6].tableRow = 9;
  // false reads into an existing job, so the slot names set above survive the read.
  ASSERT_TRUE(ReadToolTable(WriteTable("T"), false, kDrillingProduct, rows_, slots_));
  EXPECT_EQ(slots_[6].values.feed, 53);
  EXPECT_EQ(slots_[6].tableRow, 9);  // unchanged
  EXPECT_EQ(slots_[2].values.feed, 0);
}

TEST_F(ToolTableTest, SavingTakesTheHighestMatchingSlotAndFreeRowsTakeTheHighestFreeSlot) {
  // Row 1 is named "03", row 2 "--", rows 3 to 14 have blank names; resize pads to 14 rows.
  std::vector<std::string> rowLines{"03 0.3 0053 30003", "-- 0.0 0000 00000"};
  rowLines.resize(14, "   0.0 0000 00000");  // rows with a blank name
  FileSpec file = WriteTable("BOHRKANT", rowLines);
  ASSERT_TRUE(ReadToolTable(file, true, kDrillingProduct, rows_, slots_));
  slots_[1].name = "03";
  slots_[1].values.feed = 111;
  slots_[4].name = "03";
  slots_[4].values.feed = 444;
  slots_[14].values.feed = 77;  // the highest free slot (named "--")
  const FileSpec target = tmp_.spec("NEU", ".DTD");
  // Row 1 takes all values of slot 4, the higher "03" slot: feed 444, and extra stroke and spindle
  // 0 as cleared by the initial read.
  ASSERT_TRUE(WriteToolTable(file, target, kDrillingProduct, rows_, slots_));
  const std::vector<std::string> saved = ReadLines(target.Path());
  ASSERT_EQ(saved.size(), 33u);
  EXPECT_EQ(saved[19], "03 0.0 0444 00000");
  EXPECT_EQ(saved[20], "-- 0.0 0077 00000");
  // The save also updates the rows in memory, not only the file.
  EXPECT_EQ(rows_[1].values.feed, 444);
  // The 12 rows with a blank name are numerically 0 and take the free slot too.
  EXPECT_EQ(saved[21], "   0.0 0077 00000");
  EXPECT_EQ(saved[32], "   0.0 0077 00000");
}

TEST_F(ToolTableTest, ASavedTableHasThirtyThreeLines) {
  FileSpec file = WriteTable("BOHRKANT");
  std::vector<std::string> lines = ReadLines(file.Path());
  // The file already has 33 lines; seven more are appended to show they are dropped.
  for (int n = 34; n <= 40; ++n) lines.push_back("Rest " + std::to_string(n));
  WriteLines(file.Path(), lines);
  ASSERT_TRUE(ReadToolTable(file, true, kDrillingProduct, rows_, slots_));
  const FileSpec target = tmp_.spec("NEU", ".DTD");
  // No slot name matches rows 01 to 14 (free slots are "--", numerically 0), so the 33 lines come
  // back unchanged.
  ASSERT_TRUE(WriteToolTable(file, target, kDrillingProduct, rows_, slots_));
  const std::vector<std::string> saved = ReadLines(target.Path());
  EXPECT_EQ(saved.size(), 33u);
  EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 33),
            std::vector<std::string>(lines.begin(), lines.begin() + 33));
}

TEST_F(ToolTableTest, AValueThatIsNoNumberFailsTheReadAfterTheRowsBefore) {
  FileSpec file = WriteTable(
      "T", {"01 0.1 0051 30001", "02 0.2 0052 30002", "03 0.3 x 30003", "04 0.4 0054 30004"});
  // Row 3 has "x" where its feed should be: the read fails there.
  EXPECT_FALSE(ReadToolTable(file, true, kDrillingProduct, rows_, slots_));
  // Rows 1 and 2 keep their values, row 3 keeps the extra stroke read before the fault, and row 4
  // stays empty.
  EXPECT_EQ(rows_[2].values.spindle, 30002);
  EXPECT_DOUBLE_EQ(rows_[3].values.extraStroke, 0.3);
  EXPECT_EQ(rows_[3].values.feed, 0);
  EXPECT_EQ(rows_[4].name, "");
}

TEST_F(ToolTableTest, ReadsBothLayoutsAndKeepsTheLowBitsOfWholeNumbers) {
  std::vector<std::string> lines(19, "*");
  // A routing row with iterations 300 and XY feed 70000, both wider than their fields' types.
  lines.push_back("01 01.5 300 70000  0150 30000");
  lines.resize(19 + 14, "-- 00.0 01 0050  0050 30000");
  WriteLines(tmp_.file("F.RTD"), lines);
  ASSERT_TRUE(ReadToolTable(tmp_.spec("F", ".RTD"), true, kRoutingProduct, rows_, slots_));
  EXPECT_DOUBLE_EQ(rows_[1].values.depth, 1.5);
  // Only the low bits survive: 300 − 256 = 44, and 70000 − 65536 = 4464.
  EXPECT_EQ(rows_[1].values.iterations, 44);  // 300 mod 256
  EXPECT_EQ(rows_[1].values.feedXY, 70000 - 65536);
  EXPECT_EQ(rows_[1].values.feedZ, 150);
  EXPECT_EQ(rows_[1].values.spindle, 30000);
  // An empty FileSpec names no file, so the read fails.
  EXPECT_FALSE(ReadToolTable(FileSpec{}, true, kRoutingProduct, rows_, slots_));
}

TEST_F(ToolTableTest, SavingOverItselfKeepsTheBackupAndTheHeadings) {
  FileSpec toolFile = WriteTable("BOHRKANT");
  const std::vector<std::string> original = ReadLines(toolFile.Path());
  ASSERT_TRUE(ReadToolTable(toolFile, true, kDrillingProduct, rows_, slots_));
  ScriptedOperator op;
  // Two saves over the same file: each time the .BAK must hold the file as it stood just before
  // that save, not the first version.
  for (int save = 1; save <= 2; ++save) {
    const std::vector<std::string> before = ReadLines(toolFile.Path());
    slots_[1].name = "02";
    slots_[1].values.feed = static_cast<std::uint16_t>(100 * save);
    // Each save asks for confirmation and then a file, so both answers are queued per round.
    op.AnswerBox(true);
    op.ChooseFile(toolFile);
    ASSERT_TRUE(SaveToolTable(op, kDrillingProduct, toolFile, rows_, slots_));
    EXPECT_EQ(ReadLines(tmp_.file("BOHRKANT.BAK")), before);
    const std::vector<std::string> saved = ReadLines(toolFile.Path());
    EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 19),
              std::vector<std::string>(original.begin(), original.begin() + 19));
    EXPECT_EQ(saved[20], "02 0.0 0" + std::to_string(100 * save) + " 00000");
  }
  EXPECT_EQ(op.Boxes()[0].kind, BoxKind::Caution);
  EXPECT_EQ(op.Boxes()[0].text, "Werkzeugtabelle speichern?");
  EXPECT_EQ(op.Boxes()[0].button1, "Sichern");
}

// The record starts with a relative directory ("./" at start) and the file
// dialog hands back the absolute one: still the same file, so the first save
// keeps the previous version as the backup.
TEST_F(ToolTableTest, TheFirstSaveOverItselfUnderAnotherDirectoryTextMakesTheBackup) {
  FileSpec toolFile = WriteTable("BOHRKANT");
  const std::string before = ReadBytes(toolFile.Path());
  // Same directory, written relative to the working directory, so the record and the chosen file
  // differ only in their directory text.
  toolFile.directory = std::filesystem::relative(tmp_.dir()).string() + "/";
  ASSERT_TRUE(ReadToolTable(toolFile, true, kDrillingProduct, rows_, slots_));
  ScriptedOperator op;
  op.AnswerBox(true);
  op.ChooseFile(tmp_.dir(), "BOHRKANT", ".DTD");
  ASSERT_TRUE(SaveToolTable(op, kDrillingProduct, toolFile, rows_, slots_));
  // After the save the record names the directory that was chosen.
  EXPECT_EQ(toolFile.directory, tmp_.dir());
  EXPECT_EQ(ReadBytes(tmp_.file("BOHRKANT.BAK")), before);
  EXPECT_EQ(ReadLines(tmp_.file("BOHRKANT.DTD")).size(), 33u);
}

TEST_F(ToolTableTest, AFailedSaveReportsAndKeepsThePreviousFile) {
  FileSpec toolFile = WriteTable("BOHRKANT");
  const std::string before = ReadBytes(toolFile.Path());
  ASSERT_TRUE(ReadToolTable(toolFile, true, kDrillingProduct, rows_, slots_));
  ScriptedOperator op;
  op.AnswerBox(true);
  // The chosen directory does not exist, so writing fails with ENOENT.
  op.ChooseFile(tmp_.dir() + "fehlt/", "BOHRKANT", ".DTD");
  EXPECT_FALSE(SaveToolTable(op, kDrillingProduct, toolFile, rows_, slots_));
  // Two boxes: the confirmation, then the error with its reason and path.
  ASSERT_EQ(op.Boxes().size(), 2u);
  EXPECT_EQ(op.Boxes()[1].text, WithReasonAndPath("Fehler beim Schreiben der Werkzeugdaten", ENOENT,
                                                  tmp_.dir() + "fehlt/BOHRKANT.DTD"));
  EXPECT_NE(op.Boxes()[1].text.find("|Gerät oder Datei nicht gefunden"_cp), std::string::npos);
  // The source file is left byte for byte as before.
  EXPECT_EQ(ReadBytes(tmp_.file("BOHRKANT.DTD")), before);

  // A failing write of the file over itself keeps the file.
  const FileSpec same = tmp_.spec("BOHRKANT", ".DTD");
  // Source and target are the same file and the writer fails at once; the file must survive as it
  // was.
  EXPECT_FALSE(SaveWithBackup(same, same, [](LineReader&, LineWriter&) { return false; }));
  EXPECT_EQ(ReadBytes(tmp_.file("BOHRKANT.DTD")), before);
}

TEST_F(ToolTableTest, StartLoadingAndDialogLoading) {
  FileSpec toolFile = tmp_.spec("BOHRKANT", ".DTD");  // missing
  ScriptedOperator op;
  op.AnswerBox(false);
  // The missing file is reported once; declining the box gives up.
  EXPECT_EQ(LoadToolTableAtStart(op, kDrillingProduct, toolFile, rows_, slots_), StartLoad::GaveUp);
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{WithPathLine(
                               "Werkzeugdatei nicht gefunden oder defekt", toolFile.Path())});

  WriteTable("GUT");
  op.AnswerBox(true);
  op.ChooseFile(tmp_.dir(), "GUT", ".DTD");
  // Accepting the box opens the file choice, and the chosen table loads.
  EXPECT_EQ(LoadToolTableAtStart(op, kDrillingProduct, toolFile, rows_, slots_), StartLoad::Loaded);
  EXPECT_EQ(rows_[14].values.spindle, 30014);

  // From the dialog: a broken file, then "~A~bbruch": the rows keep what was
  // read before the fault, and the load counts as done.
  WriteTable("KAPUTT", {"01 0.9 0091 39001", "02 * kaputt"});
  op.ChooseFile(tmp_.dir(), "KAPUTT", ".DTD");
  op.AnswerBox(false);
  // The dialog load reports success even though the chosen file broke on row 2.
  EXPECT_TRUE(LoadToolTable(op, kDrillingProduct, toolFile, rows_, slots_));
  EXPECT_EQ(rows_[1].values.spindle, 39001);
  EXPECT_EQ(rows_[2].values.spindle, 0);
  // A cancelled choice is no failure.
  op.CancelFile();
  EXPECT_TRUE(LoadToolTable(op, kDrillingProduct, toolFile, rows_, slots_));
  // The cancelled choice adds no box: three remain, one per failed load plus the repeated
  // missing-file box.
  EXPECT_EQ(op.Boxes().size(), 3u);
}

TEST(ApplyToolData, RoutingBoundsTheSlotAndSetsTheCurrentTool) {
  RuntimeValues runtime;
  runtime.xyMaxFeed = 2000;
  runtime.zMaxFeed = 600;
  runtime.zSurfaceMm = 3.1;
  runtime.pass = 4;
  JobTool slot;
  slot.values.depth = 60.0;
  slot.values.iterations = 0;
  slot.values.feedXY = 9000;
  slot.values.feedZ = 10;
  // Depth 60 is bounded to 50, 0 iterations to 1, XY feed 9000 to the maximum 2000, Z feed 10 up
  // to 50.
  ApplyToolData(kRoutingProduct, slot, 1.6, runtime);
  EXPECT_DOUBLE_EQ(slot.values.depth, 50.0);
  EXPECT_EQ(slot.values.iterations, 1);
  EXPECT_EQ(slot.values.feedXY, 2000);
  EXPECT_EQ(slot.values.feedZ, 50);
  EXPECT_EQ(runtime.xyFeed, 2000);
  EXPECT_EQ(runtime.zFeed, 50);
  EXPECT_EQ(runtime.passes, 1);
  // The pass counter restarts at 1, and the pass count follows the iterations.
  EXPECT_EQ(runtime.pass, 1);
  EXPECT_DOUBLE_EQ(runtime.fullDepthMil, 3.1 / 0.0254);  // bounded to the Z surface

  // 1.27 mm is 1.27 / 0.0254 = 50 mil, within the Z surface 3.1 mm.
  slot.values.depth = 1.27;
  slot.values.iterations = 3;
  ApplyToolData(kRoutingProduct, slot, 1.6, runtime);
  EXPECT_NEAR(runtime.fullDepthMil, 50.0, 1e-9);
  EXPECT_EQ(runtime.passes, 3);
}

TEST(ApplyToolData, DrillingLeavesTheSlotAlone) {
  RuntimeValues runtime;
  runtime.zMaxFeed = 600;
  runtime.zSurfaceMm = 3.1;
  runtime.xyFeed = 1234;
  JobTool slot;
  slot.values.extraStroke = 1.0;
  slot.values.feed = 700;
  // Full depth is the board thickness plus the extra stroke: 1.54 + 1.0 = 2.54 mm, 100 mil.
  ApplyToolData(kDrillingProduct, slot, 1.54, runtime);
  EXPECT_NEAR(runtime.fullDepthMil, 2.54 / 0.0254, 1e-9);
  // The Z feed takes the slot's 700 bounded to the Z maximum 600, while the slot keeps 700 and the
  // XY feed stays untouched.
  EXPECT_EQ(runtime.zFeed, 600);
  EXPECT_EQ(runtime.xyFeed, 1234);
  EXPECT_EQ(slot.values.feed, 700);
  slot.values.extraStroke = -5.0;
  slot.values.feed = 0;
  // 1.6 − 5.0 is negative, so the depth becomes 0; feed 0 raises the Z feed to 50.
  ApplyToolData(kDrillingProduct, slot, 1.6, runtime);
  EXPECT_DOUBLE_EQ(runtime.fullDepthMil, 0.0);
  EXPECT_EQ(runtime.zFeed, 50);
}

// The shipped tool tables read without error and write back byte for byte.
TEST(ShippedToolTables, ReadAndWriteBackUnchanged) {
  struct Case {
    const Product* product;
    std::string name, extension;
    std::string row3;
  };
  // The drilling row line ends with the diameter column, the routing line has none.
  const Case cases[] = {{&kDrillingProduct, "BOHRKANT", ".DTD", "03 1.0 0060 60000 0.90"},
                        {&kRoutingProduct, "FRASKANT", ".RTD", "03 00.2 01 0250  0100 60000"}};
  for (const Case& c : cases) {
    TempDir tmp;
    const std::string shipped = ReadBytes(kShippedDir + c.name + c.extension);
    ASSERT_FALSE(shipped.empty()) << c.name;
    WriteBytes(tmp.file(c.name + c.extension), shipped);
    FileSpec file = tmp.spec(c.name, c.extension);
    ToolTable rows;
    JobToolList slots;
    ASSERT_TRUE(ReadToolTable(file, true, *c.product, rows, slots)) << c.name;
    EXPECT_EQ(ToolRowLine(*c.product, rows[3]), c.row3);
    // Rows from 1 on must hold plausible values: spindle 30000 to 60000, and the depth within the
    // stack of 1.6 mm board and 2.0 mm underlay less 0.5 mm.
    for (int k = 1; k < kToolSlots; ++k) {
      const ToolValues& v = rows[static_cast<std::size_t>(k)].values;
      EXPECT_GE(v.spindle, 30000);
      EXPECT_LE(v.spindle, 60000);
      if (c.product->routing()) {
        EXPECT_LE(v.depth, 1.6 + 2.0 - 0.5);
      } else {
        EXPECT_LE(v.extraStroke + 1.6, 1.6 + 2.0 - 0.5);
      }
    }
    ScriptedOperator op;
    op.AnswerBox(true);
    op.ChooseFile(file);
    // Saving a table over itself must leave it and its backup identical to the shipped bytes.
    ASSERT_TRUE(SaveToolTable(op, *c.product, file, rows, slots)) << c.name;
    EXPECT_EQ(ReadBytes(tmp.file(c.name + c.extension)), shipped) << c.name;
    EXPECT_EQ(ReadBytes(tmp.file(c.name + ".BAK")), shipped) << c.name;
  }
}

// A tool table that ends before row 14 is defective, in both programs, and
// loading it at start asks for another file.
TEST(ShortToolTable, IsDefective) {
  struct Case {
    std::string what;
    // For 0 lines the position stays 0 and nothing is kept.
    int lines;             // the first lines of the shipped table
    std::size_t cutBytes;  // then so many bytes less
    bool complete;
  };
  const Case cases[] = {
      {"empty", 0, 0, false},
      {"headings only", 19, 0, false},
      {"32 lines", 32, 0, false},
      {"row 14 without its spindle speed", 33, 0, false},
      {"33 lines without the last line end", 33, 2, true},
  };
  for (const Product* product : {&kDrillingProduct, &kRoutingProduct}) {
    const std::string name = product->routing() ? "FRASKANT.RTD" : "BOHRKANT.DTD";
    const std::string shipped = ReadBytes(kShippedDir + name);
    for (const Case& c : cases) {
      TempDir tmp;
      std::string bytes;
      std::size_t end = 0;
      // Moves end past the k-th newline, so the first k lines are kept whole.
      for (int k = 0; k < c.lines; ++k) end = shipped.find('\n', end) + 1;
      // Cutting 2 bytes off 33 lines removes only the final CR LF, and the table still counts as
      // complete.
      bytes = shipped.substr(0, end - c.cutBytes);
      if (c.what == "row 14 without its spindle speed") {
        // The last row up to its spindle speed (the drilling row's fourth
        // value, the routing row's sixth), whatever columns follow it.
        std::size_t cut = shipped.rfind('\n', end - 3) + 1;
        for (int word = 0; word < (product->routing() ? 5 : 3); ++word) {
          cut = shipped.find(' ', shipped.find_first_not_of(' ', cut));
        }
        bytes = shipped.substr(0, cut);
      }
      WriteBytes(tmp.file(name), bytes);
      // "BOHRKANT.DTD" splits into the eight-letter name and the extension.
      FileSpec file = tmp.spec(name.substr(0, 8), name.substr(8));
      ToolTable rows;
      JobToolList slots;
      EXPECT_EQ(ReadToolTable(file, true, *product, rows, slots), c.complete) << name << c.what;
      ScriptedOperator op;
      // Declining the box makes an incomplete table give up; a complete one loads without any box.
      op.AnswerBox(false);
      EXPECT_EQ(LoadToolTableAtStart(op, *product, file, rows, slots),
                c.complete ? StartLoad::Loaded : StartLoad::GaveUp)
          << name << c.what;
      EXPECT_EQ(op.Boxes().size(), c.complete ? 0u : 1u) << name << c.what;
    }
  }
}

// The drill's diameter is a column that older tables do not have: it is read
// from the row's own line only, and a note or nothing there reads as before.
TEST_F(ToolTableTest, TheDiameterColumnIsReadWhereARowHasIt) {
  struct Case {
    std::string row;
    double diameter;
  };
  const Case cases[] = {
      {"01 1.0 0060 60000", 0.0},
      {"01 1.0 0060 60000 0.60", 0.6},
      {"01 1.0 0060 60000   3.175 Notiz", 3.175},
      {"01 1.0 0060 60000 Bohrer 0,6", 0.0},
      {"01 1.0 0060 60000 -1", 0.0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rowLines{c.row};
    for (int k = 2; k <= 14; ++k)
      rowLines.push_back(ToolRowLine(kDrillingProduct, Row("02", 1, 60, 30000)));
    // Set to 9.0 before each read so that a row without a diameter shows 0 was written over it.
    rows_[1].diameter = 9.0;
    ASSERT_TRUE(ReadToolTable(WriteTable("T", rowLines), true, kDrillingProduct, rows_, slots_))
        << c.row;
    EXPECT_DOUBLE_EQ(rows_[1].diameter, c.diameter) << c.row;
    EXPECT_EQ(rows_[1].values.spindle, 60000) << c.row;
    // The next row does not take the diameter from a row that has none.
    EXPECT_DOUBLE_EQ(rows_[2].diameter, 0.0) << c.row;
  }
  ToolTableRow row = Row("07", 0.8, 60, 50000);
  row.diameter = 1.3;
  // The diameter is written with two decimals after the spindle.
  EXPECT_EQ(ToolRowLine(kDrillingProduct, row), "07 0.8 0060 50000 1.30");
  row.diameter = 12.5;
  EXPECT_EQ(ToolRowLine(kDrillingProduct, row), "07 0.8 0060 50000 12.50");
  // After the last case no row has a diameter, so the table gives none.
  EXPECT_EQ(TableGivesDiameters(rows_), false);
}

// A table saved keeps its form: the shipped table as it was before the
// diameter column, and one that gives diameters for some places only, read
// and saved again byte for byte.
TEST(ToolTableForm, OldAndPartlyFilledTablesSaveByteForByte) {
  const std::string shipped = ReadBytes(kShippedDir + "BOHRKANT.DTD");
  ASSERT_FALSE(shipped.empty());
  // The shipped table without its diameters: every row loses " d.dd".
  std::string old;
  std::string partly;
  std::size_t from = 0;
  for (int line = 1; from < shipped.size(); ++line) {
    const std::size_t end = shipped.find("\r\n", from);
    std::string text = shipped.substr(from, end - from);
    std::string withSome = text;
    if (line >= 20) {
      text = text.substr(0, text.rfind(' '));
      // Partly filled: even lines (rows 1, 3, ...) lose the diameter, odd lines keep it, so row 2
      // reads 0.8.
      if (line % 2 == 0) withSome = text;
    }
    old += text + "\r\n";
    partly += withSome + "\r\n";
    // Skips the CR LF; the loop relies on every line ending in CR LF.
    from = end + 2;
  }
  for (const bool some : {false, true}) {
    const std::string& bytes = some ? partly : old;
    TempDir tmp;
    WriteBytes(tmp.file("ALT.DTD"), bytes);
    FileSpec file = tmp.spec("ALT", ".DTD");
    ToolTable rows;
    JobToolList slots;
    ASSERT_TRUE(ReadToolTable(file, true, kDrillingProduct, rows, slots));
    EXPECT_EQ(TableGivesDiameters(rows), some);
    EXPECT_DOUBLE_EQ(rows[1].diameter, 0.0);
    EXPECT_DOUBLE_EQ(rows[2].diameter, some ? 0.8 : 0.0);
    ScriptedOperator op;
    op.AnswerBox(true);
    op.ChooseFile(file);
    ASSERT_TRUE(SaveToolTable(op, kDrillingProduct, file, rows, slots));
    EXPECT_EQ(ReadBytes(tmp.file("ALT.DTD")), bytes);
  }
}

}  // namespace
}  // namespace kant
