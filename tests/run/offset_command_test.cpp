// The Offset command on the simulated machine and the virtual clock, with the
// positioning dialog on the headless screen: the question about the old
// offset, the drive to it, the moves by hand within the limits, the keys, the
// stored offset, and teach-in. At every wait of the dialog the simulated
// machine must stand where the displays say.
#include "run/offset_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/numbers.h"
#include "run/teach_in.h"
#include "tests/machine/sim_machine.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/harness.h"
#include "ui/commands.h"

namespace kant {
namespace {

using keys::AltLetter;
using keys::CharKey;
using keys::KeypadKey;

// What the dialog showed at one wait, and where the machine stood then.
struct Seen {
  std::string x, y, z;  // the displays
  SimAxes machine;
};

struct OffsetRig {
  OffsetRig() {
    EXPECT_TRUE(m.opened);
    job.store.SizeVectorStore(64013);
    job.store.AllocateVectorStore();
    job.count = 3;
  }

  // The window's top left corner on the screen (found by its heading).
  bool Origin(int& left, int& top) {
    for (int row = 0; row < 25; ++row) {
      const int col = h.backend.Find(row, "Offset manuell ansteuern");
      if (col >= 0) {
        left = col - 4;
        top = row - 2;
        return true;
      }
    }
    return false;
  }
  // Text at a window position.
  std::string At(int column, int row, int width) {
    int left = 0, top = 0;
    if (!Origin(left, top)) return "";
    return h.Text(left + column, top + row, width);
  }
  void Look() { seen.push_back(Seen{At(50, 2, 6), At(50, 3, 6), At(51, 4, 5), m.unit.Position()}); }
  // One key per wait of the dialog; the dialog is looked at before each.
  OffsetRig& Keys(std::vector<KeyCode> keys) {
    for (const KeyCode k : keys) {
      h.Then([this, k] {
        Look();
        h.backend.PushKey(k);
      });
    }
    return *this;
  }
  OffsetRig& Step(std::function<void()> step) {
    h.Then([this, step] {
      Look();
      step();
    });
    return *this;
  }
  void Run(bool withTeach = false) {
    TeachInSession teach(h.ui, m.op, m.motion, m.rv, job, configFile);
    OffsetCommand(OffsetContext{h.ui, m.op, m.motion, m.reference, m.rv, memory, collet,
                                withTeach ? &teach : nullptr});
    teachState = teach.state();
  }
  // The machine's position in mil, through the correction factors.
  SimAxes Mil(const SimAxes& steps) const {
    return {Nearest(steps.x / m.rv.correctionX), Nearest(steps.y / m.rv.correctionY),
            Nearest(steps.z / m.rv.correctionZ)};
  }
  // Every wait showed the machine's position.
  void ExpectDisplaysTrue(const std::string& name = "") {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const Seen& s = seen[i];
      const SimAxes at = Mil(s.machine);
      EXPECT_EQ(s.x, MilToMmText6(at.x - teachOrigin.x)) << name << ", wait " << i;
      EXPECT_EQ(s.y, MilToMmText6(at.y - teachOrigin.y)) << name << ", wait " << i;
      EXPECT_EQ(s.z, MilToMmText5(m.rv.strokeLimitMil - at.z)) << name << ", wait " << i;
    }
  }
  bool Enabled(std::int16_t command) {
    return h.ui.Tui().CommandEnabled(static_cast<std::uint16_t>(command));
  }

  test::SimMachine m;
  testing::UiHarness h{kDrillingProduct};
  Job job;
  FileSpec configFile;
  OffsetMemory memory;
  bool collet = false;
  std::vector<Seen> seen;
  SimAxes teachOrigin{0, 0, 0};
  TeachState teachState;
};

const std::string kOldOffset = "|Alten Offset|löschen?"_cp;

TEST(OffsetCommand, FirstOffsetAsksNothingChooses1000AndEndsHomed) {
  OffsetRig r;
  std::string stepRow;
  r.Step([&] {
    for (int row = 0; row < 25; ++row) {
      if (r.h.Row(row).find("1000  4") != std::string::npos) stepRow = r.h.Row(row);
    }
    r.h.backend.PushKey(keys::kEsc);
  });
  r.Run();
  EXPECT_TRUE(r.m.op.BoxTexts().empty());
  EXPECT_NE(stepRow.find("(\x07) 1000  4"), std::string::npos) << stepRow;
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_EQ(r.seen[0].z, "38.10");
  r.ExpectDisplaysTrue();
  EXPECT_TRUE(r.m.unit.AtHome());
  EXPECT_EQ(r.m.unit.Position().z, 0);
  EXPECT_FALSE(r.m.unit.MotionEnable());
  EXPECT_EQ(r.memory.rememberedStep, 3);
}

TEST(OffsetCommand, MovesWithinTheLimitsAndTheMachineStandsWhereTheDialogSays) {
  struct Case {
    const char* name;
    double clipX, clipY;
    std::vector<KeyCode> keys;  // then Esc
    SimAxes end;
  };
  const Case cases[] = {
      {"X+ by 10000 moves 12000", 15000, 12000, {CharKey('5'), KeypadKey('6')}, {12000, 0, 0}},
      {"Y+ by 10000 moves 10000", 15000, 12000, {CharKey('5'), KeypadKey('8')}, {0, 10000, 0}},
      {"X+ stops at the clip limit",
       10000,
       8000,
       {CharKey('5'), AltLetter('D'), AltLetter('D')},
       {10000, 0, 0}},
      {"Y+ stops at the clip limit", 10000, 8000, {CharKey('5'), AltLetter('E')}, {0, 8000, 0}},
      {"X- and Y- stop at 0",
       10000,
       8000,
       {CharKey('3'), KeypadKey('6'), KeypadKey('8'), CharKey('4'), KeypadKey('4'), KeypadKey('2')},
       {0, 0, 0}},
      {"Z down stops at the work surface (above the stroke limit), up at the top",
       10000,
       8000,
       {KeypadKey('3'), KeypadKey('3'), KeypadKey('3'), KeypadKey('9')},
       {0, 0, 200}},
      {"main keyboard 3 chooses 100, keypad 3 lowers",
       10000,
       8000,
       {CharKey('3'), KeypadKey('3')},
       {0, 0, 100}},
      {"keypad 8 without NumLock moves the focus", 10000, 8000, {keys::kUp, keys::kUp}, {0, 0, 0}},
      {"keypad 5 chooses 10000, keypad 1 chooses 1",
       15000,
       8000,
       {KeypadKey('5'), KeypadKey('1'), KeypadKey('6')},
       {1, 0, 0}},
  };
  for (const Case& c : cases) {
    OffsetRig r;
    r.m.rv.clipXMil = c.clipX;
    r.m.rv.clipYMil = c.clipY;
    std::vector<KeyCode> keys = c.keys;
    keys.push_back(keys::kEsc);
    r.Keys(keys).Run();
    ASSERT_EQ(r.seen.size(), keys.size()) << c.name;
    const SimAxes& end = r.seen.back().machine;
    EXPECT_EQ(end.x, c.end.x) << c.name;
    EXPECT_EQ(end.y, c.end.y) << c.name;
    EXPECT_EQ(end.z, c.end.z) << c.name;
    r.ExpectDisplaysTrue();
    EXPECT_EQ(r.m.rv.offsetXMil, 0.0) << c.name;  // Esc stores nothing
    EXPECT_TRUE(r.m.unit.AtHome()) << c.name;
  }
}

TEST(OffsetCommand, ZAtTheStrokeLimitShowsNoStrokeLeft) {
  OffsetRig r;
  r.m.rv.strokeLimitMil = 1180;  // above the work surface at 1200 steps
  r.Keys({CharKey('5'), KeypadKey('3'), keys::kEsc}).Run();
  EXPECT_EQ(r.seen.back().z, "00.00");
  EXPECT_EQ(r.seen.back().machine.z, 1180);
}

// Positioning points with the test pin: Z goes down to the work surface and
// no further, whatever the step, and says so when it stands there; X and Y
// do not move while the tool is in the work (here lowered into it with the
// spindle on behind the dialog's back), in the Offset command's moves and in
// teach-in's.
const std::string kOnTheWork = "|Das Werkzeug steht|auf dem Werkstück:|nicht tiefer"_cp;
const std::string kInTheWork = "|Werkzeug steckt im|Werkstück:|erst Z heben!"_cp;

TEST(OffsetCommand, ZStopsAtTheWorkSurface) {
  OffsetRig r;
  r.Keys({CharKey('5'), KeypadKey('3'), KeypadKey('3'), CharKey('1'), KeypadKey('3'), keys::kEsc})
      .Run();
  EXPECT_EQ(r.m.op.BoxTexts(), (std::vector<std::string>{kOnTheWork, kOnTheWork}));
  for (const Seen& s : r.seen) EXPECT_LE(s.machine.z, 1200);
  EXPECT_EQ(r.seen.back().machine.z, 1200);
  r.ExpectDisplaysTrue();
  EXPECT_TRUE(r.m.unit.Errors().empty());
  EXPECT_TRUE(r.m.unit.Holes().empty());
}

TEST(OffsetCommand, XAndYWaitWhileTheToolIsInTheWork) {
  struct Case {
    const char* name;
    std::vector<KeyCode> before;  // with step 1000
    KeyCode key;
    bool teach;
  };
  const KeyCode teach = AltLetter('T');
  const Case cases[] = {
      {"X+", {}, KeypadKey('6'), false},
      {"Y-", {KeypadKey('8')}, KeypadKey('2'), false},
      {"-Pos", {teach, teach, KeypadKey('6'), teach}, CharKey('-'), true},
      {"Mod", {teach, teach, KeypadKey('6'), teach}, AltLetter('M'), true},
  };
  for (const Case& c : cases) {
    OffsetRig r;
    r.Keys(c.before);
    SimAxes in{};
    r.Step([&] {
      Motion& m = r.m.motion;
      m.setManualSpindleSpeed(30000);
      m.ApplySpindleCommand(SpindleCommand::Start);
      bool ok = true;
      m.MoveZRel(1300, ok);  // 100 below the surface
      in = r.m.unit.Position();
      r.h.backend.PushKey(c.key);
    });
    r.Keys({KeypadKey('9'), AltLetter('O')}).Run(c.teach);
    ASSERT_FALSE(r.m.op.BoxTexts().empty()) << c.name;
    EXPECT_EQ(r.m.op.BoxTexts()[0], kInTheWork) << c.name;
    ASSERT_GE(r.seen.size(), 2u) << c.name;
    const SimAxes after = r.seen[r.seen.size() - 2].machine;  // before "auf"
    EXPECT_EQ(after.x, in.x) << c.name;
    EXPECT_EQ(after.y, in.y) << c.name;
    EXPECT_EQ(after.z, 1300) << c.name;
    EXPECT_TRUE(r.m.unit.Stretches().empty()) << c.name;
  }
}

TEST(OffsetCommand, OkStoresThePositionTheZOffsetAndTheStep) {
  OffsetRig r;
  r.Keys({KeypadKey('6'), KeypadKey('3'), CharKey('2'), KeypadKey('8'), AltLetter('O')}).Run();
  r.ExpectDisplaysTrue();
  EXPECT_EQ(r.m.rv.offsetXMil, 1000.0);
  EXPECT_EQ(r.m.rv.offsetYMil, 10.0);
  EXPECT_EQ(r.memory.zOffset, 1000);
  EXPECT_EQ(r.memory.rememberedStep, 1);
  EXPECT_TRUE(r.m.unit.AtHome());
  EXPECT_FALSE(r.m.unit.MotionEnable());

  // The next Offset command asks about it; "~N~ein" drives there and the
  // step 10 is chosen.
  r.seen.clear();
  r.m.op.AnswerBox(false);
  r.Keys({KeypadKey('6'), keys::kEsc}).Run();
  EXPECT_EQ(r.m.op.BoxTexts(), std::vector<std::string>{kOldOffset});
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_EQ(r.seen[0].machine.x, 1000);
  EXPECT_EQ(r.seen[0].machine.y, 10);
  EXPECT_EQ(r.seen[0].machine.z, 1000);
  EXPECT_EQ(r.seen[1].machine.x, 1010);
  r.ExpectDisplaysTrue();
}

TEST(OffsetCommand, TheOldOffsetIsForgottenOnJaAndWhenNegative) {
  struct Case {
    const char* name;
    double x, y;
    std::int32_t z;
    bool asked;
  };
  const Case cases[] = {{"Ja", 2000, 1000, 300, true},
                        {"Z only", 0, 0, 300, true},
                        {"negative X", -5, 1000, 300, false},
                        {"negative Y", 1000, -0.5, 0, false}};
  for (const Case& c : cases) {
    OffsetRig r;
    r.m.rv.offsetXMil = c.x;
    r.m.rv.offsetYMil = c.y;
    r.memory.zOffset = c.z;
    r.m.op.AnswerBox(true);
    r.Keys({keys::kEsc}).Run();
    EXPECT_EQ(r.m.op.BoxTexts().size(), c.asked ? 1u : 0u) << c.name;
    ASSERT_EQ(r.seen.size(), 1u) << c.name;
    EXPECT_TRUE(r.seen[0].machine.x == 0 && r.seen[0].machine.y == 0 && r.seen[0].machine.z == 0)
        << c.name;
    EXPECT_EQ(r.m.rv.offsetXMil, 0.0) << c.name;
    EXPECT_EQ(r.m.rv.offsetYMil, 0.0) << c.name;
    EXPECT_EQ(r.memory.zOffset, 0) << c.name;
  }
}

TEST(OffsetCommand, AnOldOffsetBeyondTheLimitsStopsAtThem) {
  OffsetRig r;
  r.m.rv.offsetXMil = 20000;  // the clip window is 10000 x 8000 mil
  r.memory.zOffset = 1800;    // the stroke limit is 1500, the work surface 1200
  r.m.op.AnswerBox(false);
  r.Keys({keys::kEsc}).Run();
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_EQ(r.seen[0].machine.x, 10000);
  EXPECT_EQ(r.seen[0].machine.z, 1200);
  r.ExpectDisplaysTrue();
}

TEST(OffsetCommand, WithoutTheHomeSignalNothingMoves) {
  OffsetRig r;
  r.m.config.workAreaX = 10.0;  // the homing move cannot reach the corner
  r.Run();
  EXPECT_EQ(r.m.op.BoxTexts(), std::vector<std::string>{"|Grundstellung|nicht erreicht"});
  EXPECT_TRUE(r.seen.empty());
  EXPECT_FALSE(r.m.unit.MotionEnable());
}

TEST(OffsetCommand, AStoppedMoveShowsWhereTheMachineStopped) {
  OffsetRig r;
  // ESC during the move; the interruption dialog's "~A~bbruch" gives up.
  r.Step([&] {
    r.m.unit.Keys().Press(keys::kEsc);
    r.h.backend.PushKey(KeypadKey('6'));
  });
  r.Keys({AltLetter('O')}).Run();
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_GT(r.seen[1].machine.x, 0);
  EXPECT_LT(r.seen[1].machine.x, 1000);
  r.ExpectDisplaysTrue();
  EXPECT_EQ(r.m.rv.offsetXMil, r.seen[1].machine.x);
}

// Every move key and teach-in's moves, finished, stopped with ESC and
// continued with "Weiter", or given up with "Abbruch" (a stopped Z move gives
// up by itself), with and without correction factors. Z stands lowered before
// the move, so that "Weiter" lowers it again to the approach height and
// "Abbruch" lifts it to the top. At every wait the displays say where the
// machine stands, Z down goes no further than the stroke limit (which lies
// above the work surface here: a plunge past it would be recorded), and "~O~k"
// stores the machine's position.
TEST(OffsetCommand, EveryMoveEndsWithTheDisplaysWhereTheMachineStands) {
  enum class End { Finished, Weiter, Abbruch };
  struct Move {
    const char* name;
    std::function<void(OffsetRig&)> before;  // with step 1000 chosen and Z lowered 100
    KeyCode key;
    bool z, teach;
  };
  const auto keys = [](std::vector<KeyCode> k) { return [k](OffsetRig& r) { r.Keys(k); }; };
  const KeyCode teach = AltLetter('T');
  const Move moves[] = {
      {"X+", keys({}), KeypadKey('6'), false, false},
      {"X-", keys({KeypadKey('6'), KeypadKey('6')}), KeypadKey('4'), false, false},
      {"Y+", keys({}), KeypadKey('8'), false, false},
      {"Y-", keys({KeypadKey('8'), KeypadKey('8')}), KeypadKey('2'), false, false},
      {"Z up", keys({KeypadKey('3')}), KeypadKey('9'), true, false},
      {"Z down", keys({}), KeypadKey('3'), true, false},
      {"+Pos", keys({teach, teach, KeypadKey('6'), KeypadKey('8'), teach, CharKey('-')}),
       CharKey('+'), false, true},
      {"-Pos", keys({teach, teach, KeypadKey('6'), KeypadKey('8'), teach}), CharKey('-'), false,
       true},
      {"Mod (Y typed)",
       [](OffsetRig& r) {
         r.Keys({AltLetter('T'), AltLetter('T'), KeypadKey('6'), KeypadKey('6')});
         r.Step([&r] {
           int left = 0, top = 0;
           r.Origin(left, top);
           r.h.backend.PushClick(left + 28, top + 18);
         });
         r.Keys({CharKey('0'), CharKey('1'), CharKey('0'), CharKey('0')});
       },
       AltLetter('M'), false, true},
  };
  struct Corrections {
    double x, y, z;
  };
  for (const Corrections k : {Corrections{1.0, 1.0, 1.0}, Corrections{1.02, 0.97, 0.95}}) {
    for (const Move& move : moves) {
      for (const End end : {End::Finished, End::Weiter, End::Abbruch}) {
        if (move.z && end == End::Weiter) continue;  // nothing asks after a stopped Z move
        const std::string name = std::string(move.name) +
                                 (end == End::Finished ? ", finished"
                                  : end == End::Weiter ? ", Weiter"
                                                       : ", Abbruch") +
                                 (k.x == 1.0 ? "" : ", corrected");
        OffsetRig r;
        r.m.rv.correctionX = k.x;
        r.m.rv.correctionY = k.y;
        r.m.rv.correctionZ = k.z;
        r.m.rv.strokeLimitMil = 1180;  // the work surface lies at 1200 steps
        if (end != End::Finished) r.m.op.AnswerBox(end == End::Weiter);
        r.Keys({CharKey('3'), KeypadKey('3'), CharKey('4')});
        move.before(r);
        std::size_t before = 0;
        r.Step([&] {
          before = r.seen.size();
          if (end != End::Finished) r.m.unit.Keys().Press(keys::kEsc);
          r.h.backend.PushKey(move.key);
        });
        const bool ended = end == End::Abbruch;
        if (ended) {
          r.Keys({AltLetter('O')});  // shown once more; any answer ends positioning
        } else {
          r.Keys({KeypadKey('3'), KeypadKey('3'), AltLetter('O')});  // to the stroke limit
        }
        r.Run(move.teach);
        r.ExpectDisplaysTrue(name);
        ASSERT_EQ(r.seen.size(), before + (ended ? 1 : 3)) << name;
        const std::int32_t limit = r.m.motion.ZToSteps(r.m.rv.strokeLimitMil);
        for (const Seen& s : r.seen) EXPECT_LE(s.machine.z, limit) << name;
        const Seen& after = r.seen[before];  // the first wait after the move
        const std::vector<std::string> boxes = r.m.op.BoxTexts();
        const bool asked = !boxes.empty() && boxes[0].rfind("UNTERBRECHUNG", 0) == 0;
        EXPECT_EQ(asked, end != End::Finished && !move.z) << name;
        if (end == End::Weiter) {
          EXPECT_EQ(after.machine.z, r.m.motion.ZToSteps(r.m.rv.toolZeroMil)) << name;
        }
        if (end == End::Abbruch && !move.z) {
          EXPECT_EQ(after.machine.z, 0) << name;
        }
        if (!ended && k.z == 1.0) {
          EXPECT_EQ(r.seen.back().machine.z, limit) << name;
        }
        const SimAxes last = r.Mil(r.seen.back().machine);
        EXPECT_EQ(r.m.rv.offsetXMil, move.teach ? 0.0 : last.x) << name;
        EXPECT_EQ(r.m.rv.offsetYMil, move.teach ? 0.0 : last.y) << name;
        EXPECT_EQ(r.memory.zOffset, last.z) << name;
        EXPECT_TRUE(r.m.unit.Errors().empty()) << name;
        EXPECT_TRUE(r.m.unit.AtHome()) << name;
      }
    }
  }
}

TEST(OffsetCommand, TheHiddenKeyRunsTheSpindleByHand) {
  OffsetRig r;
  bool spindleShown = false;
  r.Keys({CharKey('^')});
  r.h.Then([&] {
    for (int row = 0; row < 25; ++row) {
      if (r.h.backend.Find(row, "Manuelle Spindelsteuerung") >= 0) spindleShown = true;
    }
    r.h.backend.PushKey(AltLetter('U'));
  });
  r.h.Then([&] { r.h.backend.PushKey(AltLetter('Z')); });
  r.h.Then([&] { r.h.backend.PushKey(AltLetter('E')); });
  r.h.Then([&] {
    EXPECT_TRUE(r.m.unit.SpindleOn());
    EXPECT_EQ(r.m.unit.SpindleSpeed(), 30000);
    r.h.backend.PushKey(AltLetter('A'));
  });
  r.h.Then([&] { r.h.backend.PushKey(AltLetter('U')); });
  r.h.Then([&] { r.h.backend.PushKey(AltLetter('O')); });
  r.Keys({keys::kEsc}).Run();
  EXPECT_TRUE(spindleShown);
  EXPECT_FALSE(r.m.unit.SpindleOn());
  EXPECT_TRUE(r.m.unit.ColletOpen());
  EXPECT_TRUE(r.collet);  // the collet mark follows the collet
}

// The collet opened in the spindle dialog and left open: before the machine
// moves again the operator is asked to put the pin in and close it. "~O~k"
// closes it and positioning goes on; "~A~bbruch" ends positioning, and the
// final reference run does not move with the collet open.
TEST(OffsetCommand, AColletLeftOpenIsClosedBeforeTheMachineMovesAgain) {
  for (const bool close : {false, true}) {
    OffsetRig r;
    r.m.op.AnswerBox(close);
    r.Keys({CharKey('^')});
    r.h.Then([&] { r.h.backend.PushKey(AltLetter('U')); });
    std::size_t bytes = 0;  // sent when the spindle dialog closes, the collet open
    r.h.Then([&] {
      bytes = r.m.unit.Bytes().size();
      r.h.backend.PushKey(AltLetter('O'));
    });
    if (close) r.Keys({keys::kEsc});
    r.Run();
    int asked = 0;
    for (const ScriptedOperator::Call& call : r.m.op.calls) {
      asked += call.what == ScriptedOperator::CallKind::Box &&
               call.text.find("Spannzange offen!") != std::string::npos;
    }
    EXPECT_EQ(asked, 1) << close;
    EXPECT_EQ(r.m.unit.ColletOpen(), !close) << close;
    EXPECT_EQ(r.collet, !close) << close;
    if (!close) {
      // Nothing moved after the question: only register bytes.
      for (std::size_t k = bytes; k < r.m.unit.Bytes().size(); ++k)
        EXPECT_GE(r.m.unit.Bytes()[k].byte, 0x80) << "byte " << k;
    }
  }
}

// ---------------------------------------------------------------------------
// Teach-in

// The teach list's values on the screen: N, T, X, Y.
std::vector<std::string> TeachList(OffsetRig& r) {
  return {r.At(27, 15, 4), r.At(28, 16, 2), r.At(28, 17, 5), r.At(28, 18, 5)};
}

Vector TaughtRecord(const OffsetRig& r, int k) {
  const VectorStore& s = r.job.store;
  return s.Record(s.Order(r.job.count + k));
}

TEST(TeachIn, TeachSetsTheOriginShowsTheListAndStoresBehindTheJob) {
  OffsetRig r;
  r.m.rv.offsetXMil = 1000;
  r.m.rv.offsetYMil = 500;
  r.m.op.AnswerBox(false);  // keep the old offset
  std::vector<std::string> list, list2;
  bool cancelEnabled = true;
  r.Keys({AltLetter('T')});
  r.Step([&] {
    list = TeachList(r);
    cancelEnabled = r.Enabled(cmCancel);
    r.h.backend.PushKey(CharKey('3'));
  });
  r.Keys({KeypadKey('6'), AltLetter('T')});
  r.Step([&] {
    list2 = TeachList(r);
    r.h.backend.PushKey(keys::kEsc);
  });
  r.teachOrigin = {1000, 500, 0};
  r.Run(true);
  EXPECT_EQ(r.seen[0].x, "025.40");
  EXPECT_EQ(r.seen[1].x, "000.00");
  EXPECT_EQ(r.seen[1].y, "000.00");
  EXPECT_EQ(list, (std::vector<std::string>{"0000", "01", "00000", "00000"}));
  EXPECT_FALSE(cancelEnabled);
  EXPECT_EQ(list2, (std::vector<std::string>{"0001", "01", "00100", "00000"}));
  const Vector v = TaughtRecord(r, 1);
  EXPECT_EQ(v.x, 100);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.tool, 1);
  EXPECT_EQ(r.job.count, 3);     // the job itself is unchanged
  r.seen.erase(r.seen.begin());  // before teach-in the displays count from the machine origin
  r.ExpectDisplaysTrue();
  // Teach-in's greyed commands work again afterwards.
  EXPECT_TRUE(r.Enabled(cmCancel));
  EXPECT_TRUE(r.Enabled(cmTeach));
}

TEST(TeachIn, PosButtonsVisitTheTaughtPositionsAndStopAtTheEnds) {
  OffsetRig r;
  std::vector<std::string> first, last;
  // Teach at 0 and at +1000 X with T 2 (typed into the list), then walk.
  r.Keys({AltLetter('T'), AltLetter('T'), KeypadKey('6')});
  r.Step([&] {
    int left = 0, top = 0;
    r.Origin(left, top);
    r.h.backend.PushClick(left + 28, top + 16);
  });
  r.Keys({CharKey('0'), CharKey('2'), AltLetter('T'), CharKey('+'), CharKey('-')});
  r.Step([&] {
    first = TeachList(r);
    r.h.backend.PushKey(CharKey('-'));
  });
  r.Keys({CharKey('+')});
  r.Step([&] {
    last = TeachList(r);
    r.h.backend.PushKey(CharKey('+'));
  });
  r.Keys({keys::kEsc});
  r.Run(true);
  r.ExpectDisplaysTrue();
  EXPECT_EQ(first, (std::vector<std::string>{"0001", "01", "00000", "00000"}));
  EXPECT_EQ(last, (std::vector<std::string>{"0002", "02", "01000", "00000"}));
  EXPECT_EQ(r.seen.back().machine.x, 1000);
  EXPECT_EQ(TaughtRecord(r, 1).tool, 1);
  EXPECT_EQ(TaughtRecord(r, 2).tool, 2);
  EXPECT_EQ(r.teachState.next - r.teachState.first, 2);
}

TEST(TeachIn, ModTakesTheMachinePositionOrTheTypedOne) {
  OffsetRig r;
  r.Keys({AltLetter('T'), AltLetter('T'), KeypadKey('6'), AltLetter('M')});
  // Then type Y 00300 into the list: "~M~od" stores it and moves there.
  r.Step([&] {
    int left = 0, top = 0;
    r.Origin(left, top);
    r.h.backend.PushClick(left + 28, top + 18);
  });
  r.Keys({CharKey('0'), CharKey('0'), CharKey('3'), CharKey('0'), CharKey('0')});
  r.Step([&] { r.h.backend.PushKey(AltLetter('M')); });
  r.Keys({keys::kEsc});
  r.Run(true);
  r.ExpectDisplaysTrue();
  const Vector v = TaughtRecord(r, 1);
  EXPECT_EQ(v.x, 1000);  // from the machine
  EXPECT_EQ(v.y, 300);   // typed
  EXPECT_EQ(r.seen.back().machine.y, 300);
}

TEST(TeachIn, AFullStoreRefusesTeachIn) {
  struct Case {
    const char* name;
    int beyondCapacity;  // job count - capacity
    std::vector<std::string> boxes;
    bool teachEnabledDuring;
  };
  const Case cases[] = {
      {"job fills the store: teach-in starts, the next position does not fit",
       0,
       {"Kein Speicherplatz für weitere Vektoren"_cp},
       true},
      {"job beyond the store", 1, {"Nicht genug Speicherplatz für Vektoren"_cp}, false},
  };
  for (const Case& c : cases) {
    OffsetRig r;
    r.job.count = static_cast<std::uint16_t>(r.job.store.capacity() + c.beyondCapacity);
    bool teachEnabled = true;
    r.Keys({AltLetter('T'), AltLetter('T')});
    r.Step([&] {
      teachEnabled = r.Enabled(cmTeach);
      r.h.backend.PushKey(keys::kEsc);
    });
    r.Run(true);
    EXPECT_EQ(r.m.op.BoxTexts(), c.boxes) << c.name;
    EXPECT_EQ(teachEnabled, c.teachEnabledDuring) << c.name;
    EXPECT_TRUE(r.Enabled(cmTeach)) << c.name;
    EXPECT_TRUE(r.Enabled(cmCancel)) << c.name;
  }
}

// Every ending of positioning with positions taught offers the file: "~O~k",
// Esc (the dialog's "~A~bbruch" is greyed, Esc still ends it) and a "~-~ Pos"
// move stopped and given up. A cancelled file selection asks whether to give
// the positions up ("~N~ein" offers the selection again), a file that cannot
// be written says so and offers the selection again. "~O~k" stores the teach
// origin as the work offset, wherever the machine stands.
TEST(TeachIn, EveryEndingOffersTheFileAndNothingIsLostWithoutAQuestion) {
  enum class Ending { Ok, Esc, StoppedPos };
  enum class File { Chosen, Cancelled, Unwritable };
  struct Case {
    const char* name;
    Ending ending;
    std::vector<bool> answers;  // after the interruption box, if any
    std::vector<File> files;
    std::vector<std::string> boxes;  // without the interruption box
    bool written;
  };
  const std::string ask = "Teach-In Datei schreiben?";
  const std::string discard = "Die geteachten Positionen verwerfen?";
  const std::string failed = "Fehler beim Öffnen der Teach-In Datei"_cp;
  const Case cases[] = {
      {"Ok, Ja", Ending::Ok, {true}, {File::Chosen}, {ask}, true},
      {"Ok, Nein", Ending::Ok, {false}, {}, {ask}, false},
      {"Esc, Ja", Ending::Esc, {true}, {File::Chosen}, {ask}, true},
      {"stopped -Pos, Ja", Ending::StoppedPos, {true}, {File::Chosen}, {ask}, true},
      {"cancelled, kept, chosen",
       Ending::Ok,
       {true, false},
       {File::Cancelled, File::Chosen},
       {ask, discard},
       true},
      {"cancelled, given up", Ending::Esc, {true, true}, {File::Cancelled}, {ask, discard}, false},
      {"not writable, chosen again",
       Ending::Ok,
       {true},
       {File::Unwritable, File::Chosen},
       {ask, failed},
       true},
  };
  for (const Case& c : cases) {
    OffsetRig r;
    kant::TempDir dir;
    r.configFile = dir.spec("BOHRKANT", ".DCF");
    if (c.ending == Ending::StoppedPos) r.m.op.AnswerBox(false);  // the interruption: Abbruch
    for (const bool a : c.answers) r.m.op.AnswerBox(a);
    for (const File f : c.files) {
      if (f == File::Cancelled) r.m.op.CancelFile();
      if (f == File::Chosen) r.m.op.ChooseFile(dir.dir(), "TEACH", ".NCD");
      if (f == File::Unwritable) r.m.op.ChooseFile(dir.file("missing/"), "TEACH", ".NCD");
    }
    r.teachOrigin = {1000, 0, 0};
    // Teach at 100 and 200 mil from the origin at 1000 mil.
    r.Keys({KeypadKey('6'), AltLetter('T'), CharKey('3'), KeypadKey('6'), AltLetter('T'),
            KeypadKey('6'), AltLetter('T')});
    switch (c.ending) {
      case Ending::Ok:
        r.Keys({AltLetter('O')});
        break;
      case Ending::Esc:
        r.Keys({keys::kEsc});
        break;
      case Ending::StoppedPos:
        r.Step([&] {
          r.m.unit.Keys().Press(keys::kEsc);
          r.h.backend.PushKey(CharKey('-'));
        });
        r.Keys({keys::kEsc});  // shown once more: any answer ends positioning
        break;
    }
    r.Run(true);
    // Before teach-in the displays count from the machine origin.
    r.seen.erase(r.seen.begin(), r.seen.begin() + 2);
    r.ExpectDisplaysTrue(c.name);
    std::vector<std::string> boxes = r.m.op.BoxTexts();
    if (c.ending == Ending::StoppedPos) {
      ASSERT_FALSE(boxes.empty()) << c.name;
      EXPECT_EQ(boxes.front().rfind("UNTERBRECHUNG", 0), 0u) << c.name;
      boxes.erase(boxes.begin());
    }
    EXPECT_EQ(boxes, c.boxes) << c.name;
    const bool exists = std::filesystem::exists(dir.file("TEACH.NCD"));
    EXPECT_EQ(exists, c.written) << c.name;
    for (const auto& call : r.m.op.CallsOf(ScriptedOperator::CallKind::SelectFile)) {
      EXPECT_EQ(call.spec.mask, "*.NCD") << c.name;
      EXPECT_EQ(call.spec.directory, dir.dir()) << c.name;
    }
    EXPECT_EQ(r.m.op.CallsOf(ScriptedOperator::CallKind::SelectFile).size(), c.files.size())
        << c.name;
    if (exists) {
      std::ifstream in(dir.file("TEACH.NCD"), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(text, "VELMARN TXR TEACH-IN FILE\r\n1/1 mil\r\n%\r\nT01\r\nX100Y0\r\nX200Y0\r\n")
          << c.name;
    }
    // "~O~k" stores the teach origin, not where the machine stands (200 mil
    // beyond it); the other endings store nothing.
    EXPECT_EQ(r.m.rv.offsetXMil, c.ending == Ending::Ok ? 1000.0 : 0.0) << c.name;
  }
}

// Esc with teach-in started but nothing taught has nothing to lose: no question.
TEST(TeachIn, NothingTaughtNothingAsked) {
  OffsetRig r;
  r.Keys({AltLetter('T'), keys::kEsc}).Run(true);
  EXPECT_TRUE(r.m.op.BoxTexts().empty());
}

}  // namespace
}  // namespace kant
