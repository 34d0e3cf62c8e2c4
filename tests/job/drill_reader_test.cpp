#include "job/drill_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_operator.h"

namespace kant {
namespace {

using testing::FixturePath;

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

  Vector Hole(RecordNumber i) const { return job.store.Record(i); }

  void ExpectHole(RecordNumber i, std::int32_t x, std::int32_t y, std::uint8_t tool) const {
    const Vector& v = job.store.Record(i);
    EXPECT_EQ(v.x, x) << "hole " << i;
    EXPECT_EQ(v.y, y) << "hole " << i;
    EXPECT_EQ(v.tool, tool) << "hole " << i;
  }

  // The coordinate setting koordinaten 0..3 as the settings derive it.
  void UseCoordinateUnit(std::uint16_t unit) {
    runtime.coordinateUnit = unit;
    runtime.milPerFileUnit = kCoordinateUnits[unit].milPerFileUnit;
    runtime.mmPerFileUnit = kCoordinateUnits[unit].mmPerFileUnit;
  }

  Job job;
  ToolTable rows;
  RuntimeValues runtime;
  ScriptedOperator op;
};

std::string Box(int line, const std::string& shown, const std::string& message) {
  return "Fehler in Bohr-|Datei, Zeile " + std::to_string(line) + ":|*" + shown + "|" + message;
}

// The hints after loading: integers of a metric file that states no digits,
// integers whose zeros nothing stated and their lengths could not tell, and
// a file without its end mark.
const std::string kMetricDefault =
    "Keine Formatangabe:|mm mit 3 Vor- und|3 Nachkommastellen|gelesen (000.000)";
const std::string kGuessed = "Keine Formatangabe:|Format geraten:|ohne führende|Nullen gelesen"_cp;
const std::string kTrailingLeft =
    "Keine Formatangabe:|führende Nullen,|Nullen am Ende|weggelassen:|so gelesen"_cp;
const std::string kNoEndMark =
    "Bohrdatei endet|ohne Endmarke M30,|vielleicht|abgeschnitten:|bitte prüfen"_cp;

// The hint after loading about n holes that no tool selection covers.
std::string WithoutTool(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " Bohrung ohne Werkzeug, wird nicht gebohrt"
                                     : " Bohrungen ohne Werkzeug, werden nicht gebohrt");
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
  EXPECT_TRUE(Load("M48\r\nX9Y9\r\n%abc\r\nX1Y2\r\nM30\r\n"));
  EXPECT_EQ(job.count, 1);
  EXPECT_EQ(Hole(1).x, 1);
  EXPECT_EQ(op.BoxTexts(), (std::vector<std::string>{kGuessed, WithoutTool(1)}));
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
  Load("%\nT1\nX10\nM30\n");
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
  const Case cases[] = {{"X1.2.3Y2", "X1.2.3Y2*"},
                        {"Y2X1", "Y2X1*"},
                        {"X", "X*"},
                        {"XY5", "XY5*"},
                        {"T1X5", "T1X5*"},
                        {"X+Y1", "X+Y1*"},
                        {"G91X5", "*91X5*"},
                        {"X99999999999", "X99999999999*"}};
  for (const Case& c : cases) {
    op = ScriptedOperator{};
    GoOn();
    ASSERT_TRUE(Load(std::string("%\nT1\nX10Y10\n") + c.line + "\nX20\nT2\nX30\nM30\n")) << c.line;
    EXPECT_EQ(op.BoxTexts(),
              (std::vector<std::string>{Box(4, c.shown, "Syntax-Fehler"), WithoutTool(1)}))
        << c.line;
    ASSERT_EQ(job.count, 3) << c.line;
    EXPECT_EQ(Hole(1).tool, 1);
    EXPECT_EQ(Hole(2).tool, 0) << c.line << ": slot 0 after a rejected line";
    EXPECT_EQ(Hole(3).tool, 2);
  }
}

TEST_F(DrillReaderTest, RejectedLinesLeaveYZeroAndXAsConverted) {
  GoOn(3);
  ASSERT_TRUE(Load("%\nX100Y200\nX1..5Y300\nX9\nX5Y2..5\nX7\nXAY8\nY9\nM30\n"));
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
  ASSERT_EQ(op.Boxes().size(), 4u);
  EXPECT_EQ(op.BoxTexts().back(), WithoutTool(4));
}

TEST_F(DrillReaderTest, AToolSelectedAgainContinuesItsFirstSlot) {
  ASSERT_TRUE(Load("%\nX1\nT1\nX2\nT2\nX3\nT1\nX4\nT01C0.8\nX5\nT123\nX6\n"));
  EXPECT_EQ(job.tools[1].name, "01");
  EXPECT_EQ(job.tools[2].name, "02");
  EXPECT_EQ(job.tools[3].name, "23");
  EXPECT_EQ(job.tools[4].name, "--");
  // Each tool's holes are gathered into its slot's range, in file order.
  const std::int32_t xs[] = {1, 2, 4, 5, 3, 6};
  const std::uint8_t slots[] = {0, 1, 1, 1, 2, 3};
  for (std::uint16_t i = 1; i <= 6; ++i) {
    EXPECT_EQ(Hole(i).x, xs[i - 1]) << i;
    EXPECT_EQ(Hole(i).tool, slots[i - 1]) << i;
  }
  const std::uint16_t first[] = {2, 5, 6};
  for (unsigned k = 1; k <= 3; ++k) {
    EXPECT_EQ(job.tools[k].firstIndex, first[k - 1]) << k;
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

TEST_F(DrillReaderTest, PastFourteenToolsTheNearestSizesShareASlotIfTheOperatorAgrees) {
  // Fifteen sizes: 1.00 and 1.02 are the nearest two.
  const char* sizes[] = {"0.60", "0.70", "0.80", "0.90", "1.00", "1.10", "1.20", "1.30",
                         "1.40", "1.50", "1.60", "1.70", "1.80", "1.90", "1.02"};
  std::string text = "M48\n";
  for (int t = 1; t <= 15; ++t) text += "T" + std::to_string(t) + "C" + sizes[t - 1] + "\n";
  text += "%\n";
  for (int t = 1; t <= 15; ++t) text += "T" + std::to_string(t) + "\nX" + std::to_string(t) + "\n";
  text += "T5\nX55\nM30\n";
  const std::string box = "Mehr als 14 Tools,|je ein Werkzeug:|1.00+1.02|So laden?";
  GoOn();
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{box}) << "no hole without a tool";
  ASSERT_EQ(job.count, 16);
  // T15's hole joins T5's, in file order.
  const std::int32_t xs[] = {1, 2, 3, 4, 5, 15, 55, 6};
  for (std::uint16_t i = 1; i <= 8; ++i) {
    EXPECT_EQ(Hole(i).x, xs[i - 1]) << i;
    EXPECT_EQ(Hole(i).tool, i <= 5 ? i : i <= 7 ? 5 : 6) << i;
  }
  EXPECT_EQ(Hole(16).tool, 14);
  EXPECT_EQ(job.tools[5].name, "05");
  EXPECT_EQ(job.tools[5].firstIndex, 5);
  EXPECT_EQ(job.tools[6].firstIndex, 8);
  EXPECT_EQ(job.tools[14].name, "14");

  op = ScriptedOperator{};
  op.AnswerBox(false);
  EXPECT_FALSE(Load(text));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{box});
  EXPECT_EQ(job.count, 0) << "not loaded at all";
}

// Holes get slot 0 before the first tool and after T0 (a tool the header
// does not define); one hint after loading counts them all, after the
// reader's own boxes, as a plain hint. Tools without a size count as the
// nearest sizes when tools share slots.
TEST_F(DrillReaderTest, HolesWithoutAToolAreCountedAfterLoading) {
  std::string text = "M48\nT1C0.8\n%\nX5Y5\nT1\nX10Y10\nT0\nX20Y20\nX30Y30\n";
  for (int t = 2; t <= 14; ++t) text += "T" + std::to_string(t) + "\nX" + std::to_string(t) + "\n";
  text += "T15\nX99Y99\nM30\n";
  GoOn();
  ASSERT_TRUE(Load(text));
  ASSERT_EQ(job.count, 18);
  int withoutTool = 0;
  for (std::uint16_t i = 1; i <= job.count; ++i) withoutTool += Hole(i).tool == 0;
  EXPECT_EQ(withoutTool, 3);
  const std::string merged = "Mehr als 14 Tools,|je ein Werkzeug:|T2+T3|So laden?";
  EXPECT_EQ(op.BoxTexts(), (std::vector<std::string>{merged, WithoutTool(3)}));
  ASSERT_EQ(op.calls.back().what, ScriptedOperator::CallKind::Box);
  EXPECT_EQ(op.calls.back().kind, BoxKind::Hint);
  EXPECT_EQ(op.calls.back().button1, "~O~k");
  EXPECT_EQ(op.calls.back().button2, "");

  // A reading given up says nothing about them.
  op = ScriptedOperator{};
  op.AnswerBox(false);
  EXPECT_FALSE(Load(text));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{merged});
}

TEST_F(DrillReaderTest, TheLargestStoreTakesAJobOfNinetyNineThousandHoles) {
  // Two tools taking turns hole by hole: every hole opens a group of its own,
  // so the group numbers pass 16 bits as well as the record numbers.
  Job large;
  ASSERT_TRUE(large.store.SizeVectorStore());
  large.store.AllocateVectorStore();
  ASSERT_EQ(large.store.capacity(), kMaxCapacity);
  std::string text = "M48\nINCH,TZ\nT1C0.030\nT2C0.040\n%\n";
  for (int i = 1; i <= kMaxCapacity; ++i) {
    text += "T" + std::to_string(1 + i % 2) + "\nX" + std::to_string(i) + "Y" +
            std::to_string(i % 1000) + "\n";
  }
  text += "M30\n";
  ASSERT_TRUE(LoadDrillText(large, text, rows, runtime, op));
  EXPECT_TRUE(op.Boxes().empty());
  ASSERT_EQ(large.count, kMaxCapacity);
  // Tool 2 (odd holes) was selected first and comes first.
  EXPECT_EQ(large.tools[1].firstIndex, 1);
  EXPECT_EQ(large.tools[2].firstIndex, 50001);
  const Vector& last = large.store.AtPosition(kMaxCapacity);
  EXPECT_EQ(last.tool & vector_bits::kSlotMask, 2);
  EXPECT_EQ(last.x, 99998);
  const Vector& beyond16 = large.store.AtPosition(50001 + 32767);  // hole 65536
  EXPECT_EQ(beyond16.x, 65536);
  EXPECT_EQ(beyond16.y, 536);
}

TEST_F(DrillReaderTest, AFullStoreStopsTheReading) {
  std::string holes = "%\nT1\n";
  for (int i = 1; i <= 4000; ++i) holes += "X" + std::to_string(i) + "\n";

  // Filled exactly by the last hole, lines without a hole after it: no box.
  for (const char* end : {"M30\n", "T2\nG05\nM30\n"}) {
    op = ScriptedOperator{};
    ASSERT_TRUE(Load(holes + end)) << end;
    EXPECT_TRUE(op.Boxes().empty()) << end;
    EXPECT_EQ(job.count, 4000) << end;
    EXPECT_EQ(runtime.lastVector, 4000) << end;
  }

  // A hole more: the box on its line, and go on.
  op = ScriptedOperator{};
  GoOn();
  ASSERT_TRUE(Load(holes + "X4001\nM30\n"));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{Box(4003, "X4001*", "Zu viele Bohrungen")});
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
  EXPECT_FALSE(Load("%\nT1\nX1\nT2\nX2\nX1..5\nX3\n"));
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

TEST_F(DrillReaderTest, ExtentsAreTheTrueExtremes) {
  ASSERT_TRUE(Load("%\nX-10Y-20\nX-30Y-5\n"));
  EXPECT_EQ(job.extents.minX, -30.0);
  EXPECT_EQ(job.extents.minY, -20.0);
  EXPECT_EQ(job.extents.maxX, -10.0);
  EXPECT_EQ(job.extents.maxY, -5.0);

  ASSERT_TRUE(Load("%\nX3000000Y2500000\n"));
  EXPECT_EQ(job.extents.minX, 3000000.0);
  EXPECT_EQ(job.extents.minY, 2500000.0);
  EXPECT_EQ(job.extents.maxX, 3000000.0);
  EXPECT_EQ(job.extents.maxY, 2500000.0);

  // Without a hole, or after a load that failed, the extents are zero: their
  // start values would show an inverted clip on the main screen.
  struct Empty {
    const char* text;
    bool loads;
  };
  for (const Empty& e : {Empty{"%\nT1\nM30\n", true}, Empty{"M48\nT1C0.8\n", false},
                         Empty{"%\nX-5Y-5\nX1..5\n", false}}) {
    ASSERT_TRUE(Load("%\nX300Y400\nM30\n"));
    op = ScriptedOperator{};
    EXPECT_EQ(Load(e.text), e.loads) << e.text;
    EXPECT_EQ(job.extents.minX, 0.0) << e.text;
    EXPECT_EQ(job.extents.minY, 0.0) << e.text;
    EXPECT_EQ(job.extents.maxX, 0.0) << e.text;
    EXPECT_EQ(job.extents.maxY, 0.0) << e.text;
  }
}

TEST_F(DrillReaderTest, LongLinesAreCutAndControlCharactersIgnored) {
  const std::string longLine = "X1Y2" + std::string(300, '0');  // the zeros make Y too big
  GoOn();
  ASSERT_TRUE(Load("%\r\n" + longLine + "\r\nX50\x1AX6\r\n"));
  EXPECT_EQ(op.BoxTexts(), (std::vector<std::string>{Box(2, "X1Y200000000000", "Syntax-Fehler"),
                                                     kNoEndMark, WithoutTool(1)}))
      << "the line's box, the end cut off by Ctrl-Z and the hole without a tool";
  ASSERT_EQ(job.count, 1) << "Ctrl-Z ends the file";
  EXPECT_EQ(Hole(1).x, 50);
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

// One small file per case: what it loads, under which coordinate setting,
// with which boxes (answered as listed).
struct FileCase {
  const char* what;
  std::string text;
  std::uint16_t unit;  // koordinaten 0..3
  std::vector<Vector> holes;
  std::vector<std::string> boxes;
  std::vector<bool> answers = {};
  bool loads = true;
};

void CheckCase(const FileCase& c) {
  Job job;
  ASSERT_TRUE(job.store.SizeVectorStore(64013));
  job.store.AllocateVectorStore();
  ToolTable rows;
  RuntimeValues runtime;
  runtime.coordinateUnit = c.unit;
  runtime.milPerFileUnit = kCoordinateUnits[c.unit].milPerFileUnit;
  runtime.mmPerFileUnit = kCoordinateUnits[c.unit].mmPerFileUnit;
  ScriptedOperator op;
  for (bool a : c.answers) op.AnswerBox(a);
  EXPECT_EQ(LoadDrillText(job, c.text, rows, runtime, op), c.loads) << c.what;
  // After the reader's own boxes, a job with holes of slot 0 ends with the
  // hint that counts them.
  std::vector<std::string> boxes = c.boxes;
  const auto withoutTool =
      std::count_if(c.holes.begin(), c.holes.end(), [](const Vector& v) { return v.tool == 0; });
  if (c.loads && withoutTool > 0) boxes.push_back(WithoutTool(withoutTool));
  EXPECT_EQ(op.BoxTexts(), boxes) << c.what;
  if (!c.loads) {
    EXPECT_EQ(job.count, 0) << c.what;
    return;
  }
  ASSERT_EQ(job.count, c.holes.size()) << c.what;
  for (std::uint16_t i = 1; i <= job.count; ++i) {
    const Vector& v = job.store.Record(i);
    const Vector& e = c.holes[i - 1u];
    EXPECT_TRUE(v.x == e.x && v.y == e.y && v.tool == e.tool)
        << c.what << ", hole " << i << ": " << v.x << " " << v.y << " " << int{v.tool};
  }
}

TEST(DrillReaderNumbers, DecimalsInTheFilesUnitIntoTheCoordinateUnit) {
  const FileCase cases[] = {
      {"inch when no unit is declared", "%\nT1\nX1.5Y-0.25\nM30\n", 0, {{15000, -2500, 1}}, {}},
      {"inch into 1 mil", "%\nX1.5Y-.25\nM30\n", 1, {{1500, -250, 0}}, {}},
      {"inch into 0.010 mm", "%\nX0.5Y55.\nM30\n", 3, {{1270, 139700, 0}}, {}},
      {"METRIC into 1/10 mil", "METRIC\n%\nX1.27Y2.54\nM30\n", 0, {{500, 1000, 0}}, {}},
      {"M71 after the mark, 0.025 mm", "%\nM71\nX0.025Y-0.05\nM30\n", 2, {{1, -2, 0}}, {}},
      {"halves away from zero", "METRIC,TZ\n%\nX0.0125Y-0.0375\nM30\n", 2, {{1, -2, 0}}, {}},
      {"decimal and integer on one line", "%\nX0.001Y7\nM30\n", 0, {{10, 7, 0}}, {kGuessed}},
  };
  for (const FileCase& c : cases) CheckCase(c);
}

TEST(DrillReaderNumbers, LeadingZerosArePaddedToTheFormat) {
  const FileCase cases[] = {
      {"INCH,LZ: 2:4",
       "INCH,LZ\n%\nX015Y0125\nX-015\nM30\n",
       0,
       {{15000, 12500, 0}, {-15000, 12500, 0}},
       {}},
      {"METRIC,LZ: 000.000",
       "METRIC,LZ\n%\nX0015Y-12\nM30\n",
       2,
       {{60, -4800, 0}},
       {kMetricDefault}},
      {"format after the unit", "METRIC,LZ,000.00\n%\nX0015\nM30\n", 2, {{60, 0, 0}}, {}},
      {"FILE_FORMAT comment", ";FILE_FORMAT=2:5\nINCH,LZ\n%\nX01\nM30\n", 0, {{10000, 0, 0}}, {}},
      {"FORMAT comment",
       ";FORMAT={3:4/ absolute / inch / suppress trailing zeros}\nINCH,LZ\n%\nX1\nM30\n",
       0,
       {{1000000, 0, 0}},
       {}},
      {"two formats: the unit's own",
       "FILE_FORMAT=2:5\nINCH,LZ,00.000\n%\nX1\nM30\n",
       0,
       {{100000, 0, 0}},
       {}},
      {"TZ keeps integers as written", "INCH,TZ\n%\nX015\nM30\n", 0, {{15, 0, 0}}, {}},
      {"more digits than the format",
       "INCH,LZ\n%\nX0123456\nX1\nM30\n",
       0,
       {{100000, 0, 0}},
       {"Fehler in Bohr-|Datei, Zeile 3:|*X0123456*|Syntax-Fehler"},
       {true}},
  };
  for (const FileCase& c : cases) CheckCase(c);
}

TEST(DrillReaderNumbers, IntegersInAnotherUnitAreAskedForOnce) {
  const std::string inchBox = "Datei in Zoll,|Koordinaten in mm:|trotzdem laden?";
  const FileCase cases[] = {
      {"metric file: 000.000, no question",
       "METRIC\n%\nX100Y200\nX300\nM30\n",
       0,
       {{39, 79, 0}, {118, 79, 0}},
       {kMetricDefault}},
      {"inch file, mm setting", "INCH\n%\nX1\nM30\n", 3, {{1, 0, 0}}, {inchBox, kGuessed}, {true}},
      {"M72 after the mark", "%\nM72\nX1\nM30\n", 2, {{1, 0, 0}}, {inchBox, kGuessed}, {true}},
      {"decimals are converted, no box", "METRIC\n%\nX1.27\nM30\n", 0, {{500, 0, 0}}, {}},
      {"metric into mm", "METRIC\n%\nX1000\nM30\n", 3, {{100, 0, 0}}, {kMetricDefault}},
      {"no unit declared", "%\nX1\nM30\n", 2, {{1, 0, 0}}, {kGuessed}},
  };
  for (const FileCase& c : cases) CheckCase(c);
}

// Integers without a point in the unit and digits that the header states are
// converted into the coordinate setting as decimals are, without a box.
TEST(DrillReaderNumbers, IntegersOfStatedDigitsAreConvertedFromTheirUnit) {
  // 19.018 mm and 2.5 mm are 760.72 and 100 units of 0.025 mm.
  const FileCase cases[] = {
      {"METRIC,TZ,000.000", "METRIC,TZ,000.000\n%\nT1\nX19018Y2500\nM30\n", 2, {{761, 100, 1}}, {}},
      {"METRIC,LZ,000.000",
       "METRIC,LZ,000.000\n%\nT1\nX019018Y0025\nM30\n",
       2,
       {{761, 100, 1}},
       {}},
      {"FILE_FORMAT=3:3",
       ";FILE_FORMAT=3:3\nMETRIC,TZ\n%\nT1\nX19018Y2500\nM30\n",
       2,
       {{761, 100, 1}},
       {}},
      {"FILE_FORMAT=4:4, LZ",
       ";FILE_FORMAT=4:4\nMETRIC,LZ\n%\nT1\nX0019018Y00025\nM30\n",
       2,
       {{761, 100, 1}},
       {}},
      {"metric into 1/10 mil, no box",
       "M48\nMETRIC,TZ,000.000\n%\nT1\nX25400Y-2540\nM30\n",
       0,
       {{10000, -1000, 1}},
       {}},
      {"inch into 0.010 mm, no box",
       ";FILE_FORMAT=2:4\nINCH,TZ\n%\nT1\nX10000Y5\nM30\n",
       3,
       {{2540, 1, 1}},
       {}},
      {"a repeat's spacing too",
       "METRIC,TZ,000.000\n%\nT1\nX1000Y1000\nR2X500\nM30\n",
       2,
       {{40, 40, 1}, {60, 40, 1}, {80, 40, 1}},
       {}},
      {"the zero offset too",
       "METRIC,TZ,000.000\n%\nT1\nG93X10000Y0\nX1000Y1000\nM30\n",
       2,
       {{440, 40, 1}},
       {}},
  };
  for (const FileCase& c : cases) CheckCase(c);
}

// A metric file that states no digits (OrCAD, Siemens and others write
// METRIC or METRIC,TZ and integers) has the Excellon default for
// millimetres, 000.000, and says so after loading; a format comment states
// the digits; a file without a unit keeps the programs' own unit.
TEST(DrillReaderNumbers, MetricIntegersWithoutDigitsAreThreeAndThree) {
  // 609.6 mm and 226.06 mm are 24384 and 9042.4 units of 0.025 mm.
  const FileCase cases[] = {
      {"METRIC", "METRIC\n%\nT1\nX609600Y226060\nM30\n", 2, {{24384, 9042, 1}}, {kMetricDefault}},
      {"METRIC,TZ in M48",
       "M48\nMETRIC,TZ\nT1C0.8\n%\nT1\nX19018Y2500\nM30\n",
       2,
       {{761, 100, 1}},
       {kMetricDefault}},
      {"into 1/10 mil",
       "METRIC,TZ\n%\nT1\nX25400Y-2540\nM30\n",
       0,
       {{10000, -1000, 1}},
       {kMetricDefault}},
      {"M71 after the mark", "%\nM71\nT1\nX1000\nM30\n", 2, {{40, 0, 1}}, {kMetricDefault}},
      {"zero is zero in every format", "METRIC\n%\nT1\nX0Y0\nM30\n", 2, {{0, 0, 1}}, {}},
      {"Format comment 3.3",
       "; Format  : 3.3 / Absolute / MM / Leading\nM48\nMETRIC,TZ\nFMAT,2\nT01C1.5000\n%\nM71\n"
       "G90\nT01\nX272000Y12000\nM30\n",
       2,
       {{10880, 480, 1}},
       {}},
      {"Format comment 3.4",
       "; Format : 3.4 / Absolute / MM / Leading\nMETRIC\n%\nT1\nX609600Y226060\nM30\n",
       2,
       {{2438, 904, 1}},
       {}},
      {"the programs' own unit, no header",
       "%\nT1\nX12700Y10560\nM30\n",
       0,
       {{12700, 10560, 1}},
       {}},
  };
  for (const FileCase& c : cases) CheckCase(c);
}

// Without LZ or TZ the lengths of the file's integers tell which zeros were
// left out; the reader says how it read them unless they told plainly that
// only leading zeros were left out.
TEST(DrillReaderNumbers, TheZerosAreToldFromTheNumbersLengths) {
  const FileCase cases[] = {
      {"trailing zeros left out",
       "%\nT1\nX0127Y01056\nX01Y0254\nM30\n",
       0,
       {{12700, 10560, 1}, {10000, 25400, 1}},
       {kTrailingLeft}},
      {"longer than six digits",
       "%\nT1\nX0127Y0105678\nM30\n",
       0,
       {{127000, 105678, 1}},
       {kTrailingLeft}},
      {"with a unit, no digits",
       "INCH\n%\nT1\nX0127Y01056\nM30\n",
       0,
       {{12700, 10560, 1}},
       {kTrailingLeft}},
      {"leading zeros left out",
       "%\nT1\nX12700Y10560\nX1Y2540\nM30\n",
       0,
       {{12700, 10560, 1}, {1, 2540, 1}},
       {}},
      {"all zeros kept", "%\nT1\nX012700Y010561\nM30\n", 0, {{12700, 10561, 1}}, {}},
      {"the lengths cannot tell", "%\nT1\nX127Y1056\nM30\n", 0, {{127, 1056, 1}}, {kGuessed}},
      {"both kinds of zeros", "%\nT1\nX0127Y10560\nM30\n", 0, {{127, 10560, 1}}, {kGuessed}},
      {"stated LZ: no notice", "INCH,LZ\n%\nT1\nX0127Y01056\nM30\n", 0, {{12700, 10560, 1}}, {}},
      {"stated TZ: no notice", "INCH,TZ\n%\nT1\nX127Y1056\nM30\n", 0, {{127, 1056, 1}}, {}},
      {"zeros in words",
       ";FORMAT={-:-/ absolute / inch / suppress trailing zeros}\n%\nT1\nX0127Y01056\nM30\n",
       0,
       {{12700, 10560, 1}},
       {}},
      {"decimals only", "%\nT1\nX1.27Y1.056\nM30\n", 0, {{12700, 10560, 1}}, {}},
      {"zero only", "%\nT1\nX0Y0\nM30\n", 0, {{0, 0, 1}}, {}},
      {"numbers after M30 do not count",
       "%\nT1\nX0127Y01056\nM30\nX01000\n",
       0,
       {{12700, 10560, 1}},
       {kTrailingLeft}},
  };
  for (const FileCase& c : cases) CheckCase(c);
}

// A file that ends without M30 (cut off in a copy or a download) loads with a
// notice; the end mark, a given-up reading, a full store and the teach-in
// file (which has no end mark) give none.
TEST(DrillReaderCommands, AMissingEndMarkIsTold) {
  const FileCase cases[] = {
      {"no end mark", "%\nT1\nX10Y20\n", 0, {{10, 20, 1}}, {kNoEndMark}},
      {"cut off in a number", "%\nT1\nX10Y20\nX3", 0, {{10, 20, 1}, {3, 20, 1}}, {kNoEndMark}},
      {"the end mark", "%\nT1\nX10Y20\nM30", 0, {{10, 20, 1}}, {}},
      {"M00", "%\nT1\nX10Y20\nM00\n", 0, {{10, 20, 1}}, {}},
      {"given up",
       "%\nT1\nX10Y20\nX1..5\n",
       0,
       {},
       {"Fehler in Bohr-|Datei, Zeile 4:|*X1..5*|Syntax-Fehler"},
       {false},
       false},
      {"teach-in file",
       "VELMARN TXR TEACH-IN FILE\n1/1 mil\n%\nT01\nX10Y20\n",
       1,
       {{10, 20, 1}},
       {}},
  };
  for (const FileCase& c : cases) CheckCase(c);
}

// Tools are told apart by their whole number; those from 100 on are named
// after loading, each after its last two digits or the next free name, so
// that no two tools of a file share a name; tools below 100 keep theirs.
TEST(DrillReaderCommands, ToolsFromOneHundredOnGetNamesOfTheirOwn) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
    std::vector<std::uint16_t> first;
  };
  const Case cases[] = {
      {"%\nT100\nX10\nT101\nX20\nT105\nX30\nM30\n", {"00", "01", "05"}, {1, 2, 3}},
      {"%\nT1\nX10\nT101\nX20\nT201\nX30\nM30\n", {"01", "02", "03"}, {1, 2, 3}},
      {"%\nT102\nX10\nT2\nX20\nM30\n", {"03", "02"}, {1, 2}},
      {"%\nT101\nX10\nT2\nX20\nM30\n", {"01", "02"}, {1, 2}},
      {"%\nT101\nX10\nT1\nX20\nT101\nX30\nM30\n", {"02", "01"}, {1, 3}},
      {"%\nT199\nX10\nT99\nX20\nM30\n", {"00", "99"}, {1, 2}},
      {"%\nT101\nX10\nT1\nM30\n", {"01", "--"}, {1, 0}},  // T1 drills nothing
      {"%\nT2147483647\nX10\nT47\nX20\nM30\n", {"48", "47"}, {1, 2}},
  };
  for (const Case& c : cases) {
    Job job;
    ASSERT_TRUE(job.store.SizeVectorStore(64013));
    job.store.AllocateVectorStore();
    ToolTable rows;
    RuntimeValues runtime;
    ScriptedOperator op;
    ASSERT_TRUE(LoadDrillText(job, c.text, rows, runtime, op)) << c.text;
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      EXPECT_EQ(job.tools[k + 1].name, c.names[k]) << c.text << " slot " << k + 1;
      EXPECT_EQ(job.tools[k + 1].firstIndex, c.first[k]) << c.text << " slot " << k + 1;
    }
  }
  // The tool table link follows the names chosen.
  Job job;
  ASSERT_TRUE(job.store.SizeVectorStore(64013));
  job.store.AllocateVectorStore();
  ToolTable rows;
  rows[2].name = "02";
  rows[2].values.feed = 200;
  rows[3].name = "03";
  rows[3].values.feed = 300;
  RuntimeValues runtime;
  ScriptedOperator op;
  ASSERT_TRUE(LoadDrillText(job, "%\nT2\nX10\nT102\nX20\nM30\n", rows, runtime, op));
  EXPECT_EQ(job.tools[1].tableRow, 2);
  EXPECT_EQ(job.tools[2].name, "03");
  EXPECT_EQ(job.tools[2].tableRow, 3);
  EXPECT_EQ(job.tools[2].values.feed, 300);
}

TEST(DrillReaderCommands, PrefixesOffsetsRepeatsAndTheEnd) {
  const FileCase cases[] = {
      {"G90, G81 and G05 in front",
       "%\nT1\nG90X1Y2\nG81X3\nG05G90X4Y5\nM30\n",
       0,
       {{1, 2, 1}, {3, 2, 1}, {4, 5, 1}},
       {kGuessed}},
      {"G93 moves the zero", "%\nX1Y2\nG93X100Y200\nX3\nM30\n", 0, {{1, 2, 0}, {103, 202, 0}}, {}},
      {"G93 in the file's unit", "METRIC\n%\nG93X1.0Y0\nX0.5Y0.5\nM30\n", 2, {{60, 20, 0}}, {}},
      {"R repeats with a spacing",
       "%\nX10Y20\nR3X5Y-1\nX0\nM30\n",
       0,
       {{10, 20, 0}, {15, 19, 0}, {20, 18, 0}, {25, 17, 0}, {0, 17, 0}},
       {}},
      {"M30 ends the reading", "%\nX1\nM30\nX2\n", 0, {{1, 0, 0}}, {kGuessed}},
      {"M00 ends the reading", "%\nX1\nM00\nX2\n", 0, {{1, 0, 0}}, {kGuessed}},
      {"T0 unloads",
       "%\nT1\nX1\nT0\nX2\nT1\nX3\nM30\n",
       0,
       {{1, 0, 1}, {3, 0, 1}, {2, 0, 0}},
       {kGuessed}},
      {"a bad repeat",
       "%\nX1\nR2XA\nM30\n",
       0,
       {{1, 0, 0}},
       {"Fehler in Bohr-|Datei, Zeile 3:|**2X**|Syntax-Fehler", kGuessed},
       {true}},
  };
  for (const FileCase& c : cases) CheckCase(c);
}

// T0 unloads the tool unless the header gives it a diameter: then it is a
// tool like the others, named 00.
TEST(DrillReaderCommands, AToolZeroDefinedInTheHeaderDrills) {
  const FileCase cases[] = {
      {"T0 in the header", "M48\nT0C0.8\n%\nT0\nX1\nM30\n", 0, {{1, 0, 1}}, {kGuessed}},
      {"T00 with feed and speed",
       "M48\nT00F200S65C0.8\nT1C1.0\n%\nT1\nX1\nT0\nX2\nM30\n",
       0,
       {{1, 0, 1}, {2, 0, 2}},
       {kGuessed}},
      {"behind a % line", "%\nM48\nT0C0.8\n%\nT0\nX1\nM30\n", 0, {{1, 0, 1}}, {kGuessed}},
      {"another tool defined",
       "M48\nT1C0.8\n%\nT1\nX1\nT0\nX2\nM30\n",
       0,
       {{1, 0, 1}, {2, 0, 0}},
       {kGuessed}},
  };
  for (const FileCase& c : cases) CheckCase(c);
  Job job;
  ASSERT_TRUE(job.store.SizeVectorStore(64013));
  job.store.AllocateVectorStore();
  ToolTable rows;
  RuntimeValues runtime;
  ScriptedOperator op;
  ASSERT_TRUE(LoadDrillText(job, "M48\nT0C0.8\n%\nT0\nX1\nT0\nM30\n", rows, runtime, op));
  EXPECT_EQ(job.tools[1].name, "00");
  EXPECT_EQ(job.tools[1].firstIndex, 1);
  EXPECT_EQ(job.tools[2].name, "--");
}

TEST(DrillReaderCommands, RoutPathsAndSlotsAreSkippedWithOneNotice) {
  const FileCase cases[] = {
      {"rout path",
       "%\nT1\nX1Y1\nG00X5Y5\nM15\nG01X9Y5\nX9Y9\nM16\nG05\nX2Y2\nM30\n",
       0,
       {{1, 1, 1}, {2, 2, 1}},
       {kGuessed, "Übersprungen, nicht gebohrt:|3 Zeilen Fräsweg"_cp}},
      {"slot",
       "%\nX1Y2G85X3Y4\nX5Y6\nM30\n",
       0,
       {{5, 6, 0}},
       {kGuessed, "Übersprungen, nicht gebohrt:|1 Zeile Langloch (G85)"_cp}},
      {"both",
       "%\nM15\nX1Y1\nG05\nX1Y2G85X3Y4\nX5Y6G85X7Y8\nM30\n",
       0,
       {},
       {"Übersprungen, nicht gebohrt:|1 Zeile Fräsweg|2 Zeilen Langloch (G85)"_cp}},
  };
  for (const FileCase& c : cases) CheckCase(c);
}

TEST_F(DrillReaderTest, TheSkipNoticeIsAHintAfterTheWaitNotice) {
  ASSERT_TRUE(Load("%\nG00X1Y1\nM30\n"));
  ASSERT_EQ(op.calls.size(), 3u);
  EXPECT_EQ(op.calls[1].what, ScriptedOperator::CallKind::CloseNotice);
  EXPECT_EQ(op.calls[2].kind, BoxKind::Hint);
  EXPECT_EQ(op.calls[2].button1, "~O~k");
  EXPECT_EQ(op.calls[2].button2, "");
}

TEST_F(DrillReaderTest, ToolsGoingBackAndForthKeepOneSlotEach) {
  std::string text = "%\n";
  for (int round = 0; round < 3; ++round) {
    for (int t = 1; t <= 14; ++t)
      text += "T" + std::to_string(t) + "\nX" + std::to_string(t) + "\n";
  }
  ASSERT_TRUE(Load(text + "M30\n"));
  EXPECT_TRUE(op.Boxes().empty());
  ASSERT_EQ(job.count, 42);
  for (std::uint16_t k = 1; k <= 14; ++k) {
    EXPECT_EQ(job.tools[k].firstIndex, 3 * k - 2) << k;
    for (std::uint16_t i = 3 * k - 2; i <= 3 * k; ++i) ExpectHole(i, k, 0, k);
  }
}

TEST_F(DrillReaderTest, ARepeatBeyondTheStoreSaysSo) {
  std::string text = "%\n";
  for (int i = 1; i <= 3998; ++i) text += "X" + std::to_string(i) + "\n";
  GoOn();
  ASSERT_TRUE(Load(text + "R5X1\n"));
  EXPECT_EQ(op.BoxTexts(), (std::vector<std::string>{Box(4000, "*5X1*", "Zu viele Bohrungen"),
                                                     WithoutTool(4000)}));
  EXPECT_EQ(job.count, 4000);
  ExpectHole(4000, 4000, 0, 0);
}

// CAM programs write a "%" line in front of M48: the header after it is
// still a header, and its unit holds for the body.
TEST_F(DrillReaderTest, APercentLineBeforeM48StartsNothing) {
  struct Case {
    const char* text;
    std::int32_t x, y;
  };
  const Case cases[] = {
      {"%\nM48\nMETRIC,TZ\nT1C0.8\n%\nT1\nX19.018Y2.5\nM30\n", 761, 100},
      {"%\r\nM48\r\nM71\r\nT01C0.80\r\nM95\r\nT01\r\nX19.018Y2.5\r\nM30\r\n", 761, 100},
      {"%\nM48\n;FILE_FORMAT=3:3\nMETRIC,TZ\nT1C0.8\n%\nG90\nT1\nX19.018Y2.5\nM30\n", 761, 100},
  };
  UseCoordinateUnit(2);  // 0.025 mm
  for (const Case& c : cases) {
    ScriptedOperator fresh;
    op = fresh;
    ASSERT_TRUE(Load(c.text)) << c.text;
    EXPECT_TRUE(op.Boxes().empty()) << c.text;
    ASSERT_EQ(job.count, 1) << c.text;
    ExpectHole(1, c.x, c.y, 1);
    EXPECT_EQ(job.tools[1].name, "01") << c.text;
    EXPECT_EQ(job.tools[2].name, "--") << c.text;
  }
  // The header that M48 opens needs its own start mark.
  ScriptedOperator fresh;
  op = fresh;
  EXPECT_FALSE(Load("%\nM48\nMETRIC,TZ\nT1C0.8\n"));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{"|Fehler in Bohrdatei:|Startmarke fehlt"});
  EXPECT_EQ(job.count, 0);
}

// The public drill files beside the project.
class DrillFixtureFiles : public DrillReaderTest {
 protected:
  void LoadFixture(const char* name) {
    FileSpec spec{"*.NCD", FixturePath("").string(), name, ".drl"};
    loaded = LoadDrillFile(job, spec, rows, runtime, op);
  }
  bool loaded = false;
};

TEST_F(DrillFixtureFiles, ClockblockLoadsCompletely) {
  KANT_NEED_FIXTURE(FixturePath("clockblock.drl"));
  LoadFixture("clockblock");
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

// Its integers in the 2:4 inch that its header states, converted into
// 0.025 mm without a box: 0.16 and 2.18 inch are 162.56 and 2214.88 units.
TEST_F(DrillFixtureFiles, ClockblockIntoMillimetres) {
  UseCoordinateUnit(2);
  KANT_NEED_FIXTURE(FixturePath("clockblock.drl"));
  LoadFixture("clockblock");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(op.Boxes().empty());
  EXPECT_EQ(job.count, 206);
  ExpectHole(1, 163, 2215, 1);
  // 0.105 and 4.025 inch: 106.68 and 4089.4 units.
  EXPECT_EQ(job.extents.minX, 107.0);
  EXPECT_EQ(job.extents.maxX, 4089.0);
}

// clockblock.drl's body written as a program writes it that states nothing:
// no header, the zeros of every number left out at one end. Read from the
// numbers' lengths, both give the holes of the file itself; only the form
// with its leading zeros kept needs saying.
TEST_F(DrillFixtureFiles, ClockblockWithoutItsHeaderInBothZeroForms) {
  KANT_NEED_FIXTURE(FixturePath("clockblock.drl"));
  LoadFixture("clockblock");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(job.count, 206);
  std::vector<Vector> holes;
  for (std::uint16_t i = 1; i <= job.count; ++i) holes.push_back(Hole(i));

  std::ifstream in(std::string(KANT_FIXTURES) + "/clockblock.drl", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Form {
    bool trailingLeftOut;
    std::vector<std::string> boxes;
  };
  for (const Form& form : {Form{true, {kTrailingLeft}}, Form{false, {}}}) {
    std::string body = text.substr(text.find("\n%") + 1);
    std::string cut;
    for (std::size_t i = 0; i < body.size();) {
      if (body[i] != 'X' && body[i] != 'Y') {
        cut += body[i++];
        continue;
      }
      std::size_t end = i + 1;
      while (end < body.size() && body[end] >= '0' && body[end] <= '9') ++end;
      std::string digits = body.substr(i + 1, end - i - 1);
      if (form.trailingLeftOut) {
        digits.erase(digits.find_last_not_of('0') + 1);
      } else {
        digits.erase(0, digits.find_first_not_of('0'));
      }
      cut += body[i] + (digits.empty() ? std::string("0") : digits);
      i = end;
    }
    op = ScriptedOperator{};
    ASSERT_TRUE(Load(cut));
    EXPECT_EQ(op.BoxTexts(), form.boxes);
    ASSERT_EQ(job.count, 206);
    for (std::uint16_t i = 1; i <= job.count; ++i) {
      EXPECT_TRUE(Hole(i).x == holes[i - 1u].x && Hole(i).y == holes[i - 1u].y &&
                  Hole(i).tool == holes[i - 1u].tool)
          << "trailing zeros left out: " << form.trailingLeftOut << ", hole " << i;
    }
  }
}

// The decimal files in the unit of their header: mchck.drl in mm (METRIC),
// read with 0.025 mm file units; dht22-adapter.drl in inch, with 1/10 mil.
TEST_F(DrillFixtureFiles, MchckLoadsCompletelyInMillimetres) {
  UseCoordinateUnit(2);
  KANT_NEED_FIXTURE(FixturePath("mchck.drl"));
  LoadFixture("mchck");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(op.Boxes().empty());
  ASSERT_EQ(job.count, 73);
  // T1, T2, T3 with 32, 40 and 1 holes; the closing T0 takes no slot.
  const std::uint16_t first[] = {1, 33, 73};
  for (unsigned k = 1; k <= 3; ++k) {
    EXPECT_EQ(job.tools[k].name, "0" + std::to_string(k));
    EXPECT_EQ(job.tools[k].firstIndex, first[k - 1]);
  }
  EXPECT_EQ(job.tools[4].name, "--");
  // X41.7Y-51.7, X55.Y-52.375, X73.66Y-58.293 (rounded from 2946.4, -2331.72)
  // and X64.5Y-51.7.
  ExpectHole(1, 1668, -2068, 1);
  ExpectHole(21, 2200, -2095, 1);
  ExpectHole(72, 2946, -2332, 2);
  ExpectHole(73, 2580, -2068, 3);
  EXPECT_EQ(job.extents.minX, 1625.0);
  EXPECT_EQ(job.extents.maxX, 2946.0);
  EXPECT_EQ(job.extents.minY, -2342.0);
  EXPECT_EQ(job.extents.maxY, -1722.0);
}

TEST_F(DrillFixtureFiles, Dht22AdapterLoadsCompletelyInInch) {
  KANT_NEED_FIXTURE(FixturePath("dht22-adapter.drl"));
  LoadFixture("dht22-adapter");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(op.Boxes().empty());
  ASSERT_EQ(job.count, 3);
  ExpectHole(1, 57322, -32350, 1);
  ExpectHole(2, 58306, -32350, 1);
  ExpectHole(3, 60275, -32350, 1);
  EXPECT_EQ(job.tools[1].firstIndex, 1);
  EXPECT_EQ(job.tools[2].name, "--");
  EXPECT_EQ(job.extents.maxY, -32350.0);
}

// A table that gives diameters: the tools go to the places of their sizes.
// Two tools of one size share place 4; a size the magazine lacks is left out
// or, at the operator's word, put on the place of its number.
TEST_F(DrillReaderTest, ToolsGoToThePlacesOfTheirSizes) {
  struct Case {
    bool byNumber;
    std::vector<std::string> boxes;
  };
  const std::string missing = "Bohrer fehlen|im Magazin: mit|anderem Bohrer|nach Nummer|bohren?";
  const Case cases[] = {
      {false,
       {missing, "Bohrer nach Größe:|T1 0,80>02 0,80|T2 1,02>04 1,00|T3 1,00>04 1,00|..."_cp,
        "Bohrer nach Größe:|T4 5,00 fehlt|So laden?"_cp, WithoutTool(1)}},
      {true,
       {missing, "Bohrer nach Größe:|T1 0,80>02 0,80|T2 1,02>04 1,00|T3 1,00>04 1,00|..."_cp,
        "Bohrer nach Größe:|T4 5,00>04 Nr.|So laden?"_cp}},
  };
  for (const Case& c : cases) {
    ScriptedOperator fresh;
    op = fresh;
    rows = ToolTable{};
    for (int p = 1; p < kToolSlots; ++p) {
      rows[static_cast<std::size_t>(p)].name = std::string(p < 10 ? "0" : "") + std::to_string(p);
      rows[static_cast<std::size_t>(p)].values.feed = static_cast<std::uint16_t>(100 + p);
    }
    rows[2].diameter = 0.8;
    rows[4].diameter = 1.0;
    op.AnswerBox(c.byNumber);
    op.AnswerBox(true);
    op.AnswerBox(true);
    ASSERT_TRUE(
        Load("M48\nINCH,TZ\nT1C0.0315\nT2C0.0402\nT3C0.0394\nT4C0.1969\n%\n"
             "T2\nX1Y1\nT1\nX2Y2\nX3Y3\nT4\nX4Y4\nT3\nX5Y5\nM30\n"));
    EXPECT_EQ(op.BoxTexts(), c.boxes) << c.byNumber;
    ASSERT_EQ(job.count, 5);
    for (int k : {1, 3, 5, 14}) EXPECT_EQ(job.tools[static_cast<std::size_t>(k)].name, "--") << k;
    EXPECT_EQ(job.tools[2].name, "02");
    EXPECT_EQ(job.tools[2].slotNumber, 2);
    EXPECT_EQ(job.tools[2].tableRow, 2);
    EXPECT_EQ(job.tools[2].values.feed, 102);
    EXPECT_EQ(job.tools[4].name, "04");
    EXPECT_EQ(job.tools[4].tableRow, 4);
    if (!c.byNumber) {
      // The hole of the missing size first, without a tool; then place by
      // place, each place's holes in file order.
      ExpectHole(1, 4, 4, 0);
      ExpectHole(2, 2, 2, 2);
      ExpectHole(3, 3, 3, 2);
      ExpectHole(4, 1, 1, 4);
      ExpectHole(5, 5, 5, 4);
      EXPECT_EQ(job.tools[2].firstIndex, 2);
      EXPECT_EQ(job.tools[4].firstIndex, 4);
    } else {
      ExpectHole(1, 2, 2, 2);
      ExpectHole(2, 3, 3, 2);
      ExpectHole(3, 1, 1, 4);
      ExpectHole(4, 4, 4, 4);
      ExpectHole(5, 5, 5, 4);
      EXPECT_EQ(job.tools[2].firstIndex, 1);
      EXPECT_EQ(job.tools[4].firstIndex, 3);
    }
  }
}

// Every tool of exactly its own place's size loads without a box; a table
// without diameters, or a file without sizes, goes by number as before.
TEST_F(DrillReaderTest, PlainSizesLoadAtOnceAndNoSizesGoByNumber) {
  const std::string sized = "M48\nINCH,TZ\nT1C0.0315\nT2C0.0394\n%\nT1\nX1Y1\nT2\nX2Y2\nM30\n";
  const std::string unsized = "M48\nINCH,TZ\n%\nT1\nX1Y1\nT2\nX2Y2\nM30\n";
  struct Case {
    std::string text;
    bool diameters;
    int first, second;  // the slots of T1 and T2
  };
  const Case cases[] = {{sized, true, 2, 4}, {sized, false, 1, 2}, {unsized, true, 1, 2}};
  for (const Case& c : cases) {
    ScriptedOperator fresh;
    op = fresh;
    rows = ToolTable{};
    if (c.diameters) {
      rows[2].diameter = 0.8;
      rows[4].diameter = 1.0;
    }
    ASSERT_TRUE(Load(c.text)) << c.text;
    EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{}) << c.text;
    ExpectHole(1, 1, 1, static_cast<std::uint8_t>(c.first));
    ExpectHole(2, 2, 2, static_cast<std::uint8_t>(c.second));
  }
}

}  // namespace
}  // namespace kant
