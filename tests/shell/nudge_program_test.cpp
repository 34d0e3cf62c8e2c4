// PgDn and PgUp pressed during a whole drilling run with the tool changer:
// the demo job PLATINE.NCD with the shipped settings, the keys pressed by the
// simulated keyboard at given bytes of the line, as KANT_SIM_KEYS does. The
// simulator's record is the judge: every hole drilled once at its place, each
// as deep as the nudges before it made the work, within the stroke, the pin
// back, no motor stalled, no tool changed by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "apps/drill/drilling_parts.h"
#include "apps/launch/sim_keys_backend.h"
#include "machine/step_bytes.h"
#include "tests/shell/program_harness.h"

namespace kant {
namespace {

using keys::CharKey;

// Board 1.6 mm and 1.0 mm below it for the job's three tools: 102 mil.
constexpr std::int32_t kDepth = 102;
// What the nudge may add with the shipped settings: the stroke limit
// (30 mm, 1181 steps) less the approach height (21.9 mm, 862), the
// clearance (5 mm, 197) and the full depth.
constexpr std::int32_t kRoomDown = 1181 - 862 - 197 - kDepth;

struct NudgeRun {
  const char* name;
  std::vector<SimKeyPress> keys;
  std::int32_t lastDepth;  // of the holes drilled after the last nudge step
};

void PrintTo(const NudgeRun& run, std::ostream* os) { *os << run.name; }

std::vector<SimKeyPress> Presses(KeyCode key, int count, std::uint64_t from, std::uint64_t every) {
  std::vector<SimKeyPress> presses;
  for (int i = 0; i < count; ++i) presses.push_back(SimKeyPress{from + every * i, key});
  return presses;
}

class ZNudgeRun : public ::testing::TestWithParam<NudgeRun> {};

TEST_P(ZNudgeRun, EveryHoleAtTheNudgedDepthThePinBackNothingLost) {
  const NudgeRun& c = GetParam();
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(std::string(KANT_SOURCE_DIR) + "/tools/demo/PLATINE.NCD",
                             h.Dir() + "work/PLATINE.NCD");
  h.ToolTableWithoutDiameters();  // drilled by tool number
  // The simulated keyboard's keys reach the program as the launcher's do.
  SimKeysBackend keyed(h.backend);
  h.env.backend = &keyed;
  h.env.simLine = [&h, &keyed, &c](const ConfigValues& values, Clock& lineClock) {
    SimSettings settings;
    ApplyConfig(settings, values);
    settings.keys = c.keys;
    h.unit = std::make_unique<ControlUnit>(settings);
    keyed.SetKeys(&h.unit->Keys());
    return h.unit->MakeLine(lineClock);
  };
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt 00030", {CharKey('S')})
      .Then("Fertig 00030", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  const ControlUnit& unit = *h.unit;

  // Each hole as deep as the nudge steps before it (Z steps in XY bytes)
  // made the work.
  const std::vector<SimByte>& bytes = unit.Bytes();
  std::size_t next = 0;
  std::int32_t nudged = 0;
  std::vector<std::tuple<int, int>> places;
  for (const SimHole& hole : unit.Holes()) {
    for (; next < bytes.size() && bytes[next].time < hole.time; ++next) {
      const std::uint8_t b = bytes[next].byte;
      const bool xy = (b & (step_bits::kXStep | step_bits::kYStep)) != 0;
      if (b < 0x80 && xy && (b & step_bits::kZStep) != 0)
        nudged += (b & step_bits::kZUp) != 0 ? -1 : 1;
    }
    EXPECT_EQ(hole.depth, kDepth + nudged) << c.name << ": hole at " << hole.x << "," << hole.y;
    EXPECT_LE(hole.depth, kDepth + kRoomDown) << c.name;
    places.emplace_back(hole.x, hole.y);
  }
  EXPECT_EQ(unit.Holes().back().depth, c.lastDepth) << c.name;
  EXPECT_EQ(unit.Holes().size(), 30u) << c.name;
  std::sort(places.begin(), places.end());
  EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end()) << c.name;

  EXPECT_EQ(unit.ColletTool(), 0) << c.name;  // the pin
  EXPECT_TRUE(unit.Hands().empty()) << c.name;
  EXPECT_EQ(unit.Position(), (SimAxes{0, 0, 0})) << c.name;
  std::string errors;
  for (const SimError& e : unit.Errors()) errors += ToText(e.kind) + "\n";
  EXPECT_EQ(errors, "") << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ZNudgeRun,
    ::testing::Values(
        // The keys of the first report: they fall into tool changes, where Z
        // stands at its upper stop and they do nothing, but for the one
        // read during the first hole of tool 3.
        NudgeRun{"five PgDn at random", Presses(keys::kPgDn, 5, 110000, 20000), kDepth + 4},
        // While tool 1 drills its holes (bytes 54 000 to 68 000).
        NudgeRun{"five PgDn", Presses(keys::kPgDn, 5, 55000, 1000), kDepth + 20},
        NudgeRun{"forty PgDn", Presses(keys::kPgDn, 40, 55000, 100), kDepth + kRoomDown},
        NudgeRun{"one PgUp", Presses(keys::kPgUp, 1, 55000, 0), kDepth - 4},
        NudgeRun{"three PgDn, then two PgUp",
                 {{55000, keys::kPgDn},
                  {56000, keys::kPgDn},
                  {57000, keys::kPgDn},
                  {62000, keys::kPgUp},
                  {63000, keys::kPgUp}},
                 kDepth + 4}),
    [](const ::testing::TestParamInfo<NudgeRun>& param) {
      return "Case" + std::to_string(param.index);
    });

}  // namespace
}  // namespace kant
