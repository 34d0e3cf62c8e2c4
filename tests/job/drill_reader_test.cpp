#include "job/drill_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "tests/support/scripted_operator.h"

namespace kant {
namespace {

class DrillReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(job.store.SizeVectorStore(64013));  // 4000 records
    job.store.AllocateVectorStore();
  }

  bool Load(const std::string& text) { return LoadDrillText(job, text, rows, runtime, op); }

  // Answers the next n file error boxes with "~W~eiter".
  void GoOn(int n = 1) {
    for (int i = 0; i < n; ++i) op.AnswerBox(true);
  }

  Vector Hole(std::uint16_t i) const { return job.store.Record(i); }

  Job job;
  ToolTable rows;
  RuntimeValues runtime;
  ScriptedOperator op;
};

std::string Box(int line, const std::string& shown, const std::string& message) {
  return "Fehler in Bohr-|Datei, Zeile " + std::to_string(line) + ":|*" + shown + "|" + message;
}

TEST_F(DrillReaderTest, NeedsAStartMarkThatIsNotTheLastLine) {
  const char* files[] = {"", "M48\r\nT1C0.8\r\n", "M48\r\n%\r\n", "M48\n%", "M48\n %\nX1Y1\n"};
  for (const char* text : files) {
    ScriptedOperator fresh;
    op = fresh;
    job.count = 7;
    EXPECT_FALSE(Load(text)) << text;
    ASSERT_EQ(op.BoxTexts(), std::vector<std::string>{"|Fehler in Bohrdatei:|Startmarke fehlt"})
        << text;
    EXPECT_EQ(job.count, 0) << "the job is reset before the mark is looked for";
  }
}

TEST_F(DrillReaderTest, SkipsTheHeaderUpToTheStartMark) {
  EXPECT_TRUE(Load("M48\r\nX9Y9\r\n%abc\r\nX1Y2\r\n"));
  EXPECT_EQ(job.count, 1);
  EXPECT_EQ(Hole(1).x, 1);
  EXPECT_TRUE(op.Boxes().empty());
}

TEST_F(DrillReaderTest, AFileWithoutHolesGivesTheRangeZeroToZero) {
  runtime.firstVector = 5;
  runtime.lastVector = 9;
  EXPECT_TRUE(Load("M48\r\n%\r\nT01\r\nM30\r\n"));
  EXPECT_EQ(job.count, 0);
  EXPECT_EQ(runtime.firstVector, 0);
  EXPECT_EQ(runtime.lastVector, 0);
  EXPECT_TRUE(Load("%\nX1Y1\nX2Y2\n"));
  EXPECT_EQ(runtime.firstVector, 1);
  EXPECT_EQ(runtime.lastVector, 2);
}

TEST_F(DrillReaderTest, ShowsTheWaitNoticeWhileItReads) {
  Load("%\nX1\n");
  ASSERT_GE(op.calls.size(), 2u);
  EXPECT_EQ(op.calls.front().what, ScriptedOperator::CallKind::Notice);
  EXPECT_EQ(op.calls.front().text, "Lese Bohrfile...");
  EXPECT_EQ(op.calls.front().button1, "Einen Moment bitte");
  EXPECT_EQ(op.calls.back().what, ScriptedOperator::CallKind::CloseNotice);
}

TEST_F(DrillReaderTest, CoordinatesAreModal) {
  ASSERT_TRUE(Load("%\nY500\nX1000Y2000\nX3000\nx100 y200\n\tX-5 \n"));
  ASSERT_EQ(job.count, 5);
  const Vector expected[] = {
      {0, 500, 0}, {1000, 2000, 0}, {3000, 2000, 0}, {100, 200, 0}, {-5, 200, 0}};
  for (std::uint16_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(Hole(i).x, expected[i - 1].x) << i;
    EXPECT_EQ(Hole(i).y, expected[i - 1].y) << i;
    EXPECT_EQ(Hole(i).tool, 0) << "no tool selected yet";
  }
  EXPECT_EQ(Hole(6).x, 0);
  EXPECT_EQ(runtime.firstVector, 1);
  EXPECT_EQ(runtime.lastVector, 5);
}

TEST_F(DrillReaderTest, FieldsThatDoNotConvertAreSyntaxErrors) {
  struct Case {
    const char* line;
    const char* shown;
  };
  const Case cases[] = {{"X1.5Y2", "X1.5Y2*"}, {"Y2X1", "Y2X1*"},
                        {"X", "X*"},           {"XY5", "XY5*"},
                        {"T1X5", "T1X5*"},     {"X+Y1", "X+Y1*"},
                        {"G81X5", "*81X5*"},   {"X99999999999", "X99999999999*"}};
  for (const Case& c : cases) {
    op = ScriptedOperator{};
    GoOn();
    ASSERT_TRUE(Load(std::string("%\nT1\nX10Y10\n") + c.line + "\nX20\nT2\nX30\n")) << c.line;
    EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{Box(4, c.shown, "Syntax-Fehler")}) << c.line;
    ASSERT_EQ(job.count, 3) << c.line;
    EXPECT_EQ(Hole(1).tool, 1);
    EXPECT_EQ(Hole(2).tool, 0) << c.line << ": slot 0 after a rejected line";
    EXPECT_EQ(Hole(3).tool, 2);
  }
}

TEST_F(DrillReaderTest, RejectedLinesLeaveYZeroAndXAsConverted) {
  GoOn(3);
  ASSERT_TRUE(Load("%\nX100Y200\nX1.5Y300\nX9\nX5Y2.5\nX7\nXAY8\nY9\n"));
  ASSERT_EQ(job.count, 4);
  // A failed X keeps the modal X; a good Y on the same line is taken.
  EXPECT_EQ(Hole(2).x, 9);
  EXPECT_EQ(Hole(2).y, 300);
  // A failed Y makes the modal Y 0.
  EXPECT_EQ(Hole(3).x, 7);
  EXPECT_EQ(Hole(3).y, 0);
  // "XAY8" normalises to "X*Y8*": the empty X fails and keeps 7.
  EXPECT_EQ(Hole(4).x, 7);
  EXPECT_EQ(Hole(4).y, 9);
  EXPECT_EQ(op.Boxes().size(), 3u);
}

TEST_F(DrillReaderTest, EveryToolSelectionTakesANewSlot) {
  ASSERT_TRUE(Load("%\nX1\nT1\nX2\nT2\nX3\nT1\nX4\nT01C0.8\nX5\nT123\nX6\n"));
  EXPECT_EQ(job.tools[1].name, "01");
  EXPECT_EQ(job.tools[2].name, "02");
  EXPECT_EQ(job.tools[3].name, "01");
  EXPECT_EQ(job.tools[4].name, "01");
  EXPECT_EQ(job.tools[5].name, "23");
  EXPECT_EQ(job.tools[6].name, "--");
  const std::uint8_t slots[] = {0, 1, 2, 3, 4, 5};
  for (std::uint16_t i = 1; i <= 6; ++i) EXPECT_EQ(Hole(i).tool, slots[i - 1]) << i;
  for (unsigned k = 1; k <= 5; ++k) {
    EXPECT_EQ(job.tools[k].firstIndex, k + 1) << k;
    EXPECT_EQ(job.tools[k].slotNumber, k) << k;
  }
}

TEST_F(DrillReaderTest, ToolAndPositionOnOneLineGiveTheSlotsFirstHole) {
  ASSERT_TRUE(Load("%\nX1Y1\nX2Y2T3\n"));
  EXPECT_EQ(Hole(2).tool, 1);
  EXPECT_EQ(job.tools[1].firstIndex, 2);
}

TEST_F(DrillReaderTest, SlotsWithoutHolesAtTheEndAreFreed) {
  ASSERT_TRUE(Load("%\nT1\nT2\nX1\nT3\nM30\n"));
  // T1 is followed directly by T2: it keeps its entry, with T2's first index.
  EXPECT_EQ(job.tools[1].name, "01");
  EXPECT_EQ(job.tools[1].firstIndex, 1);
  EXPECT_EQ(job.tools[2].firstIndex, 1);
  // T3 has no hole after it: freed, but it keeps its slot number.
  EXPECT_EQ(job.tools[3].name, "--");
  EXPECT_EQ(job.tools[3].firstIndex, 0);
  EXPECT_EQ(job.tools[3].slotNumber, 3);
}

TEST_F(DrillReaderTest, LinksToTheLowestMatchingRow) {
  rows[5].name = "03";
  rows[5].values.extraStroke = 0.5;
  rows[5].values.feed = 500;
  rows[3].name = "3";
  rows[3].values.extraStroke = 0.3;
  rows[3].values.feed = 300;
  rows[3].values.spindle = 45000;
  rows[3].path = 12.5;
  ASSERT_TRUE(Load("%\nT03\nX1\nT4\nX2\n"));
  EXPECT_EQ(job.tools[1].tableRow, 3);
  EXPECT_EQ(job.tools[1].values.feed, 300);
  EXPECT_DOUBLE_EQ(job.tools[1].values.extraStroke, 0.3);
  EXPECT_EQ(job.tools[1].values.spindle, 45000);
  EXPECT_DOUBLE_EQ(job.tools[1].path, 12.5);
  EXPECT_EQ(job.tools[2].tableRow, 0);
  EXPECT_EQ(job.tools[2].values.feed, 0);
}

TEST_F(DrillReaderTest, AFifteenthToolSelectionIsRefusedButItsHoleIsStored) {
  std::string text = "%\n";
  for (int t = 1; t <= 14; ++t) text += "T" + std::to_string(t) + "\nX" + std::to_string(t) + "\n";
  text += "X99T15\nX100\n";
  GoOn();
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{Box(30, "X99T15*", "Zu viele Tools")});
  ASSERT_EQ(job.count, 16);
  EXPECT_EQ(Hole(14).tool, 14);
  EXPECT_EQ(Hole(15).x, 99);
  EXPECT_EQ(Hole(15).tool, 0);
  EXPECT_EQ(Hole(16).tool, 0);
}

TEST_F(DrillReaderTest, AFullStoreStopsTheReading) {
  std::string holes = "%\nT1\n";
  for (int i = 1; i <= 4000; ++i) holes += "X" + std::to_string(i) + "\n";

  // Filled exactly by the last hole: no box.
  ASSERT_TRUE(Load(holes));
  EXPECT_TRUE(op.Boxes().empty());
  EXPECT_EQ(job.count, 4000);

  // Another line after it, even one without a hole: the box, and go on.
  op = ScriptedOperator{};
  GoOn();
  ASSERT_TRUE(Load(holes + "M30\n"));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{Box(4002, "X4000*", "Zu viele Bohrungen")});
  EXPECT_EQ(job.count, 4000);
  EXPECT_EQ(runtime.lastVector, 4000);

  // Giving up there leaves no job.
  op = ScriptedOperator{};
  op.AnswerBox(false);
  runtime.firstVector = 3;
  runtime.lastVector = 9;
  EXPECT_FALSE(Load(holes + "X1\nX2\n"));
  EXPECT_EQ(job.count, 0);
  EXPECT_EQ(job.tools[1].name, "--");
  EXPECT_EQ(runtime.firstVector, 3);
  EXPECT_EQ(runtime.lastVector, 9);
}

TEST_F(DrillReaderTest, GivingUpStopsAfterTheLineAndLeavesTheJobEmpty) {
  runtime.firstVector = 2;
  runtime.lastVector = 5;
  job.doneCount = 4;
  op.AnswerBox(false);
  EXPECT_FALSE(Load("%\nT1\nX1\nT2\nX2\nX1.5\nX3\n"));
  EXPECT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(job.count, 0);
  EXPECT_EQ(job.doneCount, 0);
  for (unsigned k = 1; k < kToolSlots; ++k) EXPECT_EQ(job.tools[k].name, "--") << k;
  EXPECT_EQ(job.tools[2].slotNumber, 2);
  // The holes read before stay in their records; the job count hides them.
  EXPECT_EQ(Hole(2).x, 2);
  EXPECT_EQ(Hole(3).x, 0);
  EXPECT_EQ(runtime.firstVector, 2);
  EXPECT_EQ(runtime.lastVector, 5);
}

TEST_F(DrillReaderTest, ExtentsStartFarOutside) {
  ASSERT_TRUE(Load("%\nX-10Y-20\nX-30Y-5\n"));
  EXPECT_EQ(job.extents.minX, -30.0);
  EXPECT_EQ(job.extents.minY, -20.0);
  EXPECT_EQ(job.extents.maxX, 0.0);
  EXPECT_EQ(job.extents.maxY, 0.0);

  ASSERT_TRUE(Load("%\nX3000000Y2500000\n"));
  EXPECT_EQ(job.extents.minX, 2000000.0);
  EXPECT_EQ(job.extents.minY, 2000000.0);
  EXPECT_EQ(job.extents.maxX, 3000000.0);
}

TEST_F(DrillReaderTest, LongLinesAreCutAndControlCharactersIgnored) {
  const std::string longLine = "X1Y2" + std::string(300, '0');  // the zeros make Y too big
  GoOn();
  ASSERT_TRUE(Load("%\r\n" + longLine + "\r\nX5\x1AX6\r\n"));
  EXPECT_EQ(op.Boxes().size(), 1u);
  ASSERT_EQ(job.count, 1) << "Ctrl-Z ends the file";
  EXPECT_EQ(Hole(1).x, 5);
}

TEST_F(DrillReaderTest, AFileThatDoesNotOpenLeavesTheJob) {
  ASSERT_TRUE(Load("%\nX1\nX2\n"));
  op = ScriptedOperator{};
  FileSpec spec{"*.NCD", "/nonexistent-dir/", "NOFILE", ".NCD"};
  EXPECT_FALSE(LoadDrillFile(job, spec, rows, runtime, op));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{"|Fehler beim Öffnen der Datei"_cp});
  EXPECT_EQ(job.count, 2);
  EXPECT_EQ(Hole(2).x, 2);

  op = ScriptedOperator{};
  FileSpec directory{"*.NCD", "/", "tmp", ""};
  EXPECT_FALSE(LoadDrillFile(job, directory, rows, runtime, op));
  EXPECT_EQ(job.count, 2);
}

TEST_F(DrillReaderTest, ReadsAFileByItsPath) {
  const std::string dir = ::testing::TempDir();
  const std::string path = dir + "Drill Job.ncd";
  {
    std::ofstream out(path, std::ios::binary);
    out << "%\r\nT1\r\nX10Y20\r\n";
  }
  FileSpec spec{"*.NCD", dir, "Drill Job", ".ncd"};
  EXPECT_TRUE(LoadDrillFile(job, spec, rows, runtime, op));
  EXPECT_EQ(job.count, 1);
  std::remove(path.c_str());
}

// The public drill files beside the project.
class DrillFixtureFiles : public DrillReaderTest {
 protected:
  bool LoadFixture(const char* name) {
    FileSpec spec{"*.NCD", std::string(KANT_FIXTURES) + "/", name, ".drl"};
    std::ifstream probe(spec.Path());
    if (!probe) return false;
    loaded = LoadDrillFile(job, spec, rows, runtime, op);
    return true;
  }
  bool loaded = false;
};

TEST_F(DrillFixtureFiles, ClockblockLoadsCompletely) {
  if (!LoadFixture("clockblock")) GTEST_SKIP() << "fixtures not present";
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(op.Boxes().empty());
  EXPECT_EQ(job.count, 206);
  EXPECT_EQ(job.extents.minX, 1050.0);
  EXPECT_EQ(job.extents.minY, 6750.0);
  EXPECT_EQ(job.extents.maxX, 40250.0);
  EXPECT_EQ(job.extents.maxY, 35250.0);
  // T1..T5 with 177, 15, 6, 4 and 4 holes; the closing T0 has none.
  const std::uint16_t first[] = {1, 178, 193, 199, 203};
  for (unsigned k = 1; k <= 5; ++k) {
    EXPECT_EQ(job.tools[k].name, "0" + std::to_string(k));
    EXPECT_EQ(job.tools[k].firstIndex, first[k - 1]);
  }
  EXPECT_EQ(job.tools[6].name, "--");
  EXPECT_EQ(Hole(1).x, 1600);
  EXPECT_EQ(Hole(1).y, 21800);
  EXPECT_EQ(Hole(206).tool, 5);
}

TEST_F(DrillFixtureFiles, DecimalCoordinatesAreReportedLineByLine) {
  struct Case {
    const char* name;
    std::vector<int> lines;
  };
  std::vector<int> mchck;
  for (int l = 10; l <= 82; ++l) {
    if (l != 42) mchck.push_back(l);
  }
  mchck.push_back(84);
  const Case cases[] = {{"dht22-adapter", {12, 13, 14}}, {"mchck", mchck}};
  for (const Case& c : cases) {
    op = ScriptedOperator{};
    GoOn(static_cast<int>(c.lines.size()));
    if (!LoadFixture(c.name)) GTEST_SKIP() << "fixtures not present";
    EXPECT_TRUE(loaded) << c.name;
    const auto boxes = op.BoxTexts();
    ASSERT_EQ(boxes.size(), c.lines.size()) << c.name;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const std::string head =
          "Fehler in Bohr-|Datei, Zeile " + std::to_string(c.lines[i]) + ":|*X";
      EXPECT_EQ(boxes[i].substr(0, head.size()), head) << c.name;
      EXPECT_NE(boxes[i].find("|Syntax-Fehler"), std::string::npos) << c.name;
    }
    EXPECT_EQ(job.count, 0) << c.name << ": nothing wrong is loaded";
    for (unsigned k = 1; k < kToolSlots; ++k) EXPECT_EQ(job.tools[k].name, "--") << c.name;
  }
}

TEST_F(DrillFixtureFiles, GivingUpAtTheFirstDecimalLine) {
  op.AnswerBox(false);
  if (!LoadFixture("mchck")) GTEST_SKIP() << "fixtures not present";
  EXPECT_FALSE(loaded);
  EXPECT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(job.count, 0);
}

}  // namespace
}  // namespace kant
