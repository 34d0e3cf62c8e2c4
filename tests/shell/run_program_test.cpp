// Whole runs as an operator makes them: the real program on the headless
// screen, the virtual clock and the simulated machine, a public job file
// loaded through the file dialog, the tool data dialog confirmed, "~S~tart",
// and the main screen back with every hole or vector done. The simulator's
// record is the judge: where each hole was drilled and with which tool,
// which stretches were milled, which tool is left in the collet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "apps/drill/drilling_parts.h"
#include "apps/launch/sim_keys_backend.h"
#include "apps/route/routing_parts.h"
#include "job/drill_reader.h"
#include "machine/step_bytes.h"
#include "prep/coordinate_sort.h"
#include "prep/shortest_path.h"
#include "settings/iso_settings.h"
#include "tests/shell/program_harness.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_operator.h"

namespace kant {
namespace {

using keys::AltLetter;
using keys::CharKey;

const std::filesystem::path kFixtures(KANT_FIXTURES);

// A hole as the machine should drill it: X and Y in steps (one step per mil
// with the shipped correction factors), and the job tool.
using Hole = std::tuple<int, int, int>;

// The holes of an Excellon file with "keep zeros" integer coordinates in
// 1/10 mil (clockblock.drl), rounded to whole mils: every "Xnnnnnn Ynnnnnn" line with the tool last
// selected by "Tn" after the header.
std::vector<Hole> HolesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<Hole> holes;
  std::string line;
  bool body = false;
  int tool = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "%") body = true;
    if (!body || line.empty()) continue;
    if (line[0] == 'T') tool = std::stoi(line.substr(1));
    const std::size_t y = line.find('Y');
    if (line[0] == 'X' && y != std::string::npos) {
      holes.emplace_back(std::lround(std::stoi(line.substr(1, y - 1)) / 10.0),
                         std::lround(std::stoi(line.substr(y + 1)) / 10.0), tool);
    }
  }
  std::sort(holes.begin(), holes.end());
  return holes;
}

std::vector<Hole> Drilled(const ControlUnit& unit) {
  std::vector<Hole> holes;
  for (const SimHole& h : unit.Holes()) holes.emplace_back(h.x, h.y, h.tool);
  std::sort(holes.begin(), holes.end());
  return holes;
}

std::string ErrorsOf(const ControlUnit& unit) {
  std::string text;
  for (const SimError& e : unit.Errors()) text += ToText(e.kind) + "\n";
  return text;
}

// Loads the job file in the work folder (the first of the file list),
// confirms the tool data dialog and starts once the main screen shows the
// job's count.
void LoadAndStart(ProgramHarness& h, const std::string& count) {
  h.Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt " + count, {CharKey('S')});
}

void Quit(ProgramHarness& h, const std::string& done) {
  h.Then("Fertig " + done, {CharKey('E')}).Then("Programm beenden?", {CharKey('J')});
}

// The shipped configuration reads coordinates in 1/10 mil, the unit of
// clockblock.drl, and clips at 490 x 320 mm from the origin: the board
// (2.7 to 102.2 mm by 17.1 to 89.5 mm) is worked as it stands in the file.
TEST(WholeRun, DrillsAPublicJobWithTheToolChangerEveryHoleOnceAndThePinBack) {
  const std::filesystem::path file = kFixtures / "clockblock.drl";
  KANT_NEED_FIXTURE(file);
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(file, h.Dir() + "work/CLOCK.NCD");
  h.ToolTableWithoutDiameters();  // drilled by tool number
  h.Then("Max. Bohrungen", {keys::kEnter});
  LoadAndStart(h, "00206");
  Quit(h, "00206");
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  const std::vector<Hole> expected = HolesOf(file);
  ASSERT_EQ(expected.size(), 206u);
  const std::vector<Hole> drilled = Drilled(*h.unit);
  EXPECT_EQ(drilled, expected);  // each at its place with its tool, none twice
  for (const SimHole& hole : h.unit->Holes()) {
    EXPECT_EQ(hole.depth, 102);  // board 1.6 mm + 1.0 mm below it: 102 mil
    EXPECT_EQ(hole.speed, 60000);
  }
  EXPECT_EQ(h.unit->ColletTool(), 0);  // the test pin
  EXPECT_TRUE(h.unit->Hands().empty());
  EXPECT_EQ(ErrorsOf(*h.unit), "");
}

// A small drill file in the shipped unit (1/10 mil): tools 1, 2 and 3 with
// three holes each, 500 mil apart.
const char kThreeToolJob[] =
    "M48\r\nINCH,TZ\r\nT1C0.020\r\nT2C0.030\r\nT3C0.040\r\n%\r\nG90\r\n"
    "T1\r\nX010000Y010000\r\nX015000Y010000\r\nX020000Y010000\r\n"
    "T2\r\nX010000Y020000\r\nX015000Y020000\r\nX020000Y020000\r\n"
    "T3\r\nX010000Y030000\r\nX015000Y030000\r\nX020000Y030000\r\nM30\r\n";

// The number (from 1) of the first byte the machine got after moment t.
std::uint64_t FirstByteAfter(const ControlUnit& unit, Ticks t) {
  std::uint64_t n = 1;
  for (const SimByte& b : unit.Bytes()) {
    if (b.time > t) break;
    ++n;
  }
  return n;
}

// The byte at which ESC stops the run on its way from tool 2's first hole to
// its second, measured on a run of the job to its end (a hole's time is the
// start of its plunge).
std::uint64_t EscByteAfterToolTwosFirstHole() {
  ProgramHarness h(kDrillingProduct);
  std::ofstream(h.Dir() + "work/DREI.NCD") << kThreeToolJob;
  h.ToolTableWithoutDiameters();  // drilled by tool number
  h.Then("Max. Bohrungen", {keys::kEnter});
  LoadAndStart(h, "00009");
  Quit(h, "00009");
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  if (h.unit == nullptr) return 0;
  std::vector<Ticks> plunges;
  for (const SimHole& hole : h.unit->Holes()) {
    if (hole.tool == 2) plunges.push_back(hole.time);
  }
  if (plunges.size() < 2) return 0;
  // Halfway between the two plunges the machine travels in X.
  return (FirstByteAfter(*h.unit, plunges[0]) + FirstByteAfter(*h.unit, plunges[1])) / 2;
}

// A run given up with tool 2 in the collet, then what the operator does next:
// a new job and a tool table and "~S~tart", the Offset command, or "~E~nde".
// Each first puts tool 2 back into its own place (checked at the sensor) and
// takes the pin, so nothing slides tool 2 onto the pin in place 0: the new run
// drills every hole with its tool and ends with the pin.
TEST(WholeRun, AToolKeptAfterAnAbandonGoesBackBeforeALoadTheOffsetCommandOrTheEnd) {
  const std::uint64_t escAt = EscByteAfterToolTwosFirstHole();
  ASSERT_GT(escAt, 0u);
  // Tool 2 back in its place and the pin in the collet.
  const auto toolTwoBack = [](const ProgramHarness& p) {
    ASSERT_NE(p.unit, nullptr);
    EXPECT_EQ(p.unit->ColletTool(), 0);
    EXPECT_EQ(p.unit->PlaceTool(2), 2);
  };
  struct Case {
    const char* name;
    std::function<void(ProgramHarness&)> next;  // from the main screen after the abandon
    std::size_t holes;                          // drilled in all
  };
  const Case cases[] = {
      {"load a job and a tool table, start",
       [&](ProgramHarness& h) {
         h.Then("Vektoren", {CharKey('L')})
             .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
             .Then("Werkzeugdaten", {AltLetter('L')}, toolTwoBack)
             .Then("Dateiauswahl", {keys::kTab, keys::kEnter})  // BOHRKANT.DTD
             .Then("Werkzeugdaten", {keys::kEnter})
             .Then("Gesamt 00009", {CharKey('S')});
         Quit(h, "00009");
       },
       4 + 9},
      {"Offset",
       [&](ProgramHarness& h) {
         h.Then("Vektoren", {CharKey('O')})
             .Then("Offset manuell ansteuern", {keys::kEsc}, toolTwoBack)
             .Then("Vektoren", {CharKey('E')})
             .Then("Programm beenden?", {CharKey('J')});
       },
       4},
      {"Ende",
       [&](ProgramHarness& h) {
         h.Then("Vektoren", {CharKey('E')}).Then("Programm beenden?", {CharKey('J')});
       },
       4},
  };
  for (const Case& c : cases) {
    ProgramHarness h(kDrillingProduct);
    const std::string file = h.Dir() + "work/DREI.NCD";
    std::ofstream(file) << kThreeToolJob;
    h.ToolTableWithoutDiameters();  // drilled by tool number
    // The simulated keyboard presses ESC as byte escAt goes out.
    SimKeysBackend keyed(h.backend);
    h.env.backend = &keyed;
    h.env.simLine = [&h, &keyed, escAt](const ConfigValues& values, Clock& clock) {
      SimSettings settings;
      ApplyConfig(settings, values);
      settings.keys.push_back({escAt, keys::kEsc});
      h.unit = std::make_unique<ControlUnit>(settings);
      keyed.SetKeys(&h.unit->Keys());
      return h.unit->MakeLine(clock);
    };
    h.Then("Max. Bohrungen", {keys::kEnter});
    LoadAndStart(h, "00009");
    h.Then("UNTERBRECHUNG", {AltLetter('A')})
        .Then("Vorgang wurde abgebrochen", {keys::kEsc}, [](const ProgramHarness& p) {
          ASSERT_NE(p.unit, nullptr);
          EXPECT_EQ(p.unit->ColletTool(), 2);
        });
    c.next(h);
    EXPECT_EQ(h.Run(DrillingParts()), 0) << c.name;
    ASSERT_TRUE(h.Missed().empty()) << c.name << "\n" << h.Missed().front();
    EXPECT_TRUE(h.Done()) << c.name;
    ASSERT_NE(h.unit, nullptr);
    EXPECT_EQ(ErrorsOf(*h.unit), "") << c.name;
    ASSERT_EQ(h.unit->Holes().size(), c.holes) << c.name;
    // Every hole with its own tool; the new run drills the whole job.
    const std::vector<Hole> expected = HolesOf(file);
    for (const Hole& hole : Drilled(*h.unit)) {
      EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), hole)) << c.name;
    }
    if (c.holes > 4) {
      std::vector<Hole> newRun;
      for (std::size_t k = 4; k < c.holes; ++k) {
        const SimHole& hole = h.unit->Holes()[k];
        newRun.emplace_back(hole.x, hole.y, hole.tool);
      }
      std::sort(newRun.begin(), newRun.end());
      EXPECT_EQ(newRun, expected) << c.name;
    }
    EXPECT_EQ(h.unit->ColletTool(), 0) << c.name;
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(h.unit->PlaceTool(t), t) << c.name;
    EXPECT_TRUE(h.unit->Hands().empty()) << c.name;
  }
}

// The clockblock run with the tool changer on a line that loses byte `at`
// (counted from the first byte of the port) once. The operator answers the
// interruption with "Weiter" and, asked whether to drill the hole again,
// looks at the board: "Ja" unless the hole is there at full depth already.
struct LossyRun {
  std::vector<std::string> boxes;  // the questions answered, in order
  std::vector<Hole> drilled;       // at full depth
  std::vector<Hole> shallow;       // stopped on the way down
  std::string errors;
  std::string missed;
  int colletTool = kSimNoTool;
  int exitCode = -1;
};

constexpr std::int32_t kClockblockDepth = 102;

LossyRun RunClockblockLosing(const std::filesystem::path& file, std::uint64_t at) {
  LossyRun out;
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(file, h.Dir() + "work/CLOCK.NCD");
  h.ToolTableWithoutDiameters();  // drilled by tool number
  h.env.simLine = [&h, at](const ConfigValues& values, Clock& lineClock) {
    SimSettings settings;
    ApplyConfig(settings, values);
    if (at > 0) settings.dropAtByte = at;
    h.unit = std::make_unique<ControlUnit>(settings);
    return h.unit->MakeLine(lineClock);
  };
  h.Answering([&out](const ProgramHarness& p) -> std::vector<KeyCode> {
    // A question asked again and again is a program that does not go on:
    // the script's end closes it.
    if (out.boxes.size() > 20) return {};
    if (p.Shows("UNTERBRECHUNG")) {
      out.boxes.push_back("UNTERBRECHUNG");
      return {AltLetter('W')};
    }
    if (p.Shows("wiederholen?")) {
      const SimAxes& where = p.unit->Position();
      bool done = false;
      for (const SimHole& hole : p.unit->Holes()) {
        done = done || (hole.x == where.x && hole.y == where.y && hole.depth >= kClockblockDepth);
      }
      out.boxes.push_back(done ? "wiederholen? Nein" : "wiederholen? Ja");
      return {AltLetter(done ? 'N' : 'J')};
    }
    if (p.Shows("defekt")) {
      out.boxes.push_back("defekt");
      return {keys::kEnter};
    }
    return {};
  });
  h.Then("Max. Bohrungen", {keys::kEnter});
  LoadAndStart(h, "00206");
  Quit(h, "00206");
  out.exitCode = h.Run(DrillingParts());
  if (!h.Missed().empty()) out.missed = h.Missed().front();
  if (h.unit == nullptr) return out;
  for (const SimHole& hole : h.unit->Holes()) {
    (hole.depth >= kClockblockDepth ? out.drilled : out.shallow)
        .emplace_back(hole.x, hole.y, hole.tool);
  }
  std::sort(out.drilled.begin(), out.drilled.end());
  out.errors = ErrorsOf(*h.unit);
  out.colletTool = h.unit->ColletTool();
  return out;
}

// The bytes of the clean run's tool changes, as [first, last] byte numbers:
// each from the spindle's stop before the collet opens at a place to the
// spindle's start after the collet closed at the next (to the end of the
// record for the last, which puts the pin back).
std::vector<std::pair<std::uint64_t, std::uint64_t>> ToolChanges(const ControlUnit& unit) {
  const auto& bytes = unit.Bytes();
  std::vector<std::pair<std::uint64_t, std::uint64_t>> changes;
  std::uint64_t stop = 0;
  bool stowed = false;
  for (std::uint64_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i].byte;
    if ((b & 0xC0) != spindle_bits::kImage) continue;
    const bool on = (b & spindle_bits::kOn) != 0;
    const bool open = (b & spindle_bits::kColletOpen) != 0;
    if (!on && !stowed && !open) stop = i + 1;
    if (open) stowed = true;
    if (on && stowed) {
      changes.emplace_back(stop, i + 1);
      stowed = false;
    }
  }
  if (stowed) changes.emplace_back(stop, bytes.size());
  return changes;
}

// A byte lost once anywhere in the run with the automatic tool changer: the
// operator answers every interruption with "Weiter", and the run ends with
// every hole drilled once at full depth with its tool, no tool reported
// defective, the pin back and no simulator error. A hole whose stroke the
// fault stopped on its way down may show a second, shallow hole there. The
// lost bytes are a sample: every tool change (segments 0 to 5) at a stride of
// 1000 bytes, staggered from change to change so that together they fall
// every 166 bytes of a change; the bytes between them (segment 6) every 9973.
class LostByteRun : public ::testing::TestWithParam<int> {};

TEST_P(LostByteRun, DrillsEveryHoleOnceAndReportsNoToolDefective) {
  const std::filesystem::path file = kFixtures / "clockblock.drl";
  KANT_NEED_FIXTURE(file);
  const std::vector<Hole> expected = HolesOf(file);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> changes;
  std::uint64_t runStart = 0;
  std::uint64_t runEnd = 0;
  {
    // The clean run: where its tool changes lie, and where the run begins
    // ("~S~tart" typed) and ends ("Fertig").
    ProgramHarness h(kDrillingProduct);
    std::filesystem::copy_file(file, h.Dir() + "work/CLOCK.NCD");
    h.ToolTableWithoutDiameters();  // drilled by tool number
    h.Then("Max. Bohrungen", {keys::kEnter})
        .Then("--------.---", {CharKey('L')})
        .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
        .Then("Werkzeugdaten", {keys::kEnter})
        .Then("Gesamt 00206", {CharKey('S')},
              [&runStart](const ProgramHarness& p) { runStart = p.unit->Bytes().size(); })
        .Then("Fertig 00206", {CharKey('E')},
              [&runEnd](const ProgramHarness& p) { runEnd = p.unit->Bytes().size(); })
        .Then("Programm beenden?", {CharKey('J')});
    ASSERT_EQ(h.Run(DrillingParts()), 0);
    ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
    ASSERT_EQ(Drilled(*h.unit), expected);
    changes = ToolChanges(*h.unit);
  }
  // The pin for tool 1, tool 1 for 2, ... 4 for 5, and tool 5 for the pin.
  ASSERT_EQ(changes.size(), 6u);
  ASSERT_GT(runStart, 0u);
  // The first change stops no spindle; the last ends with the run.
  changes.front().first = std::max(changes.front().first, runStart);
  changes.back().second = std::min(changes.back().second, runEnd);

  std::vector<std::uint64_t> lost;
  const int segment = GetParam();
  if (segment < 6) {
    const auto& change = changes[static_cast<std::size_t>(segment)];
    for (std::uint64_t at = change.first + 1 + 166 * static_cast<std::uint64_t>(segment);
         at <= change.second; at += 1000) {
      lost.push_back(at);
    }
  } else {
    for (std::uint64_t at = runStart + 1; at <= runEnd; at += 9973) {
      bool inChange = false;
      for (const auto& change : changes) inChange |= at >= change.first && at <= change.second;
      if (!inChange) lost.push_back(at);
    }
  }
  ASSERT_GE(lost.size(), 8u);

  for (const std::uint64_t at : lost) {
    const LossyRun r = RunClockblockLosing(file, at);
    std::string boxes;
    for (const std::string& b : r.boxes) boxes += b + "; ";
    const std::string where = "byte " + std::to_string(at) + ", answered: " + boxes;
    EXPECT_EQ(r.exitCode, 0) << where;
    EXPECT_EQ(r.missed, "") << where;
    EXPECT_EQ(r.drilled, expected) << where;
    EXPECT_LE(r.shallow.size(), 1u) << where;
    EXPECT_EQ(std::count(r.boxes.begin(), r.boxes.end(), "defekt"), 0) << where;
    EXPECT_LE(r.boxes.size(), 2u) << where;
    EXPECT_EQ(r.colletTool, 0) << where;
    EXPECT_EQ(r.errors, "") << where;
  }
}

INSTANTIATE_TEST_SUITE_P(Segments, LostByteRun, ::testing::Range(0, 7));

// Replaces line n (1-based) of a CR LF text file.
void ReplaceLine(const std::string& path, int n, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t from = 0;
  for (int k = 1; k < n; ++k) from = bytes.find("\r\n", from) + 2;
  bytes.replace(from, bytes.find("\r\n", from) - from, text);
  std::ofstream(path, std::ios::binary) << bytes;
}

// The holes of KiCad's drill file (inch, decimal coordinates) in mils, with
// the tool number of each.
std::vector<Hole> KicadHolesOf(const std::filesystem::path& path, int offsetYMil) {
  std::ifstream in(path);
  std::vector<Hole> holes;
  std::string line;
  bool body = false;
  int tool = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "%") body = true;
    if (!body || line.empty()) continue;
    if (line[0] == 'T') tool = std::stoi(line.substr(1));
    const std::size_t y = line.find('Y');
    if (line[0] == 'X' && y != std::string::npos) {
      holes.emplace_back(std::lround(std::stod(line.substr(1, y - 1)) * 1000),
                         std::lround(std::stod(line.substr(y + 1)) * 1000) + offsetYMil, tool);
    }
  }
  return holes;
}

// KiCad's drill file names its drills by size (T1 0.3 mm, T2 0.5 mm), and the
// tool table gives its places' drills: 0.30 mm on place 2, 0.55 mm on place
// 5 (within the 0.05 mm tolerance of 0.5 mm). The box lists the mapping, and
// the machine drills every hole with the drill of its size, fetched from its
// place. The board lies at negative Y in the file: the work offset brings it
// into the clip window.
TEST(WholeRun, DrillsKicadsToolsByTheirSizesFromThePlacesThatHoldThem) {
  const std::filesystem::path file = kFixtures / "gerber/kicad8_heartsao/heart-sao.drl";
  KANT_NEED_FIXTURE(file);
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(file, h.Dir() + "work/heart-sao.drl");
  ReplaceLine(h.Dir() + "work/BOHRKANT.DTD", 21, "02 1.0 0060 60000 0.30");
  ReplaceLine(h.Dir() + "work/BOHRKANT.DTD", 24, "05 1.0 0100 60000 0.55");
  ReplaceLine(h.Dir() + "bin/BOHRKANT.DCF", 20, "140.00         * Nullpunkt-Offset Y (mm)");
  std::string mapping;
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("heart-sao.drl", {keys::kTab, keys::kEnter})
      .Then("Bohrer nach Größe:", {keys::kEnter},
            [&mapping](const ProgramHarness& p) { mapping = p.Screen(); })
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt 00045", {CharKey('S')});
  Quit(h, "00045");
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  EXPECT_NE(mapping.find("T1 0,30>02 0,30"), std::string::npos) << mapping;
  EXPECT_NE(mapping.find("T2 0,50>05 0,55"), std::string::npos) << mapping;
  EXPECT_EQ(mapping.find("alle im Clip"), std::string::npos) << mapping;

  // 140 mm are 5511.8 mil; the holes stand within a mil of the file's places.
  const std::vector<Hole> inFile = KicadHolesOf(file, 5512);
  const std::vector<Hole> drilled = Drilled(*h.unit);
  ASSERT_EQ(drilled.size(), inFile.size());
  const int placeOf[] = {0, 2, 5};  // file tool -> magazine place
  for (const Hole& want : inFile) {
    const auto found = std::find_if(drilled.begin(), drilled.end(), [&want](const Hole& got) {
      return std::abs(std::get<0>(got) - std::get<0>(want)) <= 1 &&
             std::abs(std::get<1>(got) - std::get<1>(want)) <= 1;
    });
    ASSERT_NE(found, drilled.end()) << std::get<0>(want) << " " << std::get<1>(want);
    EXPECT_EQ(std::get<2>(*found), placeOf[std::get<2>(want)])
        << std::get<0>(want) << " " << std::get<1>(want);
  }
  EXPECT_EQ(h.unit->ColletTool(), 0);
  EXPECT_EQ(ErrorsOf(*h.unit), "");
}

// The same file without the work offset: bohrkant says that the holes do not
// all lie in the clip window, with their extents on the machine.
TEST(WholeProgram, DrillingSaysWhenHolesLieOutsideTheClipWindow) {
  const std::filesystem::path file = kFixtures / "gerber/kicad8_heartsao/heart-sao.drl";
  KANT_NEED_FIXTURE(file);
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(file, h.Dir() + "work/heart-sao.drl");
  std::string box;
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("heart-sao.drl", {keys::kTab, keys::kEnter})
      .Then("Bohrer fehlen", {AltLetter('A')})  // the shipped magazine has no 0.3 and 0.5 mm
      .Then("So laden?", {keys::kEnter})
      .Then("Werkzeug, werden", {keys::kEnter})
      .Then("alle im Clip:", {keys::kEnter}, [&box](const ProgramHarness& p) { box = p.Screen(); })
      .Then("Werkzeugdaten", {keys::kEnter});
  Quit(h, "00000");
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  EXPECT_NE(box.find("Bohrungen nicht"), std::string::npos) << box;
  EXPECT_NE(box.find("Y -128.7 bis -85.6"), std::string::npos) << box;
  EXPECT_NE(box.find("Offset anpassen"), std::string::npos) << box;
}

// "Kürzester Weg" chosen in the parameter dialog: the machine drills the
// holes in the order of that sort, tool after tool.
TEST(WholeRun, TheShortestPathOrderIsTheOrderTheMachineDrills) {
  const std::filesystem::path file = kFixtures / "clockblock.drl";
  KANT_NEED_FIXTURE(file);
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(file, h.Dir() + "work/CLOCK.NCD");
  h.ToolTableWithoutDiameters();  // drilled by tool number
  // The shipped configuration says "Spezial"; the next button is the fifth order.
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("Vektoren", {CharKey('K')})
      .Then("Kürzester Weg", {AltLetter('S'), keys::kRight, AltLetter('O')});
  LoadAndStart(h, "00206");
  Quit(h, "00206");
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);

  auto job = std::make_unique<Job>();
  job->store.SizeVectorStore();
  job->store.AllocateVectorStore();
  FileSpec spec;
  spec.name = file.string();
  ToolTable rows{};
  RuntimeValues runtime;
  ScriptedOperator op;
  ASSERT_TRUE(LoadDrillFile(*job, spec, rows, runtime, op));
  ShortestPathOptimiser shortest;
  SortHoles(*job, 4, 0.1, false, op, {nullptr, &shortest});
  std::vector<std::pair<int, int>> expected, drilled;
  for (int p = 1; p <= job->count; ++p) {
    const Vector& v = job->store.AtPosition(p);
    expected.emplace_back(std::lround(v.x / 10.0), std::lround(v.y / 10.0));
  }
  for (const SimHole& hole : h.unit->Holes()) drilled.emplace_back(hole.x, hole.y);
  EXPECT_EQ(drilled, expected);
  EXPECT_EQ(ErrorsOf(*h.unit), "");
}

TEST(WholeRun, DrillsAPublicJobWithManualToolChangesAnsweringEachQuestion) {
  const std::filesystem::path file = kFixtures / "clockblock.drl";
  KANT_NEED_FIXTURE(file);
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(file, h.Dir() + "work/CLOCK.NCD");
  h.ToolTableWithoutDiameters();  // drilled by tool number
  // The automatic changer off in the parameter dialog, for this session.
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("Vektoren", {CharKey('K')})
      .Then("Auto-Ww", {AltLetter('U'), AltLetter('O')});
  LoadAndStart(h, "00206");
  for (const char* tool : {"01", "02", "03", "04", "05"}) {
    h.Then("OK wählen, um", {AltLetter('O')})  // the collet opens: the tool comes out
        .Then(std::string("Werkzeug Nr.          ") + tool, {keys::kEnter})
        .Then("einschalten?", {keys::kEnter});
  }
  Quit(h, "00206");
  // The last tool stayed clamped; the next start takes the pin to be in the
  // collet, so at the end the operator takes the tool out and puts the pin in.
  h.Then("Werkzeug Nr. 5 ist noch eingespannt", {AltLetter('U'), AltLetter('Z'), AltLetter('O')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  // Every tool was put in by hand, so the record knows them all as tool -1.
  std::vector<Hole> expected = HolesOf(file);
  for (Hole& hole : expected) std::get<2>(hole) = -1;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Drilled(*h.unit), expected);
  EXPECT_TRUE(h.Done());
  EXPECT_EQ(h.unit->Hands().size(), 6u);          // five tools and the pin
  EXPECT_EQ(h.unit->ColletTool(), kSimHandTool);  // the pin, put in by hand
  EXPECT_EQ(ErrorsOf(*h.unit), "");
}

// A vector of a plot file as the machine should mill it, in steps.
struct Point {
  int x = 0, y = 0;
};

// The pen-down runs of an HPGL file of single-point PU and PD commands
// (drawing.plt) in plotter units of 0.025 mm, as lists of points in mils.
std::vector<std::vector<Point>> PolylinesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::vector<Point>> lines;
  std::string command;
  while (std::getline(in, command, ';')) {
    command.erase(0, command.find_first_not_of("\r\n"));
    const std::size_t comma = command.find(',');
    if (command.size() < 3 || comma == std::string::npos) continue;
    const double unit = 0.025 / 0.0254;
    const Point p{static_cast<int>(std::lround(std::stoi(command.substr(2, comma - 2)) * unit)),
                  static_cast<int>(std::lround(std::stoi(command.substr(comma + 1)) * unit))};
    if (command.rfind("PU", 0) == 0) lines.push_back({p});
    if (command.rfind("PD", 0) == 0 && !lines.empty()) lines.back().push_back(p);
  }
  return lines;
}

bool Near(int x, int y, const Point& p) { return std::abs(x - p.x) <= 1 && std::abs(y - p.y) <= 1; }

TEST(WholeRun, MillsAPublicPlotFileEveryPenDownRunFromItsStartToItsEnd) {
  const std::filesystem::path file = kFixtures / "drawing.plt";
  KANT_NEED_FIXTURE(file);
  ProgramHarness h(kRoutingProduct);
  int bells = 0;
  h.env.bell = [&bells] { ++bells; };
  std::filesystem::copy_file(file, h.Dir() + "work/DRAWING.PLT");
  h.Then("Max. Vektoren", {keys::kEnter});
  LoadAndStart(h, "00121");
  Quit(h, "00121");
  EXPECT_EQ(h.Run(RoutingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  EXPECT_EQ(bells, 1);  // after "Fertig ..."

  // The simulator joins pieces that lie on one line within two steps into
  // one stretch and ends a stretch a few steps past a bend, so the record is
  // checked run by run: the stretches that follow on each other without
  // lifting form one chain per pen-down run of the file, from its pen-up
  // point to its last pen-down point.
  const std::vector<SimStretch>& stretches = h.unit->Stretches();
  ASSERT_FALSE(stretches.empty());
  std::vector<std::pair<Point, Point>> chains;
  for (std::size_t k = 0; k < stretches.size(); ++k) {
    const SimStretch& s = stretches[k];
    EXPECT_EQ(s.depth, 4);  // tool 1: 0.10 mm in one pass
    EXPECT_EQ(s.tool, 1);
    if (k == 0 || stretches[k - 1].x1 != s.x0 || stretches[k - 1].y1 != s.y0)
      chains.push_back({Point{s.x0, s.y0}, Point{}});
    chains.back().second = Point{s.x1, s.y1};
  }
  const std::vector<std::vector<Point>> runs = PolylinesOf(file);
  ASSERT_EQ(runs.size(), 6u);
  ASSERT_EQ(chains.size(), runs.size());
  for (std::size_t k = 0; k < runs.size(); ++k) {
    EXPECT_TRUE(Near(chains[k].first.x, chains[k].first.y, runs[k].front())) << "run " << k;
    EXPECT_TRUE(Near(chains[k].second.x, chains[k].second.y, runs[k].back())) << "run " << k;
  }
  EXPECT_EQ(h.unit->ColletTool(), 0);
  EXPECT_EQ(ErrorsOf(*h.unit), "");
}

TEST(WholeRun, StartIsGreyedWithoutAJobAndAJobWithoutHolesMovesNothing) {
  ProgramHarness h(kDrillingProduct);
  // A drill file that reads well but holds no hole.
  std::ofstream(h.Dir() + "work/LEER.NCD") << "M48\r\nT01C0.8\r\n%\r\nM30\r\n";
  // Without a job "~S~tart" is drawn like the other disabled commands and
  // does nothing: no box, no move.
  const auto startLooksGreyed = [](const ProgramHarness& p) {
    int row = 0;  // the row of "Konfig.", "Tools", "Start" and "Laden"
    while (row < 24 && p.backend.Find(row, "Konfig.") < 0) ++row;
    const int start = p.backend.Find(row, "Start");
    const int tools = p.backend.Find(row, "Tools");
    ASSERT_GE(start, 0);
    ASSERT_GE(tools, 0);
    EXPECT_NE(p.backend.AttrAt(start + 1, row), p.backend.AttrAt(tools + 1, row));
  };
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('S'), AltLetter('S')}, startLooksGreyed)
      .Then("--------.---", {CharKey('L')},
            [](const ProgramHarness& p) { EXPECT_FALSE(p.Shows("Nichts zu tun")); })
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("LEER.NCD", {CharKey('S')})
      .Then("Nichts zu tun", {keys::kEnter})
      .Then("von  00000", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  const SimAxes start = SimSettings{}.start;
  EXPECT_EQ(h.unit->Position().x, start.x);
  EXPECT_EQ(h.unit->Position().y, start.y);
  EXPECT_EQ(h.unit->Position().z, start.z);
  EXPECT_TRUE(h.unit->Holes().empty());
}

// A drill file with holes that no tool covers: one before the first tool
// and two after T0 (a tool the header does not define), and fifteen tools:
// T2 and T3, both without a size, share a slot. Loading counts the holes
// without a tool, the run drills every other hole with its tool (T15's too),
// never plunges the pin, and lists them at the end.
TEST(WholeRun, HolesWithoutAToolAreCountedAtLoadingAndNotDrilled) {
  ProgramHarness h(kDrillingProduct);
  // Coordinates in 1/10 mil, the shipped setting: X1000 is 100 mil.
  std::string text = "M48\r\nT1C0.8\r\n%\r\nX5000Y5000\r\nT1\r\nX10000Y10000\r\n";
  text += "T0\r\nX20000Y10000\r\nX30000Y10000\r\n";
  std::vector<Hole> expected = {{1000, 1000, 1}};
  for (int t = 2; t <= 14; ++t) {
    text += "T" + std::to_string(t) + "\r\nX" + std::to_string(10000 * t) + "Y20000\r\n";
    expected.emplace_back(1000 * t, 2000, t <= 2 ? t : t - 1);
  }
  text += "T15\r\nX40000Y30000\r\nM30\r\n";
  expected.emplace_back(4000, 3000, 14);
  std::ofstream(h.Dir() + "work/OHNE.NCD") << text;
  h.ToolTableWithoutDiameters();  // drilled by tool number
  std::sort(expected.begin(), expected.end());
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Mehr als 14 Tools", {AltLetter('L')},
            [](const ProgramHarness& p) { EXPECT_TRUE(p.Shows("T2+T3")); })
      .Then("Werkzeug, werden", {keys::kEnter},
            [](const ProgramHarness& p) { EXPECT_TRUE(p.Shows("3 Bohrungen ohne")); })
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt 00018", {CharKey('S')})
      .Then("Werkzeug, nicht", {keys::kEnter},
            [](const ProgramHarness& p) {
              EXPECT_TRUE(p.Shows("3 Bohrungen ohne"));
              EXPECT_TRUE(p.Shows("gebohrt"));
            })
      .Then("Fertig 00015", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  EXPECT_EQ(Drilled(*h.unit), expected);
  EXPECT_EQ(ErrorsOf(*h.unit), "");
  EXPECT_EQ(h.unit->ColletTool(), 0);  // the test pin, back in the collet at the end
}

// A board made of two pads joined by a track and a round pad apart, and its
// outline (50 x 30 mm, drawn with a 0.1 mm line), in mm with four decimals.
constexpr const char* kBoardCopper =
    "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.0000*%\n%ADD11R,2.0000X2.0000*%\n"
    "D11*\nX100000Y100000D03*\nX200000Y100000D03*\n"
    "D10*\nX100000Y100000D02*\nX200000Y100000D01*\nX150000Y200000D03*\nM02*\n";
constexpr const char* kBoardOutline =
    "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,0.1000*%\nD10*\nX0Y0D02*\nX500000Y0D01*\n"
    "X500000Y300000D01*\nX0Y300000D01*\nX0Y0D01*\nM02*\n";

// Sets the work offset X and Y (mm, as the configuration writes it) in the
// routing program's configuration before it starts.
void SetWorkOffset(ProgramHarness& h, const std::string& mm) {
  const std::string path = h.Dir() + "bin/FRASKANT.RCF";
  std::string config = ReadBytes(path);
  for (const char* axis : {"X", "Y"}) {
    const std::string line = std::string("* Nullpunkt-Offset ") + axis;
    const std::size_t at = config.find(line);
    ASSERT_NE(at, std::string::npos);
    const std::size_t start = config.rfind('\n', at) + 1;
    config.replace(start, at - start, mm + std::string(at - start - mm.size(), ' '));
  }
  WriteBytes(path, config);
}

// Loading a board whose paths leave the clip window (the outline runs 1 mm
// left of and below the origin) says where they lie on the machine; tabs
// whose gaps do not fit round the outline are left out, and said so.
TEST(WholeRun, GerberLoadSaysWhenTabsDoNotFitOrThePathsLeaveTheClipWindow) {
  ProgramHarness h(kRoutingProduct);
  WriteBytes(h.Dir() + "work/BOARD.GBR", kBoardCopper);
  WriteBytes(h.Dir() + "work/EDGE.GBR", kBoardOutline);
  const FileSpec iso{"", h.Dir() + "bin/", "FRASKANT", ".ISO"};
  // Twenty tabs of 7 mm and the 2 mm tool: 180 mm of gaps round 166 mm.
  ASSERT_TRUE(SaveIsoSettings(iso, IsoValues{0.4, 1, 0.5, 0, 2.0, 20, 7.0, "EDGE.GBR"}));
  h.Then("Max. Vektoren", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Isolieren", {keys::AltLetter('O')})
      .Then("Haltestege", {keys::kEnter},
            [](const ProgramHarness& p) { EXPECT_TRUE(p.Shows("ohne Stege gefräst")); })
      .Then("im Clip-Fenster", {keys::kEnter},
            [](const ProgramHarness& p) {
              EXPECT_TRUE(p.Shows("X -1.0 bis 51.0"));
              EXPECT_TRUE(p.Shows("Y -1.0 bis 31.0"));
              EXPECT_TRUE(p.Shows("Offset anpassen"));
            })
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(RoutingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
}

// A board too large for the store: the load says how many records it needs,
// how many there is room for and what helps, and leaves no job behind.
TEST(WholeRun, GerberJobTooLargeForTheStoreIsRefused) {
  ProgramHarness h(kRoutingProduct);
  h.env.memoryBudget = 12000 + 13 * 4001;  // room for 4000 records
  // Twenty round pads 10 mm apart, each milled round in nine passes.
  std::string copper = "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.0000*%\nD10*\n";
  for (int x = 1; x <= 5; ++x) {
    for (int y = 1; y <= 4; ++y) {
      copper += "X" + std::to_string(x * 100000) + "Y" + std::to_string(y * 100000) + "D03*\n";
    }
  }
  WriteBytes(h.Dir() + "work/PADS.GBR", copper + "M02*\n");
  const FileSpec iso{"", h.Dir() + "bin/", "FRASKANT", ".ISO"};
  ASSERT_TRUE(SaveIsoSettings(iso, IsoValues{0.4, 9, 0.5, 0, 2.0, 0, 1.0, ""}));
  h.Then("Max. Vektoren", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Isolieren", {keys::AltLetter('O')})
      .Then("Zu viele Vektoren", {keys::kEnter},
            [](const ProgramHarness& p) {
              EXPECT_TRUE(p.Shows("7500 nötig,")) << p.Screen();
              EXPECT_TRUE(p.Shows("Platz für 4000"));
              EXPECT_TRUE(p.Shows("Kreiswinkel größer:"));
              EXPECT_TRUE(p.Shows("weniger Vektoren"));
            })
      .Then("--------.---", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(RoutingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
}

// Distance (mm) of a point from the board's copper: the rectangle pads at
// (10, 10) and (20, 10), the track between them, the round pad at (15, 20).
double CopperDistance(double x, double y) {
  const auto box = [](double px, double py, double x0, double y0, double x1, double y1) {
    const double dx = std::max({x0 - px, 0.0, px - x1});
    const double dy = std::max({y0 - py, 0.0, py - y1});
    return std::hypot(dx, dy);
  };
  return std::min({box(x, y, 9, 9, 11, 11), box(x, y, 19, 9, 21, 11), box(x, y, 10, 9.5, 20, 10.5),
                   std::max(std::hypot(x - 15, y - 20) - 0.5, 0.0)});
}

TEST(WholeRun, MillsABoardFromItsGerberFilesIsolationAndOutlineWithTheirTools) {
  ProgramHarness h(kRoutingProduct);
  // Recognised by its content, whatever its name says.
  WriteBytes(h.Dir() + "work/BOARD.PLT", kBoardCopper);
  WriteBytes(h.Dir() + "work/EDGE.GBR", kBoardOutline);
  // The outline path runs 1 mm left of and below the board's corner at the
  // origin: a work offset of 5 mm brings it into the clip window.
  SetWorkOffset(h, "5.00");
  // The dialog's values as the operator left them: 0.4 mm tool, two passes,
  // the outline with a 2 mm tool and two tabs.
  const FileSpec iso{"", h.Dir() + "bin/", "FRASKANT", ".ISO"};
  ASSERT_TRUE(SaveIsoSettings(iso, IsoValues{0.4, 2, 0.5, 0, 2.0, 2, 1.0, "EDGE.GBR"}));
  h.Then("Max. Vektoren", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Isolieren", {keys::AltLetter('O')})
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt", {CharKey('S')})
      .Then("Fertig", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(RoutingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  EXPECT_EQ(ErrorsOf(*h.unit), "");

  // Steps are mils. The isolation (tool 1) stays 0.2 mm from the copper
  // (within the steps' rounding) and the first pass goes round it at that
  // distance; the outline (tool 2) runs 1 mm outside the board's edge.
  const double mmPerStep = 0.0254, offset = 5.0;
  double nearest = 1e9;
  int isolation = 0;
  int sides[4] = {0, 0, 0, 0};  // outline points left, right, below and above the board
  for (const SimStretch& s : h.unit->Stretches()) {
    for (const auto& [sx, sy] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}}) {
      const double x = sx * mmPerStep - offset, y = sy * mmPerStep - offset;
      if (s.tool == 1) {
        ++isolation;
        nearest = std::min(nearest, CopperDistance(x, y));
      } else {
        ASSERT_EQ(s.tool, 2);
        const double dx = std::max({-x, 0.0, x - 50}), dy = std::max({-y, 0.0, y - 30});
        EXPECT_NEAR(std::hypot(dx, dy), 1.0, 0.05) << x << " " << y;
        sides[0] += x < 0;
        sides[1] += x > 50;
        sides[2] += y < 0;
        sides[3] += y > 30;
      }
    }
  }
  EXPECT_GT(isolation, 0);
  for (int side : sides) EXPECT_GT(side, 0);
  EXPECT_NEAR(nearest, 0.2, 0.04);
  EXPECT_EQ(h.unit->ColletTool(), 0);
}

}  // namespace
}  // namespace kant
