// The teach-in file: its lines for taught positions, the write under a
// temporary name, and the drill file reader taking it back as a job.
#include "job/teach_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "job/drill_reader.h"
#include "settings/runtime.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/temp_dir.h"

namespace kant {
namespace {

struct Taught {
  std::int32_t x, y;
  std::uint8_t tool;
};

// A store holding a job of `jobCount` zero records and the taught positions behind it.
struct TaughtStore {
  explicit TaughtStore(const std::vector<Taught>& taught, RecordNumber jobCount = 3) {
    store.SizeVectorStore(64013);
    store.AllocateVectorStore();
    first = jobCount + 1;
    next = first;
    for (const Taught& t : taught) store.SetRecord(next++, Vector{t.x, t.y, t.tool});
  }
  VectorStore store;
  RecordNumber first = 0, next = 0;
};

const std::vector<std::string> kHeader = {"VELMARN TXR TEACH-IN FILE", "1/1 mil", "%"};

std::vector<std::string> WithHeader(std::vector<std::string> body) {
  std::vector<std::string> lines = kHeader;
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

TEST(TeachFileLines, ToolLinesWhenTheToolChangesAndNeverForToolZero) {
  struct Case {
    const char* name;
    std::vector<Taught> taught;
    std::vector<std::string> body;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"tools 1, 2, 1",
       {{1250, 40, 1}, {0, 0, 2}, {300, 7, 1}},
       {"T01", "X1250Y40", "T02", "X0Y0", "T01", "X300Y7"}},
      {"same tool twice", {{1, 2, 12}, {3, 4, 12}}, {"T12", "X1Y2", "X3Y4"}},
      {"tool 0", {{5, 6, 0}, {7, 8, 1}, {9, 10, 0}}, {"X5Y6", "T01", "X7Y8", "X9Y10"}},
  };
  for (const Case& c : cases) {
    TaughtStore s(c.taught);
    EXPECT_EQ(TeachFileLines(s.store, s.first, s.next), WithHeader(c.body)) << c.name;
  }
}

TEST(TeachFileLines, FollowsTheOrderTable) {
  TaughtStore s({{1, 1, 1}, {2, 2, 1}});
  ASSERT_TRUE(s.store.SwapOrder(s.first, s.first + 1));
  EXPECT_EQ(TeachFileLines(s.store, s.first, s.next), WithHeader({"T01", "X2Y2", "X1Y1"}));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WriteTeachFileLines, WritesCrLfLinesAndLeavesNoTemporary) {
  TempDir dir;
  const std::string path = dir.file("TEACH.NCD");
  std::ofstream(path) << "old";
  ASSERT_TRUE(WriteTeachFileLines(path, WithHeader({"T01", "X1Y2"})));
  EXPECT_EQ(ReadAll(path), "VELMARN TXR TEACH-IN FILE\r\n1/1 mil\r\n%\r\nT01\r\nX1Y2\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()), {}), 1);
}

TEST(WriteTeachFileLines, AFailedWriteLeavesTheFileInPlace) {
  TempDir dir;
  EXPECT_FALSE(WriteTeachFileLines(dir.file("missing/TEACH.NCD"), kHeader));
  // A directory cannot be replaced by a file: the rename fails, nothing is left over.
  std::filesystem::create_directories(dir.file("TEACH.NCD"));
  EXPECT_FALSE(WriteTeachFileLines(dir.file("TEACH.NCD"), kHeader));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("TEACH.NCD")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()), {}), 1);
}

// The reader takes a teach-in file in mil whatever the coordinate setting
// (the shipped one is 1/10 mil): the coordinates come into the coordinate
// unit, and a notice says so unless the setting is 1 mil.
TEST(TeachFile, TheDrillFileReaderTakesItInMilWhateverTheCoordinateSetting) {
  struct Case {
    std::uint16_t setting;  // koordinaten
    double scale;           // coordinate units per mil
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {0, 10.0, {"Teach-In Datei:|in mil gelesen,|nicht in 1/10 mil"}},
      {1, 1.0, {}},
      {2, 0.0254 / 0.025, {"Teach-In Datei:|in mil gelesen,|nicht in 0,025 mm"}},
      {3, 2.54, {"Teach-In Datei:|in mil gelesen,|nicht in 0,010 mm"}},
  };
  const std::vector<Taught> taught = {{1250, 40, 1}, {0, 0, 2}, {300, 7, 1}, {9, 10, 0}};
  TaughtStore s(taught);
  TempDir dir;
  ASSERT_TRUE(WriteTeachFileLines(dir.file("TEACH.NCD"), TeachFileLines(s.store, s.first, s.next)));
  for (const Case& c : cases) {
    Job job;
    ASSERT_TRUE(job.store.SizeVectorStore(64013));
    job.store.AllocateVectorStore();
    ToolTable rows;
    RuntimeValues runtime;
    runtime.coordinateUnit = c.setting;
    runtime.milPerFileUnit = kCoordinateUnits[c.setting].milPerFileUnit;
    runtime.mmPerFileUnit = kCoordinateUnits[c.setting].mmPerFileUnit;
    ScriptedOperator op;
    ASSERT_TRUE(LoadDrillFile(job, dir.spec("TEACH", ".NCD"), rows, runtime, op));
    EXPECT_EQ(op.BoxTexts(), c.boxes) << c.setting;
    for (const auto& box : op.Boxes()) EXPECT_EQ(box.kind, BoxKind::Hint) << c.setting;
    ASSERT_EQ(job.count, taught.size());
    // The slots: T01 -> 1, T02 -> 2, T01 again continues slot 1, and the hole
    // after it keeps that slot; each slot's holes stand together in file order.
    const std::size_t order[] = {0, 2, 3, 1};
    const std::uint8_t slots[] = {1, 1, 1, 2};
    for (std::size_t i = 0; i < taught.size(); ++i) {
      const Vector& r = job.store.Record(i + 1);
      EXPECT_EQ(r.x, Nearest(taught[order[i]].x * c.scale)) << c.setting << ", " << i;
      EXPECT_EQ(r.y, Nearest(taught[order[i]].y * c.scale)) << c.setting << ", " << i;
      EXPECT_EQ(r.tool, slots[i]) << i;
      // Back in mil as the runs take them, each hole is where it was taught.
      if (c.setting < 2) {
        EXPECT_EQ(Nearest(r.x * runtime.milPerFileUnit), taught[order[i]].x);
        EXPECT_EQ(Nearest(r.y * runtime.milPerFileUnit), taught[order[i]].y);
      }
    }
    EXPECT_EQ(job.tools[1].name, "01");
    EXPECT_EQ(job.tools[2].name, "02");
    EXPECT_EQ(job.tools[2].firstIndex, 4);
    EXPECT_EQ(job.tools[3].name, "--");
  }
}

// Only the second line makes a teach-in file: the same line elsewhere in the
// header leaves the integers in the coordinate unit.
TEST(TeachFile, TheUnitLineCountsOnlyAsTheSecondLine) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t x;
    std::size_t boxes;
  };
  const Case cases[] = {
      {"second line", "HEADER\r\n1/1 mil\r\n%\r\nT01\r\nX12Y3\r\n", 120, 1},
      {"blanks and case", "HEADER\r\n 1/1  MIL\r\n%\r\nT01\r\nX12Y3\r\n", 120, 1},
      // Not a teach-in file: its integers' form is guessed, and it lacks the
      // end mark that other drill files have.
      {"third line", "HEADER\r\nOTHER\r\n1/1 mil\r\n%\r\nT01\r\nX12Y3\r\n", 12, 2},
      {"first line", "1/1 mil\r\n%\r\nT01\r\nX12Y3\r\n", 12, 2},
  };
  for (const Case& c : cases) {
    Job job;
    ASSERT_TRUE(job.store.SizeVectorStore(64013));
    job.store.AllocateVectorStore();
    ToolTable rows;
    RuntimeValues runtime;  // 1/10 mil
    ScriptedOperator op;
    ASSERT_TRUE(LoadDrillText(job, c.text, rows, runtime, op)) << c.name;
    ASSERT_EQ(job.count, 1) << c.name;
    EXPECT_EQ(job.store.Record(1).x, c.x) << c.name;
    EXPECT_EQ(job.store.Record(1).y, c.x / 4) << c.name;
    EXPECT_EQ(op.BoxTexts().size(), c.boxes) << c.name;
  }
}

}  // namespace
}  // namespace kant
