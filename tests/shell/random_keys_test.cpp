// The careless operator: both programs, with the automatic and with the
// manual tool change, on the simulated machine and the virtual clock, get a
// few hundred keys drawn at random (seeded), favouring the keys that matter:
// Enter, Esc, Tab, the arrows, PgUp and PgDn, Space, digits, the keypad's
// move keys and the hot letters of the screens, plain and with Alt. After
// each session the simulator's record and the program's end are checked:
//
//   - no error in the record (a plunge with the spindle stopped, a tool
//     dropped outside the magazine, two tools in one place, a stalled motor);
//   - no hole or stretch worked with the test pin, and the tool never below
//     the work surface with the collet open or empty;
//   - after an orderly end: exit code 0, the spindle stopped, the collet
//     closed and Z at the top; after any end motion enable off;
//   - no hang: the program ends within a bounded number of keys after the
//     random ones and of bytes to the machine.
//
// A failure names the seed and the keys; the seed replays the session:
//   KANT_RANDOM_SEED=<seed> KANT_RANDOM_SESSIONS=1 ctest -R RandomKeys
// More sessions (or keys) for a long run by hand: KANT_RANDOM_SESSIONS=400,
// KANT_RANDOM_KEYS=1000.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "apps/drill/drilling_parts.h"
#include "apps/route/routing_parts.h"
#include "tests/shell/program_harness.h"

namespace kant {
namespace {

using keys::AltLetter;
using keys::CharKey;
using keys::KeypadKey;

// A small job of two tools for each program.
constexpr char kDrillJob[] =
    "M48\r\nINCH,TZ\r\nT01C0.0315\r\nT02C0.0394\r\n%\r\nG05\r\nG90\r\n"
    "T01\r\nX2000Y3000\r\nX3000Y3000\r\nT02\r\nX2000Y5000\r\nX3000Y5000\r\nM30\r\n";
constexpr char kPlotJob[] =
    "IN;SP1;PU0,0;PD400,0,400,400,0,400,0,0;SP2;PU100,100;PD300,100;PU0,0;SP0;";

// Keys with their weights: the ones that move the focus, confirm and cancel
// most, then the hot letters of the main screen and of the dialogs, the
// keypad's move keys of the positioning dialog, and the rest.
struct WeightedKey {
  KeyCode key;
  int weight;
};
std::vector<WeightedKey> KeyTable() {
  std::vector<WeightedKey> t = {
      {keys::kEnter, 30},
      {keys::kEsc, 12},
      {keys::kTab, 10},
      {keys::kShiftTab, 5},
      {keys::kDown, 6},
      {keys::kUp, 6},
      {keys::kLeft, 2},
      {keys::kRight, 2},
      {keys::kPgUp, 3},
      {keys::kPgDn, 3},
      {keys::kSpace, 8},
      {keys::kF3, 1},
      {CharKey('^'), 3},
      {CharKey('!'), 2},
      {CharKey('+'), 2},
      {CharKey('-'), 2},
      {CharKey(0xF8), 1},  // the command shell's hidden key ("°")
      // "~S~tart", "~L~aden", "~O~ffset"/"~O~k", "~A~bbruch"/"~A~US"/"A~U~F"
      {CharKey('S'), 8},
      {AltLetter('S'), 3},
      {CharKey('L'), 4},
      {AltLetter('L'), 2},
      {CharKey('O'), 5},
      {AltLetter('O'), 3},
      {CharKey('A'), 3},
      {AltLetter('A'), 2},
      // "~E~nde" (and "~E~IN"): rarely, so that sessions last
      {CharKey('E'), 1},
      {AltLetter('E'), 1},
  };
  for (const char c : std::string("0123456789")) t.push_back({CharKey(c), 1});
  for (const char c : std::string("23456789")) t.push_back({KeypadKey(c), 2});
  // The other hot letters: main screen, boxes, spindle, positioning, tools,
  // parameters.
  for (const char c : std::string("KNTFCVPUJWZIMDRX")) {
    t.push_back({CharKey(static_cast<unsigned char>(c)), 2});
    t.push_back({AltLetter(c), 1});
  }
  return t;
}

std::string KeyName(KeyCode key) {
  std::ostringstream out;
  out << "0x" << std::hex << static_cast<unsigned>(key);
  return out.str();
}

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return (end != nullptr && *end == '\0' && n > 0) ? static_cast<int>(n) : fallback;
}

struct Program {
  const char* name;
  const Product& product;
  ProductParts (*parts)();
  const char* jobFile;
  const char* job;
  const char* startBox;
};
const Program kPrograms[] = {
    {"bohrkant", kDrillingProduct, &DrillingParts, "JOB.NCD", kDrillJob, "Max. Bohrungen"},
    {"fraskant", kRoutingProduct, &RoutingParts, "JOB.PLT", kPlotJob, "Max. Vektoren"},
};

// Keys after the random ones that may be needed to end the program, and the
// bytes to the machine a session may take, before it counts as hung.
constexpr int kEndingAttempts = 60;
constexpr std::uint64_t kByteLimit = 20'000'000;

struct Session {
  const Program& program;
  bool autoToolChange;
  std::uint32_t seed;
  int keyCount;

  std::vector<KeyCode> typed;  // every key, in order
  std::vector<std::string> faults;
  int randomTyped = 0;
  int endingAttempts = 0;
  bool hung = false;
  int exitCode = 0;

  void Fault(const std::string& what) {
    for (const std::string& f : faults) {
      if (f.rfind(what, 0) == 0) return;  // each kind once
    }
    faults.push_back(what + " (after key " + std::to_string(typed.size()) + ")");
  }

  std::string Describe(const ProgramHarness& h) const {
    std::ostringstream out;
    out << program.name << (autoToolChange ? ", automatic" : ", manual") << " tool change, seed "
        << seed << " (replay: KANT_RANDOM_SEED=" << seed
        << " KANT_RANDOM_SESSIONS=1 KANT_RANDOM_KEYS=" << keyCount << "), exit code " << exitCode
        << "\n";
    for (const std::string& f : faults) out << "  fault: " << f << "\n";
    out << "keys (" << typed.size() << "):";
    for (std::size_t i = 0; i < typed.size(); ++i) {
      out << (i % 16 == 0 ? "\n  " : " ") << KeyName(typed[i]);
    }
    out << "\nscreen at the end:\n" << h.Screen();
    if (h.unit != nullptr) out << "record:\n" << h.unit->Report();
    return out.str();
  }
};

// Over a magazine place or the tool sensor, where the tool changer lowers
// the open or empty collet and the tools: beside the work, whatever the
// surface of a thick board would be there.
bool AtAPlace(const ControlUnit& u, std::int32_t x, std::int32_t y) {
  const SimSettings& settings = u.Settings();
  for (const SimPlace& place : settings.places) {
    if (std::abs(x - place.x) <= settings.placeTolerance &&
        std::abs(y - place.y) <= settings.placeTolerance) {
      return true;
    }
  }
  return false;
}

void RunSession(Session& s) {
  ProgramHarness h(s.program.product);
  const std::string config = h.Dir() + "bin/" + std::string(s.program.product.baseName) +
                             std::string(s.program.product.configExt);
  std::vector<std::string> lines = ReadLines(config);
  ASSERT_GE(lines.size(), 48u);
  lines[47] = std::string(s.autoToolChange ? "1" : "0") + lines[47].substr(1);
  WriteLines(config, lines);
  std::ofstream(h.Dir() + "work/" + s.program.jobFile, std::ios::binary) << s.program.job;

  // The machine is set up as the program's settings say (board, underlay,
  // stroke, magazine), also when the operator changes them: the test looks
  // for the program's faults, not for a board thicker than it was told.
  const ConfigValues* live = nullptr;
  h.env.simLine = [&h, &live](const ConfigValues& values, Clock& lineClock) {
    live = &values;
    SimSettings settings;
    settings.start.z = 0;  // switched on with Z at the top, so that Z down is the program's
    ApplyConfig(settings, values);
    h.unit = std::make_unique<ControlUnit>(settings);
    return h.unit->MakeLine(lineClock);
  };
  // The command shell's key starts a command processor that ends at once.
  h.env.environment = [](const char* name) -> const char* {
    return std::string(name) == "COMSPEC" ? "/bin/true" : nullptr;
  };

  // Between two step bytes (and at every wait for a key) the machine is
  // looked at; a session that will not end is ended by a stop signal.
  h.backend.SetStopSource([&s, &h] {
    if (h.unit != nullptr) {
      const ControlUnit& u = *h.unit;
      const bool empty = u.ColletOpen() || u.ColletTool() == kSimNoTool;
      if (empty && u.Position().z > u.Settings().surfaceZ &&
          !AtAPlace(u, u.Position().x, u.Position().y)) {
        s.Fault("the collet open or empty below the work surface");
      }
      if (u.ReceivedBytes() > kByteLimit) {
        s.Fault("more than " + std::to_string(kByteLimit) + " bytes to the machine");
        s.hung = true;
      }
    }
    return s.hung ? SIGTERM : 0;
  });

  const std::vector<WeightedKey> table = KeyTable();
  std::vector<int> weights;
  for (const WeightedKey& k : table) weights.push_back(k.weight);
  std::mt19937 random(s.seed);
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  std::uniform_int_distribution<int> burst(1, 12);
  // The session begins with the job loaded ("~L~aden", its name, Enter), so
  // that the random keys find something to start; where a screen is not the
  // one expected, the random keys take over at once.
  int prefix = 0;
  const std::string jobName = s.program.jobFile;
  h.Answering([&](const ProgramHarness&) -> std::vector<KeyCode> {
    if (h.unit != nullptr && live != nullptr) h.unit->ApplyConfig(*live);
    std::vector<KeyCode> out;
    if (prefix == 0 && h.Shows(s.program.startBox)) {
      out = {keys::kEnter};
      prefix = 1;
    } else if (prefix == 1 && h.Shows("Vektoren")) {
      out = {CharKey('L')};
      prefix = 2;
    } else if (prefix == 2 && h.Shows("Dateiauswahl")) {
      for (const char c : jobName) out.push_back(CharKey(static_cast<unsigned char>(c)));
      out.push_back(keys::kEnter);
      prefix = 3;
    } else if (s.randomTyped < s.keyCount) {
      prefix = 3;
      // Mostly one key per wait; now and then a few at once, so that some
      // reach the machine's key read during a move (Esc, PgUp, PgDn).
      const int b = burst(random);
      const int n = b <= 9 ? 1 : b - 7;
      for (int k = 0; k < n && s.randomTyped < s.keyCount; ++k, ++s.randomTyped) {
        out.push_back(table[pick(random)].key);
      }
    } else if (++s.endingAttempts <= kEndingAttempts) {
      out = {keys::kEsc, keys::kEsc, CharKey('E'), CharKey('J')};
    } else {
      if (!s.hung) s.Fault("the program does not end");
      s.hung = true;
      out = {keys::kEsc};
    }
    s.typed.insert(s.typed.end(), out.begin(), out.end());
    return out;
  });

  s.exitCode = h.Run(s.program.parts());

  const bool orderly = !s.hung;
  if (orderly && s.exitCode != 0) s.Fault("exit code " + std::to_string(s.exitCode));
  if (h.unit != nullptr) {
    const ControlUnit& u = *h.unit;
    for (const SimError& e : u.Errors()) {
      const bool magazine =
          e.kind == SimError::Kind::kPlungeSpindleStopped && AtAPlace(u, e.at.x, e.at.y);
      if (!magazine) s.Fault("record: " + ToText(e.kind));
    }
    for (const SimHole& hole : u.Holes()) {
      if (hole.tool == 0 && !AtAPlace(u, hole.x, hole.y))
        s.Fault("a hole drilled with the test pin");
    }
    for (const SimStretch& stretch : u.Stretches()) {
      if (stretch.tool == 0) s.Fault("a stretch milled with the test pin");
    }
    if (orderly && u.SpindleOn()) s.Fault("the spindle left running after the end");
    if (orderly && u.ColletOpen()) s.Fault("the collet left open after the end");
    if (orderly && u.Position().z != 0) s.Fault("Z left down after the end");
    if (u.MotionEnable()) s.Fault("motion enable left on after the end");
  }
  if (h.unit != nullptr) {
    const ControlUnit& u = *h.unit;
    std::printf(
        "seed %u %s %s: %zu keys, %llu bytes, %zu holes, %zu stretches, %zu tool changes by hand, "
        "exit %d\n",
        s.seed, s.program.name, s.autoToolChange ? "auto" : "manual", s.typed.size(),
        static_cast<unsigned long long>(u.ReceivedBytes()), u.Holes().size(), u.Stretches().size(),
        u.Hands().size(), s.exitCode);
  }
  EXPECT_TRUE(s.faults.empty()) << s.Describe(h);
}

// The seed chooses the program and the tool change too, so that one seed
// replays one session: seeds 4k, 4k+1, 4k+2, 4k+3 are the drilling program
// with the automatic and the manual tool change, then the routing program's.
TEST(RandomKeys, BothProgramsBothToolChangesSurviveACarelessOperator) {
  const int sessions = EnvNumber("KANT_RANDOM_SESSIONS", 8);
  const int keyCount = EnvNumber("KANT_RANDOM_KEYS", 300);
  const auto first = static_cast<std::uint32_t>(EnvNumber("KANT_RANDOM_SEED", 2));
  for (std::uint32_t seed = first; seed < first + static_cast<std::uint32_t>(sessions); ++seed) {
    Session s{kPrograms[(seed / 2) % 2], seed % 2 == 0, seed, keyCount};
    RunSession(s);
  }
}

}  // namespace
}  // namespace kant
