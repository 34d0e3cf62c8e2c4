/*
 * Tests that plot text in the HP-GL family is read into the job's vector store, through
 * LoadPlotText for strings and LoadPlotFile for files on disk. A ScriptedOperator stands in for
 * the operator: it records every notice and box the reader shows and gives the scripted answers.
 * Each test loads into one shared Job, ToolTable and RuntimeValues. Each Load resets the operator
 * and replaces the records of the load before. Results are checked through Points(), which lists
 * records 1 to job.count as (x, y, tool byte), and through the tool slots, extents and first/last
 * vector numbers the reader fills in.
 */
#include "job/plot_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_operator.h"

namespace kant {
namespace {

// The tool byte of a record holds the slot number in its low bits, ORed with this bit for a
// cutting move, so {5, 5, 1 | kDown} is a cut with slot 1.
constexpr std::uint8_t kDown = vector_bits::kPenDown;

// One stored record as the tests compare it; the defaulted == compares all three fields, so a
// wrong pen bit fails a test just as a wrong coordinate does.
struct Point {
  std::int32_t x, y;
  std::uint8_t tool;
  bool operator==(const Point&) const = default;
};

// Lets gtest print a Point in failure messages, with the tool byte shown as a number rather than a
// character.
std::ostream& operator<<(std::ostream& out, const Point& p) {
  return out << "(" << p.x << ", " << p.y << ", tool " << int(p.tool) << ")";
}

// Fixture shared by every test; gtest creates a fresh fixture for each TEST_F, but within a test
// the same job is loaded again and again.
class PlotReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(job.store.SizeVectorStore(64013));  // 4000 records
    job.store.AllocateVectorStore();
    // Arcs and circles are split into chords of this many degrees unless a command gives its own
    // chord angle; with 10, a 95 degree sweep gives 9 full chords and one of 5 degrees.
    runtime.chordAngle = 10;
  }

  // A new operator per load, so Boxes() and calls hold only this load's dialogs. The goOn answers
  // are queued first, so the first goOn error boxes are answered yes.
  // GivingUpEndsAfterTheCommandAndClearsTheExtents shows that with goOn 0 a load that hits an
  // error returns false.
  bool Load(const std::string& text) {
    op = ScriptedOperator{};
    for (int i = 0; i < goOn; ++i) op.AnswerBox(true);
    return LoadPlotText(job, text, rows, runtime, op);
  }

  // Records are numbered from 1 and record 0 is left out, so an empty job gives an empty vector.
  std::vector<Point> Points() const {
    std::vector<Point> points;
    for (RecordNumber i = 1; i <= job.count; ++i) {
      const Vector& v = job.store.Record(i);
      points.push_back({v.x, v.y, v.tool});
    }
    return points;
  }

  // back() needs at least one point; LongTokensOfAnyShapeAreReadOnce asserts Points() is non-empty
  // before calling it.
  Point Last() const { return Points().back(); }

  // Expected text of a file error box. "|" separates its lines and "*" marks the command as it was
  // read; the number is the reader's command count, which starts at 2 for the first command (see
  // TheFirstCommandIsReportedAsTwo).
  static std::string Box(int command, const std::string& shown, const std::string& message) {
    return "Fehler in Fräs-|Datei, Zeile "_cp + std::to_string(command) + ":|*" + shown + "|" +
           message;
  }

  // The hint after loading about n cutting moves drawn without a pen.
  static std::string WithoutPen(int n) {
    // n == 1 picks the singular wording, so WithoutPen(1) and WithoutPen(3) differ in more than
    // the number.
    return std::to_string(n) + (n == 1 ? " Vektor ohne Werkzeug, wird nicht gefräst"_cp
                                       : " Vektoren ohne Werkzeug, werden nicht gefräst"_cp);
  }

  Job job;
  ToolTable rows;
  RuntimeValues runtime;
  ScriptedOperator op;
  int goOn = 0;  // file error boxes answered with "~W~eiter"
};

// A pen-up move with the pen selected stores the slot number without kDown; the PD list stores one
// cut per pair. Pen 1 gets slot 1, named with its number right-aligned in two characters, and its
// block starts at record 1.
TEST_F(PlotReaderTest, PenUpAndPenDownMovesOfAPen) {
  ASSERT_TRUE(Load("IN;SP1;PU0,0;PD1000,0,1000,1000;PU;"));
  EXPECT_EQ(Points(),
            (std::vector<Point>{{0, 0, 1}, {1000, 0, 1 | kDown}, {1000, 1000, 1 | kDown}}));
  EXPECT_TRUE(op.Boxes().empty());
  EXPECT_EQ(runtime.firstVector, 1);
  EXPECT_EQ(runtime.lastVector, 3);
  EXPECT_EQ(job.tools[1].name, " 1");
  EXPECT_EQ(job.tools[1].firstIndex, 1);
  EXPECT_EQ(job.tools[1].slotNumber, 1);
}

// The wait notice is the first dialog and it is closed last when the load shows no box.
TEST_F(PlotReaderTest, ShowsTheWaitNoticeWhileItReads) {
  Load("PU1,1;");
  EXPECT_EQ(op.calls.front().text, "Lese Fräsfile..."_cp);
  EXPECT_EQ(op.calls.front().button1, "Einen Moment bitte");
  EXPECT_EQ(op.calls.back().what, ScriptedOperator::CallKind::CloseNotice);
}

// Three cuts have no pen: PD10,10 before any SP, PD5,5 after SP0 and PD8,8 after a bare SP. They
// are kept as travels without kDown, in the slot of the pen selected before (slot 1 for 5,5 and
// slot 2 for 8,8). PD7,7 under pen 2 is the only real cut.
TEST_F(PlotReaderTest, WithoutAPenEveryMoveIsAPenUpMove) {
  ASSERT_TRUE(Load("PU0,0;PD10,10;SP1;SP0;PD5,5;SP2;PD7,7;SP;PD8,8;"));
  EXPECT_EQ(Points(),
            (std::vector<Point>{{0, 0, 0}, {10, 10, 0}, {5, 5, 1}, {7, 7, 2 | kDown}, {8, 8, 2}}));
  // The three cuts without a pen stay travels, and loading says so.
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{WithoutPen(3)});
}

// A new two-letter mnemonic ends a command even without ";". CR, LF and tab inside numbers are
// skipped, empty commands and lower case are accepted, and "pa" without parameters stores nothing.
TEST_F(PlotReaderTest, TokensRunAcrossLineEndsAndSemicolons) {
  ASSERT_TRUE(Load("SP1\r\nPU0,\r\n0PD\t10,\r\n20;;pa;pu30,40pd50,60;\r\nPU"));
  EXPECT_EQ(Points(),
            (std::vector<Point>{{0, 0, 1}, {10, 20, 1 | kDown}, {30, 40, 1}, {50, 60, 1 | kDown}}));
  EXPECT_TRUE(op.Boxes().empty());
}

// The last command is handled whether the text ends with ";" or with a bare "pu" that has no
// terminator.
TEST_F(PlotReaderTest, TextHeldBackAtTheEndOfTheFileIsStillHandled) {
  ASSERT_TRUE(Load("SP1;PU0,0;;PD5,5;"));
  EXPECT_EQ(Points(), (std::vector<Point>{{0, 0, 1}, {5, 5, 1 | kDown}}));
  ASSERT_TRUE(Load("sp1;pu0,0;pd5,5;pu"));
  EXPECT_EQ(Points(), (std::vector<Point>{{0, 0, 1}, {5, 5, 1 | kDown}}));
}

// \x01 and \x80 vanish from "PU1\x01,2\x80", leaving PU1,2. Ctrl-Z (\x1A) ends the text, so PU5,6
// after it is never stored.
TEST_F(PlotReaderTest, ControlCharactersAreDroppedAndCtrlZEndsTheFile) {
  ASSERT_TRUE(Load(std::string("PU1\x01,2\x80;PU3,4;\x1APU5,6;")));
  EXPECT_EQ(Points(), (std::vector<Point>{{1, 2, 0}, {3, 4, 0}}));
}

// PR10,20,5,5 starts from (0,0): 0+10, 0+20 gives (10,20), then +5,+5 gives (15,25). PA500,500
// makes the position absolute again, and the later PR goes on from there: (600,500), then
// (600,600).
TEST_F(PlotReaderTest, RelativeMovesStartFromRecordZero) {
  ASSERT_TRUE(Load("PR10,20,5,5;PA500,500;PR100,0,0,100;"));
  EXPECT_EQ(Points(), (std::vector<Point>{
                          {10, 20, 0}, {15, 25, 0}, {500, 500, 0}, {600, 500, 0}, {600, 600, 0}}));
}

// Were the positions summed before rounding, they would be 0.5, 1.0 and 1.5, giving 1, 1 and 2;
// the expected 1, 2, 3 shows that each displacement is rounded on its own and then added.
TEST_F(PlotReaderTest, RelativeMovesAddRoundedDisplacements) {
  ASSERT_TRUE(Load("PR0.5,0.5,0.5,0.5,0.5,0.5;PA;PU;"));
  // Each displacement rounds to 1; the record positions add the rounded values.
  EXPECT_EQ(Points(), (std::vector<Point>{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}));
}

// Each case has one error box. Pairs before the bad parameter are stored, the rest of the command
// is dropped and reading goes on with the next command. The box number counts IN commands too, so
// the PU in "IN;IN;PU..." is reported as 4.
TEST_F(PlotReaderTest, CoordinateErrorsEndTheCommand) {
  struct Case {
    const char* file;
    std::string box;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"PD10,20,30;PU1,1;", Box(2, "PD10,20,30", "Syntax-Fehler"), {{10, 20, 0}, {1, 1, 0}}},
      {"PU5;PU1,1;", Box(2, "PU5", "Syntax-Fehler"), {{1, 1, 0}}},
      {"PU1,2,x,4;", Box(2, "PU1,2,x,4", "X-Koordinate falsch"), {{1, 2, 0}}},
      {"PU1,2,3,4.5.6;", Box(2, "PU1,2,3,4.5.6", "Y-Koordinate falsch"), {{1, 2, 0}}},
      {"PU1,2,3,-;", Box(2, "PU1,2,3,-", "Y-Koordinate falsch"), {{1, 2, 0}}},
      {"IN;PU1,2,3,4 5;", Box(3, "PU1,2,3,4 5", "Syntax-Fehler"), {{1, 2, 0}, {3, 4, 0}}},
      {"IN;IN;PU1,2,3,4,;", Box(4, "PU1,2,3,4,", "Syntax-Fehler"), {{1, 2, 0}, {3, 4, 0}}},
  };
  // One yes answer, so each case's single error box lets reading go on and Load returns true.
  goOn = 1;
  for (const Case& c : cases) {
    EXPECT_TRUE(Load(c.file)) << c.file;
    std::vector<std::string> boxes{c.box};
    // A cut stored before the error, without a pen, is counted after loading.
    if (std::string(c.file).starts_with("PD")) boxes.push_back(WithoutPen(1));
    EXPECT_EQ(op.BoxTexts(), boxes) << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
  }
}

// Sixty pairs of eight- and nine-character numbers make up one PD command. Every pair must come
// out in order as a cut, with no box.
TEST_F(PlotReaderTest, ALongListIsContinuedAsPXWithoutLosingAPair) {
  std::string list = "SP1;PU0,0;PD";
  std::vector<Point> expected{{0, 0, 1}};
  for (int i = 1; i <= 60; ++i) {
    if (i > 1) list += ",";
    list += std::to_string(1000 + i) + "," + std::to_string(-20000 - i);
    expected.push_back({1000 + i, -20000 - i, 1 | kDown});
  }
  // Guards the premise of the test: the command is longer than three times 128 characters.
  ASSERT_GT(list.size(), 3 * 128u);
  ASSERT_TRUE(Load(list + ";PU;"));
  EXPECT_TRUE(op.Boxes().empty());
  EXPECT_EQ(Points(), expected);
}

// Reading goes on past each long run. PD with 300 blanks stores nothing, the blanks after PU1,1 do
// not cost that pair, and PU with a 300-digit number stores nothing. Only (1,1) and the cut (2,2)
// remain, and goOn 5 leaves room for the boxes on the way.
TEST_F(PlotReaderTest, ALongTokenWithoutCommasIsHandledOnceAndReadingGoesOn) {
  goOn = 5;
  const std::string blanks(300, ' ');
  const std::string digits(300, '7');
  ASSERT_TRUE(Load("SP1;PD" + blanks + ";PU1,1" + blanks + ";PU" + digits + ",5;PD2,2;"));
  const auto points = Points();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0], (Point{1, 1, 1}));
  EXPECT_EQ(points[1], (Point{2, 2, 1 | kDown}));
}

// Commas, digits, letters and semicolons in long runs, each followed by PU7,7. Whatever the run
// does, the last record must be (7,7) with no pen. Fewer than 20 boxes shows that a long token is
// not reported once per chunk; goOn 2000 keeps every box answered yes.
TEST_F(PlotReaderTest, LongTokensOfAnyShapeAreReadOnce) {
  goOn = 2000;
  const std::string files[] = {
      ",," + std::string(300, '1') + ";PU7,7;",
      std::string(500, ',') + ";PU7,7;",
      "PD" + std::string(400, ',') + "PU7,7;",
      "PU1," + std::string(300, '2') + "," + std::string(300, '3') + ";PU7,7;",
      std::string(300, 'p') + "u7,7;PU7,7;",
      std::string(1000, ';') + "PU7,7;",
  };
  for (const std::string& file : files) {
    Load(file);
    ASSERT_FALSE(Points().empty()) << file.substr(0, 20);
    EXPECT_EQ(Last(), (Point{7, 7, 0})) << file.substr(0, 20);
    EXPECT_LT(op.Boxes().size(), 20u) << file.substr(0, 20);
  }
}

// From (1000,0) around (0,0) with 10 degree chords: 10 degrees gives (985,174), 90 degrees gives
// (0,1000) at index 9, and the last 5 degree chord reaches 95 degrees at cos -0.087, sin 0.996,
// that is (-87,996). With 11 points: the start, 9 full chords and the end.
TEST_F(PlotReaderTest, ArcsRunThroughTheirSweepInChords) {
  ASSERT_TRUE(Load("PU1000,0;AA0,0,95;"));
  auto points = Points();
  ASSERT_EQ(points.size(), 11u);
  EXPECT_EQ(points[1], (Point{985, 174, 0}));
  EXPECT_EQ(points[9], (Point{0, 1000, 0}));
  EXPECT_EQ(points[10], (Point{-87, 996, 0}));

  // A chord angle of 30 in the command overrides the runtime value: 30, 60, 90 and then 95 degrees
  // give 4 chords, 5 points with the start. Index 1 is cos 30 and sin 30 times 1000, that is
  // (866,500).
  ASSERT_TRUE(Load("PU1000,0;AA0,0,95,30;"));
  points = Points();
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[1], (Point{866, 500, 0}));
  EXPECT_EQ(points[4], (Point{-87, 996, 0}));

  // The runtime chord angle alone gives the same 5 points.
  runtime.chordAngle = 30;
  ASSERT_TRUE(Load("PU1000,0;AA0,0,95;"));
  EXPECT_EQ(Points().size(), 5u);
}

// A sweep of -90 runs clockwise: (985,-174) after 10 degrees and (0,-1000) at the end, with 9
// chords plus the start making 10 points.
TEST_F(PlotReaderTest, NegativeSweepsAndChordAnglesRunClockwise) {
  ASSERT_TRUE(Load("PU1000,0;AA0,0,-90;"));
  auto points = Points();
  ASSERT_EQ(points.size(), 10u);
  EXPECT_EQ(points[1], (Point{985, -174, 0}));
  EXPECT_EQ(points.back(), (Point{0, -1000, 0}));

  // A negative chord angle with a positive sweep turns clockwise just as a negative sweep does.
  runtime.chordAngle = -10;
  ASSERT_TRUE(Load("PU1000,0;AA0,0,90;"));
  points = Points();
  ASSERT_EQ(points.size(), 10u);
  EXPECT_EQ(points[1], (Point{985, -174, 0}));
  EXPECT_EQ(points.back(), (Point{0, -1000, 0}));

  // Both negative: counter-clockwise again.
  ASSERT_TRUE(Load("PU1000,0;AA0,0,-90,-45;"));
  // -90 with -45 gives two 45 degree chords counter-clockwise: cos 45 times 1000 rounds to 707.
  EXPECT_EQ(Points(), (std::vector<Point>{{1000, 0, 0}, {707, 707, 0}, {0, 1000, 0}}));
}

// Each start is turned 90 degrees counter-clockwise about (0,0), mapping (x,y) to (-y,x):
// (-600,-800) ends at (800,-600). A chord angle of 90 gives a single chord, so each case has two
// points.
TEST_F(PlotReaderTest, ArcsStartAtTheAngleOfTheCurrentPosition) {
  // Start points in each quadrant and on the axes, a quarter turn each.
  struct Case {
    const char* file;
    Point end;
  };
  const Case cases[] = {
      {"PU0,1000;AA0,0,90,90;", {-1000, 0, 0}},   {"PU0,-1000;AA0,0,90,90;", {1000, 0, 0}},
      {"PU-1000,0;AA0,0,90,90;", {0, -1000, 0}},  {"PU-600,-800;AA0,0,90,90;", {800, -600, 0}},
      {"PU600,-800;AA0,0,90,90;", {800, 600, 0}}, {"PU-600,800;AA0,0,90,90;", {-800, -600, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    EXPECT_EQ(Points().size(), 2u) << c.file;
    EXPECT_EQ(Last(), c.end) << c.file;
  }
}

// AR takes its centre relative to the current point: (1000,0) + (-1000,0) = (0,0). After the arc,
// the reader is in absolute mode, so PD10,10 lands at (10,10) rather than at (0,1000) + (10,10).
TEST_F(PlotReaderTest, ArcsAroundARelativeCentreSwitchToAbsoluteMode) {
  ASSERT_TRUE(Load("PR;PU1000,0;AR-1000,0,90;PD10,10;"));
  const auto points = Points();
  ASSERT_EQ(points.size(), 11u);
  EXPECT_EQ(points[9], (Point{0, 1000, 0}));
  EXPECT_EQ(points[10], (Point{10, 10, 0})) << "a position, not a displacement";
}

// PD0,0 is record 0. A pen-up move goes to (500,0), 36 cuts of 10 degrees return to (500,0), and a
// pen-up move goes back to the centre. The next PD and PA are cuts again: 1 + 1 + 36 + 1 + 2 = 41
// points.
TEST_F(PlotReaderTest, CirclesHavePenUpMovesToTheirStartAndBackToTheCentre) {
  ASSERT_TRUE(Load("SP1;PD0,0;CI500;PD20,0;PA30,0;"));
  const auto points = Points();
  ASSERT_EQ(points.size(), 1u + 1 + 36 + 1 + 2);
  EXPECT_EQ(points[1], (Point{500, 0, 1}));
  EXPECT_EQ(points[2], (Point{492, 87, 1 | kDown}));
  EXPECT_EQ(points[37], (Point{500, 0, 1 | kDown}));
  EXPECT_EQ(points[38], (Point{0, 0, 1}));
  EXPECT_EQ(points[39], (Point{20, 0, 1 | kDown}));
  EXPECT_EQ(points[40], (Point{30, 0, 1 | kDown}));

  // After a circle the pen is down again, as it was before it.
  ASSERT_TRUE(Load("SP1;PD0,0;CI500,90;PA30,0;"));
  // The chord angle 90 gives 4 cuts: 1 + 1 + 4 + 1 + 1 = 8 points, the last a cut because the pen
  // is down again.
  EXPECT_EQ(Points().size(), 1u + 1 + 4 + 1 + 1);
  EXPECT_EQ(Last(), (Point{30, 0, 1 | kDown}));
}

// With radius -50 about (100,100), the start lies at angle 180, (50,100). Each 90 degree chord
// goes on counter-clockwise: 270 degrees (100,50), 0 degrees (150,100), 90 degrees (100,150), back
// to (50,100), then a pen-up move to the centre.
TEST_F(PlotReaderTest, ACircleOfNegativeRadiusStartsOnTheFarSide) {
  ASSERT_TRUE(Load("SP1;PU100,100;PD;CI-50,90;"));
  EXPECT_EQ(Points(), (std::vector<Point>{{100, 100, 1},
                                          {50, 100, 1},
                                          {100, 50, 1 | kDown},
                                          {150, 100, 1 | kDown},
                                          {100, 150, 1 | kDown},
                                          {50, 100, 1 | kDown},
                                          {100, 100, 1}}));
}

// Radius zero, a chord angle of zero, and a centre on the current point all give "Radius Null";
// missing or bad parameters give a syntax error. In each case only the PU point is stored. Each
// box is numbered 3 because the failing command is the second one.
TEST_F(PlotReaderTest, ArcsWithoutRadiusOrAngleOrParameters) {
  struct Case {
    const char* file;
    const char* shown;
    const char* message;
  };
  const Case cases[] = {
      {"PU0,0;CI0;", "CI0", "Radius Null"},
      {"PU5,0;AA0,0,0;", "AA0,0,0", "Radius Null"},
      {"PU5,0;AA0,0,90,0;", "AA0,0,90,0", "Radius Null"},
      {"PU5,0;AA5,0,90;", "AA5,0,90", "Radius Null"},
      {"PU5,0;AA0,0;", "AA0,0", "Syntax-Fehler"},
      {"PU5,0;AR0,x,90;", "AR0,x,90", "Syntax-Fehler"},
      {"PU5,0;CI;", "CI", "Syntax-Fehler"},
  };
  goOn = 1;
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{Box(3, c.shown, c.message)}) << c.file;
    EXPECT_EQ(Points().size(), 1u) << c.file;
  }
  // A runtime chord angle of 0 is reported as "Radius Null" too, even for a circle with radius 10.
  runtime.chordAngle = 0;
  ASSERT_TRUE(Load("PU5,0;CI10;"));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{Box(3, "CI10", "Radius Null")});
}

// 3989 pairs plus PU1000,0 fill indices 0 to 3989. The 10 records left hold 9 chords of 10
// degrees, the ninth at (0,1000) in index 3998. The last record is the arc's full-sweep end
// (1000,0) instead of a tenth chord, and no box is shown.
TEST_F(PlotReaderTest, AnArcIsCutToFitTheStoreAndClosedAtItsFullSweep) {
  std::string file = "PU";
  for (int i = 1; i <= 3989; ++i) file += (i > 1 ? "," : "") + std::to_string(i) + ",0";
  file += ";PU1000,0;AA0,0,360;";
  ASSERT_TRUE(Load(file));
  const auto points = Points();
  ASSERT_EQ(points.size(), 4000u);
  // 3990 points before the arc; 9 chords of 10 degrees, then the end point.
  EXPECT_EQ(points[3989 + 9], (Point{0, 1000, 0}));
  // The arc is shortened without a "too many" box.
  EXPECT_EQ(points[3999], (Point{1000, 0, 0}));
  EXPECT_TRUE(op.Boxes().empty());
}

// Exactly 4000 pairs fit without a box. One pair more shows "Zu viele Vektoren" once and stores
// nothing past 4000. When that box is refused, Load fails but the 4000 records stay, and the
// extents are left at zero.
TEST_F(PlotReaderTest, AFullStoreStopsTheReading) {
  std::string file = "PU";
  for (int i = 1; i <= 4000; ++i) file += (i > 1 ? "," : "") + std::to_string(i) + ",0";
  ASSERT_TRUE(Load(file + ";"));
  EXPECT_TRUE(op.Boxes().empty());

  goOn = 1;
  ASSERT_TRUE(Load(file + ",4001,0;PU;"));
  ASSERT_EQ(op.Boxes().size(), 1u);
  EXPECT_NE(op.BoxTexts()[0].find("|Zu viele Vektoren"), std::string::npos);
  EXPECT_EQ(job.count, 4000);
  goOn = 0;
  EXPECT_FALSE(Load(file + ",4001,0;PU;"));
  EXPECT_EQ(job.count, 4000) << "the records read stay after giving up";
  EXPECT_EQ(job.extents.maxX, 0.0);
}

TEST_F(PlotReaderTest, InputWindowAndScalingMapUserUnits) {
  struct Case {
    const char* file;
    std::vector<Point> points;
  };
  // IP100,200,1100,1200 with SC0,10,0,100: x = 100 + 5/10 * 1000 = 600 and y = 200 + 50/100 * 1000
  // = 700. In the P1-alone case, P2 keeps its distance of (200,300) from the new P1 (50,60), so it
  // moves to (250,360); PU10,10 at the top of the scale lands there. For PR, 10/100 * 1000 gives a
  // displacement of 100 with no P1 offset. The CI case maps radius 1 to 10 plotter units.
  const Case cases[] = {
      {"IP100,200,1100,1200;SC0,10,0,100;PU5,50;", {{600, 700, 0}}},
      {"IP100,200,1100,1200;PU5,50;", {{5, 50, 0}}},  // IP alone: user units = plotter units
      {"SC0,10,0,100;PU5,50;", {{1, 1, 0}}},          // 0.5 rounds away from zero
      {"SC0,10;PU5,0.5;", {{1, 1, 0}}},               // y keeps 0..1
      {"IP50,50;SC0,10,0,10;PU5,5;", {{51, 51, 0}}},  // P2 follows P1: (51, 51)
      // IP after SC keeps the user units and maps them onto the new P1, P2.
      {"IP100,100,200,200;SC0,100,0,100;IP;PU50,50;", {{1, 1, 0}}},
      {"SC0,100,0,100;IP1000,1000,2000,2000;PU50,50;", {{1500, 1500, 0}}},
      {"SC0,100,0,100;IP1000,1000,2000,2000;PR10,10;", {{100, 100, 0}}},
      {"SC0,100,0,100;IP1000,1000,2000,2000;SC;PU50,50;", {{50, 50, 0}}},
      {"SC0,100,0,100;IN;IP1000,1000,2000,2000;PU50,50;", {{50, 50, 0}}},
      // P1 alone: P2 moves with it, keeping its distance.
      {"IP100,100,300,400;IP50,60;SC0,10,0,10;PU10,10;", {{250, 360, 0}}},
      {"SC,20,,20;PU10,10;", {{1, 1, 0}}},
      {"IP100,100,200,200;SC0,100,0,100;PR10,0;", {{10, 0, 0}}},  // displacements: not shifted
      {"IP0,0,10,10;SC0,1,0,1;PU0,0;CI1,90;",
       {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, {0, -10, 0}, {10, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    // The circle is drawn without a pen: its four cuts are not milled.
    const bool circle = std::string(c.file).find("CI") != std::string::npos;
    EXPECT_EQ(op.BoxTexts(),
              circle ? std::vector<std::string>{WithoutPen(4)} : std::vector<std::string>{})
        << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
  }
}

// A window of zero width in x or y is not reported at SC or IP but at the next move that needs it,
// as a syntax error. So is any position beyond the 32-bit range: 3000000000 directly, -2147483649,
// 2000000000 + 200000000 from PR, and 2000000000 + 1000000000 as the circle's reach.
TEST_F(PlotReaderTest, AWindowWithoutWidthOrAValueBeyond32BitsIsASyntaxError) {
  struct Case {
    const char* file;
    const char* shown;
  };
  const Case cases[] = {
      {"SC0,0,0,10;PU5,5;", "PU5,5"},
      {"IP0,0,0,0;PU5,5;", "PU5,5"},
      {"SC0,10,3,3;PU5,5;", "PU5,5"},
      {"IP0,0,0,0;CI5;", "CI5"},
      {"SC0,10,3,3;AA1,1,90;", "AA1,1,90"},
      {"SC0,0;PU3000000000,0;", "PU3000000000,0"},
      {"SC0,1;PU0,-2147483649;", "PU0,-2147483649"},
      {"SC0,1;PA2000000000,0;PR200000000,0;", "PR200000000,0"},
      {"SC0,1;PU2000000000,0;CI1000000000;", "CI1000000000"},
  };
  goOn = 1;
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    const auto boxes = op.BoxTexts();
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    EXPECT_NE(boxes[0].find(std::string(":|*") + c.shown + "|Syntax-Fehler"), std::string::npos)
        << boxes[0];
  }
  // The two ends of the 32-bit range themselves are accepted.
  ASSERT_TRUE(Load("PU2147483647,-2147483648;"));
  EXPECT_EQ(Points(), (std::vector<Point>{{2147483647, -2147483647 - 1, 0}}));
}

// A three-character pen number, even 001, and a negative number are rejected with "Tool falsch".
// After the rejection the pen is 0, so PD5,5 is stored in slot 1 as a travel and counted as a cut
// without a pen, and slot 2 stays free.
TEST_F(PlotReaderTest, PenNumbersOutOfRangeAndTheFifteenthPen) {
  goOn = 1;
  const char* bad[] = {"SP100", "SP001", "SP-1"};
  for (const char* sp : bad) {
    ASSERT_TRUE(Load(std::string("SP1;") + sp + ";PD5,5;")) << sp;
    EXPECT_EQ(op.BoxTexts(), (std::vector<std::string>{Box(3, sp, "Tool falsch"), WithoutPen(1)}))
        << sp;
    EXPECT_EQ(Points(), (std::vector<Point>{{5, 5, 1}})) << sp << ": pen 0, no cut";
    EXPECT_EQ(job.tools[2].name, "--");
  }
  // The two digits 99 and 07 are accepted. Pen 7 is named " 7", the same way pen 1 is named " 1".
  ASSERT_TRUE(Load("SP99;PD5,5;SP07;"));
  EXPECT_TRUE(op.Boxes().empty());
  EXPECT_EQ(job.tools[1].name, "99");
  EXPECT_EQ(job.tools[2].name, " 7");
}

// Every slot's points lie together from its firstIndex on, as the run and the
// sorts take them; true when no point lies outside its slot's block.
bool SlotsLieTogether(const Job& job) {
  // Walks the slots in order, with next as the first record not yet assigned to a slot. Each used
  // slot from 1 on must start at next, and its records are skipped while their slot bits equal k.
  // When every record has been consumed, next ends at count + 1; a record of slot 1 found after
  // slot 2's block would stop the walk early.
  std::uint16_t next = 1;
  for (int k = 0; k < kToolSlots; ++k) {
    if (k > 0 && job.tools[k].name != kFreeToolName) {
      if (job.tools[k].firstIndex != next) return false;
    }
    while (next <= job.count && (job.store.Record(next).tool & vector_bits::kSlotMask) == k) ++next;
  }
  return next == job.count + 1;
}

// A pen's later runs are moved up into its own slot, so each slot holds one block of records and
// firstIndex points at it. When a run begins with a cut, a travel to the point before it in the
// file is added first, so that the cut starts at that point. In the third case pen 2 is selected
// first and gets slot 1.
TEST_F(PlotReaderTest, APenSelectedAgainGoesOnInItsSlot) {
  struct Case {
    const char* file;
    std::vector<Point> points;
    std::vector<int> firstIndex;  // slots 1, 2, ...
  };
  const Case cases[] = {
      // Pen 1 again after pen 2: its points join pen 1's, each run beginning
      // with its pen-up move.
      {"SP1;PU0,0;PD10,0;SP2;PU0,5;PD10,5;SP1;PU0,10;PD10,10;",
       {{0, 0, 1},
        {10, 0, 1 | kDown},
        {0, 10, 1},
        {10, 10, 1 | kDown},
        {0, 5, 2},
        {10, 5, 2 | kDown}},
       {1, 5}},
      // A run that begins with a cut starts where the point before it in the
      // file lies: a travel there goes first.
      {"SP1;PU0,0;PD10,0;SP2;PD10,5;SP1;PD0,5;",
       {{0, 0, 1},
        {10, 0, 1 | kDown},
        {10, 5, 1},
        {0, 5, 1 | kDown},
        {10, 0, 2},
        {10, 5, 2 | kDown}},
       {1, 5}},
      // Relative moves go on from the point before them in the file; slots
      // follow the order of first selection (pen 2, then pen 1).
      {"SP2;PU5,5;SP1;PR;PD1,0;SP2;PD0,1;",
       {{5, 5, 1}, {6, 5, 1}, {6, 6, 1 | kDown}, {5, 5, 2}, {6, 5, 2 | kDown}},
       {1, 4}},
      // The pen-up moves after SP0 stay with the pen before; a pen selected
      // twice in a row needs no travel.
      {"SP1;PD1,1;SP0;PU2,2;SP1;SP1;PD3,3;",
       {{1, 1, 1 | kDown}, {2, 2, 1}, {3, 3, 1 | kDown}},
       {1}},
      // A pen without points keeps its slot, empty, before the next one.
      {"SP3;SP4;PD1,1;SP3;SP0;", {{1, 1, 2 | kDown}}, {1, 1}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    EXPECT_TRUE(op.Boxes().empty()) << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
    for (std::size_t k = 0; k < c.firstIndex.size(); ++k) {
      EXPECT_EQ(job.tools[k + 1].firstIndex, c.firstIndex[k]) << c.file << " slot " << k + 1;
    }
    // The slot after the last used one is free, shown by the name "--".
    EXPECT_EQ(job.tools[c.firstIndex.size() + 1].name, "--") << c.file;
    EXPECT_TRUE(SlotsLieTogether(job)) << c.file;
  }
}

// Forty rounds, each of PU plus PD (2 records) for pen 1 and PU plus a two-pair PD (3 records) for
// pen 2, make 200 records. Each run starts with its own PU, so no travel is added, and 40 + 80
// cuts survive in two slots despite 80 pen changes.
TEST_F(PlotReaderTest, PensChangingOftenKeepEveryCut) {
  // An analyser's plot: a grid in pen 1 and a trace in pen 2, changing pens
  // for every line, far more often than there are slots.
  std::string file = "IN;";
  for (int i = 0; i < 40; ++i) {
    file += "SP1;PU0," + std::to_string(i * 10) + ";PD1000," + std::to_string(i * 10) + ";";
    file += "SP2;PU" + std::to_string(i * 10) + ",0;PD" + std::to_string(i * 10) + ",500," +
            std::to_string(i * 10 + 5) + ",500;";
  }
  ASSERT_TRUE(Load(file));
  EXPECT_TRUE(op.Boxes().empty());
  // Counts cuts per slot, indexed by the slot bits of the tool byte.
  int cuts[3] = {0, 0, 0};
  for (const Point& p : Points()) {
    if ((p.tool & kDown) != 0) ++cuts[p.tool & vector_bits::kSlotMask];
  }
  EXPECT_EQ(cuts[1], 40);
  EXPECT_EQ(cuts[2], 80);
  EXPECT_EQ(job.count, 40 * 5);
  EXPECT_EQ(job.tools[1].name, " 1");
  EXPECT_EQ(job.tools[2].name, " 2");
  EXPECT_EQ(job.tools[3].name, "--");
  EXPECT_TRUE(SlotsLieTogether(job));
}

// Pens 11 to 26 are 16 pens. Pens 11 to 24 take slots 1 to 14, and the operator is asked whether
// 24, 25 and 26 may share slot 14. Refusing loads nothing at all.
TEST_F(PlotReaderTest, PastFourteenPensTheHighestShareTheLastSlotIfTheOperatorAgrees) {
  std::string file;
  for (int p = 1; p <= 16; ++p) {
    file += "SP" + std::to_string(p + 10) + ";PU0," + std::to_string(p) + ";PD5," +
            std::to_string(p) + ";";
  }
  // The box lists the pens that share a slot, "+"-joined, as the last line before the question.
  const std::string box = "Mehr als 14 Stifte,|je ein Werkzeug:|24+25+26|So laden?"_cp;
  op = ScriptedOperator{};
  op.AnswerBox(true);
  ASSERT_TRUE(LoadPlotText(job, file, rows, runtime, op));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{box});
  EXPECT_EQ(job.count, 32);
  int cuts = 0;
  for (const Point& p : Points()) cuts += (p.tool & kDown) != 0 && (p.tool & 0x0F) != 0;
  EXPECT_EQ(cuts, 16) << "every cut has a tool";
  EXPECT_EQ(job.tools[13].name, "23");
  EXPECT_EQ(job.tools[14].name, "24");
  // 13 pens with 2 records each fill indices 0 to 25, so pen 24's pen-up move is record index 26
  // in slot 14, and pen 26's cut (5,16) is the last of the 32 records.
  EXPECT_EQ(Points()[26], (Point{0, 14, 14})) << "pens 24 to 26 in file order";
  EXPECT_EQ(Points()[31], (Point{5, 16, 14 | kDown}));
  EXPECT_TRUE(SlotsLieTogether(job));

  // Same file, box refused: LoadPlotText fails and the job is left empty, with no records,
  // lastVector 0 and zero extents.
  op = ScriptedOperator{};
  op.AnswerBox(false);
  EXPECT_FALSE(LoadPlotText(job, file, rows, runtime, op));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{box});
  EXPECT_EQ(job.count, 0) << "not loaded at all";
  EXPECT_EQ(runtime.lastVector, 0);
  EXPECT_EQ(job.extents.maxX, 0.0);
}

// Rows 6 ("02") and 2 ("2") both fit pen 2; the row found is 2, and its depth, iterations, feed
// and spindle are copied into slot 1. Free slot 5 is reset to depth 0, one iteration and kMinFeed
// for both feeds, but its spindle of 31000 is kept.
TEST_F(PlotReaderTest, PensLinkToTheLowestMatchingRowAndFreeSlotsKeepTheirSpindle) {
  rows[6].name = "02";
  rows[6].values.depth = 2.0;
  rows[2].name = "2";
  rows[2].values.depth = 1.5;
  rows[2].values.iterations = 3;
  rows[2].values.feedXY = 800;
  rows[2].values.feedZ = 150;
  rows[2].values.spindle = 40000;
  job.tools[5].values.spindle = 31000;
  job.tools[5].values.depth = 9.0;
  ASSERT_TRUE(Load("SP2;PD1,1;"));
  EXPECT_EQ(job.tools[1].tableRow, 2);
  EXPECT_DOUBLE_EQ(job.tools[1].values.depth, 1.5);
  EXPECT_EQ(job.tools[1].values.iterations, 3);
  EXPECT_EQ(job.tools[1].values.feedXY, 800);
  EXPECT_EQ(job.tools[1].values.spindle, 40000);
  const JobTool& free = job.tools[5];
  EXPECT_EQ(free.name, "--");
  EXPECT_DOUBLE_EQ(free.values.depth, 0.0);
  EXPECT_EQ(free.values.iterations, 1);
  EXPECT_EQ(free.values.feedXY, kMinFeed);
  EXPECT_EQ(free.values.feedZ, kMinFeed);
  EXPECT_EQ(free.values.spindle, 31000);
}

// With two yes answers both errors are shown: the first command gets the number 2, and the third
// command gets 4.
TEST_F(PlotReaderTest, TheFirstCommandIsReportedAsTwo) {
  goOn = 2;
  ASSERT_TRUE(Load("PU1;PU2,2;PU3;"));
  EXPECT_EQ(op.BoxTexts(), (std::vector<std::string>{Box(2, "PU1", "Syntax-Fehler"),
                                                     Box(4, "PU3", "Syntax-Fehler")}));
}

// Pen-up moves to (0,0) alone leave the extents at their starting values: min 200000 and 100000,
// max 0 and 0.
TEST_F(PlotReaderTest, ExtentsOfPenUpMovesToZero) {
  ASSERT_TRUE(Load("PU0,0;PU0,0;"));
  EXPECT_EQ(job.extents.minX, 200000.0);
  EXPECT_EQ(job.extents.minY, 100000.0);
  EXPECT_EQ(job.extents.maxX, 0.0);
  EXPECT_EQ(job.extents.maxY, 0.0);

  // Here the extents take in x -5 from PU-5,7 and y 150000 from PU0,150000.
  ASSERT_TRUE(Load("PU0,0;PD0,0;PU-5,7;PU0,150000;"));
  EXPECT_EQ(job.extents.minX, -5.0);
  EXPECT_EQ(job.extents.minY, 0.0);
  EXPECT_EQ(job.extents.maxX, 0.0);
  EXPECT_EQ(job.extents.maxY, 150000.0);
}

// No yes answer, so the odd parameter in PD20,20,30 ends the load after that command. The pair
// before it stays as record 2 and PU40,40 is never read. firstVector and lastVector cover records
// 1 to 2, while the extents are cleared to zero.
TEST_F(PlotReaderTest, GivingUpEndsAfterTheCommandAndClearsTheExtents) {
  ASSERT_FALSE(Load("SP1;PU10,10;PD20,20,30;PU40,40;"));
  EXPECT_EQ(op.Boxes().size(), 1u);
  EXPECT_EQ(Points(), (std::vector<Point>{{10, 10, 1}, {20, 20, 1 | kDown}}));
  EXPECT_EQ(runtime.firstVector, 1);
  EXPECT_EQ(runtime.lastVector, 2);
  EXPECT_EQ(job.extents.minX, 0.0);
  EXPECT_EQ(job.extents.maxX, 0.0);

  // A failure in the very first command leaves the job empty, with both vector numbers 0.
  ASSERT_FALSE(Load("PD1;"));
  EXPECT_EQ(job.count, 0);
  EXPECT_EQ(runtime.firstVector, 0);
  EXPECT_EQ(runtime.lastVector, 0);
}

// The records of the previous load stay when the new file cannot be opened, but the extents go
// back to their starting values, min 200000 and max 0.
TEST_F(PlotReaderTest, AFileThatDoesNotOpenKeepsTheRecordsButNotTheExtents) {
  ASSERT_TRUE(Load("PU10,10;PU20,20;"));
  op = ScriptedOperator{};
  // A file spec with a directory and name that do not exist, so the open fails.
  FileSpec spec{"*.PLT", "/nonexistent-dir/", "NOFILE", ".PLT"};
  EXPECT_FALSE(LoadPlotFile(job, spec, rows, runtime, op));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{"|Fehler beim Öffnen der Datei"_cp});
  EXPECT_EQ(job.count, 2);
  EXPECT_EQ(job.store.Record(2).x, 20);
  EXPECT_EQ(job.extents.minX, 200000.0);
  EXPECT_EQ(job.extents.maxX, 0.0);
}

TEST_F(PlotReaderTest, LabelTextIsSkippedToItsTerminatorAndNeverCuts) {
  struct Case {
    std::string file;
    std::vector<Point> points;
  };
  // LB text runs to its terminator, ETX by default or the character set by DT. A bare DT or IN
  // sets ETX again. Without a terminator the rest of the file is label text, so PD7,7 is lost. Any
  // PD inside the label is never stored, and each file gives one notice counting one LB.
  const Case cases[] = {
      {"SP1;PU0,0;LBSPEED PD5,5\x03;PD10,0;", {{0, 0, 1}, {10, 0, 1 | kDown}}},
      {"SP1;LBCIRCUIT;SP0;PU1,1\x03PD2,2;", {{2, 2, 1 | kDown}}},
      {"SP1;PU0,0LBA\x03PD3,3;", {{0, 0, 1}, {3, 3, 1 | kDown}}},
      {"sp1;pd1,1;lbpd5,5\x03;pd3,3;", {{1, 1, 1 | kDown}, {3, 3, 1 | kDown}}},
      {"SP1;PD1,1LBPD5,5\x03PD3,3;", {{1, 1, 1 | kDown}, {3, 3, 1 | kDown}}},
      {"DT*;SP1;LBAB PD5,5*PD1,1;", {{1, 1, 1 | kDown}}},
      {"dt#,1;sp1;lbpd5,5#pd1,1;", {{1, 1, 1 | kDown}}},
      {"DT*;DT;SP1;LBA*PD5,5\x03PD1,1;", {{1, 1, 1 | kDown}}},   // DT alone: ETX again
      {"DT*;IN;SP1;LBA*PD5,5\x03PD1,1;", {{1, 1, 1 | kDown}}},   // IN: ETX again
      {"SP1;PD1,1;LBNO END PD5,5;PD7,7;", {{1, 1, 1 | kDown}}},  // the rest is label text
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
    EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{"Nicht fräsbare|Befehle übergangen:|LB 1"_cp})
        << c.file;
  }
}

// CO text runs to its closing quote, so an SP2 or PD inside it neither selects a pen nor stores a
// move; no box is shown, and slot 2 stays free.
TEST_F(PlotReaderTest, CommentTextIsSkippedToItsClosingQuote) {
  struct Case {
    std::string file;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"SP1;CO\"SP2 drawing\";PD5,5;", {{5, 5, 1 | kDown}}},
      {"SP1;CO \"PD9,9\";PD1,1;", {{1, 1, 1 | kDown}}},
      {"SP1;PD1,1CO\"PU;SP3\"PD2,2;", {{1, 1, 1 | kDown}, {2, 2, 1 | kDown}}},
      {"sp1;co\"sp2\";pd3,3;", {{3, 3, 1 | kDown}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
    EXPECT_TRUE(op.Boxes().empty()) << c.file;
    EXPECT_EQ(job.tools[1].name, " 1") << c.file;
    EXPECT_EQ(job.tools[2].name, "--") << c.file;
  }
}

// Each unsupported drawing command is counted by mnemonic and listed once in a single Hint box, in
// the order first met (RA twice, the others once). The box comes after the wait notice is closed.
TEST_F(PlotReaderTest, DrawingCommandsThatCannotBeMilledAreNamedInOneNotice) {
  ASSERT_TRUE(
      Load("SP1;PU0,0;RA10,10;RR5,5;RA1,1;EW5,0,90;WG5,0,90;BZ1,1,2,2,3,3;"
           "BR1,1,2,2,3,3;PD4,4;"));
  EXPECT_EQ(Points(), (std::vector<Point>{{0, 0, 1}, {4, 4, 1 | kDown}}));
  ASSERT_EQ(op.Boxes().size(), 1u);
  const auto box = op.Boxes()[0];
  EXPECT_EQ(box.kind, BoxKind::Hint);
  EXPECT_EQ(box.text, "Nicht fräsbare|Befehle übergangen:|RA 2, RR 1, EW 1, WG 1, BZ 1, BR 1"_cp);
  EXPECT_EQ(box.button1, "~O~k");
  // The box is the operator's last call, so it follows the CloseNotice of the wait notice.
  EXPECT_EQ(op.calls.back().what, ScriptedOperator::CallKind::Box) << "after the wait notice";

  // Commands that draw nothing (line type, pen width) give no notice.
  ASSERT_TRUE(Load("IN;LT;PW0.2;VS10;PU1,1;"));
  EXPECT_TRUE(op.Boxes().empty());
}

// A number as an encoded polyline writes it: twice its value (plus one when
// negative) in base 64 or 32, the lowest digit first, the last digit in the
// range of its own.
std::string Encode(std::int64_t n, bool sevenBit = false) {
  // Worked example: Encode(100) starts with v = 200. Since 200 >= 64, it pushes 63 + 200 % 64 = 71
  // and v becomes 3; the last digit is then 191 + 3 = 194. Encode(-3) gives v = 7, a single byte
  // 198. With sevenBit, Encode(10) gives v = 20, a single byte 95 + 20 = 115.
  std::uint64_t v =
      n >= 0 ? 2 * static_cast<std::uint64_t>(n) : 2 * static_cast<std::uint64_t>(-n) + 1;
  const std::uint64_t base = sevenBit ? 32 : 64;
  std::string out;
  // Digits below the last lie from 63 up to 63 + base - 1, so a byte at or above the last-digit
  // range ends the number.
  while (v >= base) {
    out.push_back(static_cast<char>(63 + v % base));
    v /= base;
  }
  out.push_back(static_cast<char>((sevenBit ? 95 : 191) + v));
  return out;
}

// One coordinate pair: x, then y, in the same base.
std::string Pair(std::int64_t x, std::int64_t y, bool sevenBit = false) {
  return Encode(x, sevenBit) + Encode(y, sevenBit);
}

TEST_F(PlotReaderTest, EncodedPolylinesAreReadInEveryForm) {
  struct Case {
    std::string file;
    std::vector<Point> points;
  };
  // The fractional case: Encode(2) after ">" makes each value a count of quarters. 400/4 = 100 and
  // 200/4 = 50 give the absolute cut (100,50); the relative (-3,2) adds -0.75 and 0.5, giving
  // (99.25,50.5), which rounds to (99,51). With user units, SC scales by 10: (5,5) becomes
  // (50,50), and the relative (1,0) adds 10.
  const Case cases[] = {
      // Pen up and absolute for one pair, then relative cuts.
      {"SP1;PE<=" + Pair(0, 0) + Pair(100, 0) + Pair(0, 100) + ";",
       {{0, 0, 1}, {100, 0, 1 | kDown}, {100, 100, 1 | kDown}}},
      // Negative and many-digit numbers (digits that are capital letters).
      {"SP1;PU1000,1000;PE" + Pair(-300, 5000) + Pair(70000, -1) + ";",
       {{1000, 1000, 1}, {700, 6000, 1 | kDown}, {70700, 5999, 1 | kDown}}},
      // Base 32 after the 7-bit flag.
      {"SP1;PE7<" + Pair(10, 10, true) + Pair(-5, 40, true) + Pair(1000, -1000, true) + ";",
       {{10, 10, 1}, {5, 50, 1 | kDown}, {1005, -950, 1 | kDown}}},
      // In 7-bit mode the eighth bit of every byte is dropped.
      {"SP1;PE7" + std::string("\xBC") + Pair(3, 4, true) + ";", {{3, 4, 1}}},
      // Two fractional bits: quarters.
      {"SP1;PE>" + Encode(2) + "=" + Pair(400, 200) + Pair(-3, 2) + ";",
       {{100, 50, 1 | kDown}, {99, 51, 1 | kDown}}},
      // Pens selected inside: pen 2 first, then pen 1.
      {"PE:" + Encode(2) + "<=" + Pair(0, 0) + Pair(5, 5) + ":" + Encode(1) + Pair(0, -5) + ";",
       {{0, 0, 1}, {5, 5, 1 | kDown}, {5, 0, 2 | kDown}}},
      // Flags with their eighth bit set, and bytes that carry nothing.
      {"SP1;PE\xBC\xBD" + Pair(7, 7) + " \r\n\x7F\x90" + Pair(1, 0) + ";",
       {{7, 7, 1}, {8, 7, 1 | kDown}}},
      // User units: the scaling maps them, absolute or relative.
      {"IP0,0,100,100;SC0,10,0,10;SP1;PE=" + Pair(5, 5) + Pair(1, 0) + ";",
       {{50, 50, 1 | kDown}, {60, 50, 1 | kDown}}},
      // The mode before stays; the pen stays as the last move left it.
      {"SP1;PA;PE" + Pair(10, 10) + ";PU20,20;PR;PE<" + Pair(1, 1) + ";PA5,5;",
       {{10, 10, 1 | kDown}, {20, 20, 1}, {21, 21, 1}, {5, 5, 1}}},
      {"SP1;PE;PD1,1;", {{1, 1, 1 | kDown}}},  // no parameters: nothing changes
      // The encoded text never ends the command early nor starts another.
      {"SP1;PE" + Pair(1000, 2000) + ";pe" + Pair(1, 1) + ";",
       {{1000, 2000, 1 | kDown}, {1001, 2001, 1 | kDown}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    EXPECT_TRUE(op.Boxes().empty()) << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
  }
}

// Pairs completed before the fault stay and one syntax error box follows. Encode(30) after ">"
// stores nothing, while the cut-off and bad-flag cases keep their first pair. Reading then goes on
// with the next command, as PD2,2 in the first case shows.
TEST_F(PlotReaderTest, AFaultyEncodedPolylineKeepsItsPairsBeforeTheFault) {
  goOn = 1;
  const struct {
    std::string file;
    std::vector<Point> points;
  } cases[] = {
      {"SP1;PE<=" + Pair(1, 1) + "A?B;PD2,2;", {{1, 1, 1}, {2, 2, 1 | kDown}}},  // cut off
      {"SP1;PE=" + Pair(1, 1) + "!" + Pair(2, 2) + ";", {{1, 1, 1 | kDown}}},    // not a flag
      {"SP1;PE>" + Encode(30) + Pair(1, 1) + ";", {}},                           // 30 bits
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    ASSERT_EQ(op.BoxTexts().size(), 1u) << c.file;
    EXPECT_NE(op.BoxTexts()[0].find("|Syntax-Fehler"), std::string::npos) << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
  }
}

// Only the text between an HP-GL/2 entry (ESC%1B or ESC%0B) and a return to PCL (ESC%0A, ESC%1A)
// or a universal exit is read as plot commands. The PD in the PCL text and the ESC, Ctrl-Z and
// letters inside raster rows are ignored. The PD2,2 after the PJL end is never stored either.
TEST_F(PlotReaderTest, ThePclAroundHpgl2IsSkipped) {
  const std::string pjl = "\x1b%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE=PCL\r\n";
  const std::string pcl =
      "\x1b"
      "E\x1b&l0O\x1b(s0p12.00h10.0v0s0b3T PD9,9 \x1b*r1A";
  // Raster rows carry bytes of any value: Ctrl-Z, ESC, letters.
  const std::string raster =
      "\x1b*b4W\x1a\x1b"
      "PD\x1b*b0m3W;ER\x1b*rB";
  const std::string end =
      "\x1b"
      "E\x1b%-12345X@PJL EOJ\r\n";
  struct Case {
    std::string file;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {pjl + pcl + raster + "\x1b%1BIN;SP1;PU0,0;PD10,10;\x1b%0A" + raster + end,
       {{0, 0, 1}, {10, 10, 1 | kDown}}},
      // ESC%0B enters HP-GL/2 too; a second part goes on where the first left.
      {pcl + "\x1b%0BIN;SP1;PU0,0;\x1b%1A" + raster + "\x1b%0BPD5,5;" + end,
       {{0, 0, 1}, {5, 5, 1 | kDown}}},
      // A universal exit ends the HP-GL/2 part as well.
      {pjl +
           "\x1b"
           "E\x1b%-1BSP1;PD1,1;" +
           end + "PD2,2;",
       {{1, 1, 1 | kDown}}},
      // Encoded polylines inside.
      {pjl + pcl + "\x1b%1BIN;SP1;PE<=" + Pair(0, 0) + Pair(10, 20) + ";\x1b%0A" + end,
       {{0, 0, 1}, {10, 20, 1 | kDown}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    EXPECT_TRUE(op.Boxes().empty()) << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
  }
}

// Each rectangle mills from the current point (10,10) around both corners and back to it.
// Afterwards the earlier pen state and PA/PR mode are restored: with PR kept, PU1,1 goes to
// (11,11). In the scaled case, IP0,0,200,200 with SC0,100,0,100 doubles values: PU5,5 lands at
// (10,10), and ER10,5 reaches (30,20).
TEST_F(PlotReaderTest, EdgeRectanglesMillTheirOutlineBackToTheStart) {
  struct Case {
    const char* file;
    std::vector<Point> points;
  };
  const Point outline[] = {{10, 10, 1},
                           {30, 10, 1 | kDown},
                           {30, 20, 1 | kDown},
                           {10, 20, 1 | kDown},
                           {10, 10, 1 | kDown}};
  // Builds the expected records: the five-point outline plus the one move after the rectangle.
  auto with = [&](Point after) {
    std::vector<Point> points(std::begin(outline), std::end(outline));
    points.push_back(after);
    return points;
  };
  const Case cases[] = {
      {"SP1;PU10,10;EA30,20;PA0,0;", with({0, 0, 1})},
      {"SP1;PU10,10;ER20,10;PA0,0;", with({0, 0, 1})},
      {"SP1;PU10,10;PD;ER20,10;PA0,0;", with({0, 0, 1 | kDown})},  // the pen state stays
      {"SP1;PU10,10;PR;ER20 10;PU1,1;", with({11, 11, 1})},        // the mode stays
      {"IP0,0,200,200;SC0,100,0,100;SP1;PU5,5;ER10,5;PA0,0;", with({0, 0, 1})},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    EXPECT_TRUE(op.Boxes().empty()) << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
  }
  // EA with a single parameter is a syntax error; the points before and after it stay.
  goOn = 1;
  ASSERT_TRUE(Load("PU1,1;EA5;PU2,2;"));
  EXPECT_EQ(op.BoxTexts(), std::vector<std::string>{Box(3, "EA5", "Syntax-Fehler")});
  EXPECT_EQ(Points(), (std::vector<Point>{{1, 1, 0}, {2, 2, 0}}));
}

// Blanks and commas may be mixed as separators, and a sign starts a new number. So "1.5 -2 -1 +2"
// is two pairs, and 1.5 rounds to 2.
TEST_F(PlotReaderTest, BlanksSeparateParametersAsCommasDo) {
  struct Case {
    const char* file;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"PU1 2 3 4;", {{1, 2, 0}, {3, 4, 0}}},
      {"PU 1 , 2 ,3  4;", {{1, 2, 0}, {3, 4, 0}}},
      {"PU1.5 -2 -1 +2;", {{2, -2, 0}, {-1, 2, 0}}},
      {"PU0,0;PD;CI 10 90;",
       {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, {0, -10, 0}, {10, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    const bool circle = std::string(c.file).find("CI") != std::string::npos;
    EXPECT_EQ(op.BoxTexts(),
              circle ? std::vector<std::string>{WithoutPen(4)} : std::vector<std::string>{})
        << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
  }
}

// Without IP, SC maps onto the clip window: 4000 by 2000 mil at 1 mil per file unit. 50/100 of
// 4000 is 2000 and 50/100 of 2000 is 1000. A bare SC, or IN, ends scaling, and a bare IP resets P1
// and P2 to the clip window's corners.
TEST_F(PlotReaderTest, ScalingWithoutInputWindowMapsOntoTheClipWindow) {
  runtime.clipXMil = 4000.0;  // the paper: 4000 x 2000 plotter units of 1 mil
  runtime.clipYMil = 2000.0;
  runtime.milPerFileUnit = 1.0;
  struct Case {
    const char* file;
    std::vector<Point> points;
  };
  // In the last case, IP100,100,300,300 scales 0..100 onto 200 units, a factor of 2. PA0,0 maps to
  // (100,100), and PR10,5 adds (20,10), giving (120,110).
  const Case cases[] = {
      {"SC0,100,0,100;PU50,50,100,100;", {{2000, 1000, 0}, {4000, 2000, 0}}},
      {"PU50,50;", {{50, 50, 0}}},                   // no scaling: plotter units
      {"SC0,100,0,100;SC;PU50,50;", {{50, 50, 0}}},  // SC alone ends scaling
      {"IP100,100,300,300;SC0,100,0,100;SC;PU5,5;", {{5, 5, 0}}},
      {"IP100,100,300,300;SC0,100,0,100;IN;PU5,5;", {{5, 5, 0}}},  // IN resets IP and SC
      {"IP100,100,300,300;IN;SC0,100,0,100;PU50,50;", {{2000, 1000, 0}}},
      {"IP;SC0,100,0,100;PU50,50;", {{2000, 1000, 0}}},  // IP alone: the corners
      {"SC0,100,0,100;IP100,100,300,300;IP;PU50,50;", {{2000, 1000, 0}}},
      {"IP100,100,300,300;SC0,100,0,100;PA0,0;PR10,5;", {{100, 100, 0}, {120, 110, 0}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.file;
    EXPECT_TRUE(op.Boxes().empty()) << c.file;
    EXPECT_EQ(Points(), c.points) << c.file;
  }
  // At 0.1 mil per file unit the window is 40000 by 20000 units, so 50/100 maps to (20000,10000).
  runtime.milPerFileUnit = 0.1;  // 1/10 mil: ten times the plotter units
  ASSERT_TRUE(Load("SC0,100,0,100;PU50,50;"));
  EXPECT_EQ(Points(), (std::vector<Point>{{20000, 10000, 0}}));
}

// Once the store holds 4000 records, blanks, CR/LF and empty commands after the last one raise no
// box.
TEST_F(PlotReaderTest, AFullStoreFollowedOnlyBySeparatorsDropsNothing) {
  std::string file = "PU";
  for (int i = 1; i <= 4000; ++i) file += (i > 1 ? "," : "") + std::to_string(i) + ",0";
  for (const char* end : {";;", "; ", ";\r\n", "; ;\r\n;"}) {
    ASSERT_TRUE(Load(file + end)) << end;
    EXPECT_TRUE(op.Boxes().empty()) << end;
    EXPECT_EQ(job.count, 4000) << end;
  }
  goOn = 1;
  // A real command after the full store, even PU without parameters, still raises the "Zu viele
  // Vektoren" box.
  ASSERT_TRUE(Load(file + "; ;PU;"));
  EXPECT_NE(op.BoxTexts().at(0).find("|Zu viele Vektoren"), std::string::npos);
}

TEST_F(PlotReaderTest, TheDrawingFixtureKeepsItsCuttingMoves) {
  const std::filesystem::path dir(KANT_FIXTURES);
  // The fixture file comes from the KANT_FIXTURES directory; this test reads it through
  // LoadPlotFile as a real file.
  KANT_NEED_FIXTURE(dir / "drawing.plt");
  op = ScriptedOperator{};
  FileSpec spec{"*.PLT", dir.string() + "/", "drawing", ".plt"};
  ASSERT_TRUE(LoadPlotFile(job, spec, rows, runtime, op));
  int cutting = 0;
  for (const Point& p : Points()) cutting += (p.tool & kDown) != 0;
  EXPECT_EQ(cutting, 115);
  EXPECT_TRUE(op.Boxes().empty());
}

// Empty text is no error: Load succeeds with no records and lastVector 0.
TEST_F(PlotReaderTest, EmptyFileGivesAnEmptyJob) {
  ASSERT_TRUE(Load(""));
  EXPECT_EQ(job.count, 0);
  EXPECT_EQ(runtime.lastVector, 0);
}

}  // namespace
}  // namespace kant
