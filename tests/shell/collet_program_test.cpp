// The careless operator at the collet and the spindle, on both programs and
// the simulated machine: a manual tool change answered with "~W~eiter" or
// given up, a collet opened by hand and left open, a tool taken out of the
// collet and not put back, "~E~nde" with the spindle turning. The
// simulator's record is the judge: no hole or stretch with the pin or with
// an empty collet, no move and no spindle with the collet open, the spindle
// stopped at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/drill/drilling_parts.h"
#include "apps/launch/sim_keys_backend.h"
#include "apps/route/routing_parts.h"
#include "machine/step_bytes.h"
#include "tests/shell/program_harness.h"

namespace kant {
namespace {

using keys::AltLetter;
using keys::CharKey;

// Tools 1, 2 and 3 with three holes each, in the shipped unit (1/10 mil).
const char kDrillJob[] =
    "M48\r\nINCH,TZ\r\nT1C0.020\r\nT2C0.030\r\nT3C0.040\r\n%\r\nG90\r\n"
    "T1\r\nX010000Y010000\r\nX015000Y010000\r\nX020000Y010000\r\n"
    "T2\r\nX010000Y020000\r\nX015000Y020000\r\nX020000Y020000\r\n"
    "T3\r\nX010000Y030000\r\nX015000Y030000\r\nX020000Y030000\r\nM30\r\n";

// Pen 1 mills a square, pen 2 a smaller one, in plotter units of 0.025 mm.
const char kRouteJob[] =
    "IN;SP1;PU400,400;PD2400,400,2400,2000,400,2000,400,400;"
    "SP2;PU800,800;PD1600,800,1600,1600,800,1600,800,800;PU0,0;SP0;";

struct Kind {
  const char* name;
  const Product& product;
  ProductParts (*parts)();
  const char* banner;  // the start box
  const char* file;
  const char* job;
};

const Kind kDrilling{"drilling",       kDrillingProduct, DrillingParts,
                     "Max. Bohrungen", "DREI.NCD",       kDrillJob};
const Kind kRouting{"routing",       kRoutingProduct, RoutingParts,
                    "Max. Vektoren", "QUADRAT.PLT",   kRouteJob};

// Presses a key once, at the first poll at which when() holds: a key of the
// simulated keyboard during a move.
class KeyWhen : public KeySource {
 public:
  KeyWhen(KeyCode key, std::function<bool()> when) : key_(key), when_(std::move(when)) {}
  KeyCode ReadKey() override {
    if (pressed_ || !when_()) return keys::kNone;
    pressed_ = true;
    return key_;
  }

 private:
  KeyCode key_;
  std::function<bool()> when_;
  bool pressed_ = false;
};

// A program session on the simulated machine, with the job in the work
// folder and ESC pressed once the first hole or stretch has been worked.
class Session {
 public:
  explicit Session(const Kind& what) : kind(what), h(what.product), keyed(h.backend) {
    std::ofstream(h.Dir() + "work/" + what.file) << what.job;
    if (&what.product == &kDrillingProduct) h.ToolTableWithoutDiameters();  // by tool number
    h.env.backend = &keyed;
    h.env.simLine = [this](const ConfigValues& values, Clock& clock) {
      SimSettings settings;
      ApplyConfig(settings, values);
      h.unit = std::make_unique<ControlUnit>(settings);
      keyed.SetKeys(&esc);
      return h.unit->MakeLine(clock);
    };
    h.Then(what.banner, {keys::kEnter});
  }

  // The automatic tool changer off in the parameter dialog, for this session.
  Session& Manual() {
    h.Then("Vektoren", {CharKey('K')}).Then("Auto-Ww", {AltLetter('U'), AltLetter('O')});
    return *this;
  }
  // Loads the job and starts it.
  Session& LoadAndStart() {
    h.Then("--------.---", {CharKey('L')})
        .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
        .Then("Werkzeugdaten", {keys::kEnter})
        .Then("Gesamt", {CharKey('S')});
    return *this;
  }
  Session& Then(const std::string& expect, std::vector<KeyCode> keys,
                std::function<void(const ProgramHarness&)> look = {}) {
    h.Then(expect, std::move(keys), std::move(look));
    return *this;
  }
  int End() {
    h.Then("Vektoren", {CharKey('E')}).Then("Programm beenden?", {CharKey('J')});
    return h.Run(kind.parts());
  }

  std::size_t Worked() const {
    return h.unit == nullptr ? 0 : h.unit->Holes().size() + h.unit->Stretches().size();
  }
  // The tools of the holes and stretches worked.
  std::vector<int> WorkedTools() const {
    std::vector<int> tools;
    for (const SimHole& hole : h.unit->Holes()) tools.push_back(hole.tool);
    for (const SimStretch& s : h.unit->Stretches()) tools.push_back(s.tool);
    return tools;
  }
  // Spindle register bytes that started the spindle with the collet open.
  int SpindleWithColletOpen() const {
    int found = 0;
    for (const SimByte& b : h.unit->Bytes()) {
      const std::uint8_t v = b.byte;
      if ((v & 0xC0) == spindle_bits::kImage && (v & spindle_bits::kOn) != 0 &&
          (v & spindle_bits::kColletOpen) != 0)
        ++found;
    }
    return found;
  }
  std::string Errors() const {
    std::string text;
    for (const SimError& e : h.unit->Errors()) text += ToText(e.kind) + "\n";
    return text;
  }

  const Kind& kind;
  ProgramHarness h;
  SimKeysBackend keyed;
  KeyWhen esc{keys::kEsc, [this] { return Worked() > 0; }};
};

// The manual tool change answered as it should be: Ok (the collet opens),
// Ok in the tool change dialog (it closes on the new tool), Ok to the spindle.
void ChangeByHand(Session& s) {
  s.Then("OK wählen, um", {keys::kEnter})
      .Then("Arbeitsweg", {keys::kEnter})
      .Then("einschalten?", {keys::kEnter});
}

// Interrupted with ESC during the run and given up.
void GiveUp(Session& s) { s.Then("UNTERBRECHUNG", {AltLetter('A')}); }

TEST(ColletAndSpindle, EndeStopsTheSpindleThatTheDialogAfterAnAbandonStarted) {
  for (const Kind* kind : {&kDrilling, &kRouting}) {
    Session s(*kind);
    s.Manual().LoadAndStart();
    ChangeByHand(s);
    GiveUp(s);
    s.Then("Vorgang wurde abgebrochen", {CharKey('E')})
        .Then("30000", {CharKey('O')},
              [](const ProgramHarness& p) { EXPECT_TRUE(p.unit->SpindleOn()); });
    // At the end the tool goes out by hand, with the spindle stopped first.
    s.Then("Vektoren", {CharKey('E')})
        .Then("Programm beenden?", {CharKey('J')})
        .Then("noch eingespannt", {keys::kEsc},
              [](const ProgramHarness& p) { EXPECT_FALSE(p.unit->SpindleOn()); });
    EXPECT_EQ(s.h.Run(kind->parts()), 0) << kind->name;
    EXPECT_TRUE(s.h.Missed().empty()) << kind->name << s.h.Missed().front();
    EXPECT_TRUE(s.h.Done()) << kind->name;
    ASSERT_NE(s.h.unit, nullptr);
    EXPECT_FALSE(s.h.unit->SpindleOn()) << kind->name;
    EXPECT_FALSE(s.h.unit->MotionEnable()) << kind->name;
    EXPECT_GT(s.Worked(), 0u) << kind->name;
    EXPECT_EQ(s.Errors(), "") << kind->name;
  }
}

// "~W~eiter" (or ESC) at "OK wählen, um Werkzeug zu entnehmen" and Ok in the
// tool change dialog: the collet never opened, the pin is still in. That is
// no change: the operator is asked again, and the run gives up on "~A~bbruch"
// or goes on with the tool put in after "~O~k". Nothing is worked with the pin.
TEST(ColletAndSpindle, AManualChangeWithoutOpeningTheColletIsNoChange) {
  for (const Kind* kind : {&kDrilling, &kRouting}) {
    for (const bool again : {false, true}) {
      const std::string name = std::string(kind->name) + (again ? ", Ok" : ", Abbruch");
      Session s(*kind);
      s.Manual().LoadAndStart();
      s.Then("OK wählen, um", {keys::kEsc}).Then("Arbeitsweg", {keys::kEnter});
      if (again) {
        s.Then("nicht gewechselt", {AltLetter('O')},
               [](const ProgramHarness& p) { EXPECT_FALSE(p.unit->ColletOpen()); })
            .Then("Arbeitsweg", {keys::kEnter},
                  [](const ProgramHarness& p) { EXPECT_TRUE(p.unit->ColletOpen()); })
            .Then("einschalten?", {keys::kEnter});
        GiveUp(s);
        s.Then("Vorgang wurde abgebrochen", {keys::kEsc}).Then("Vektoren", {CharKey('E')});
        s.Then("Programm beenden?", {CharKey('J')}).Then("noch eingespannt", {keys::kEsc});
        EXPECT_EQ(s.h.Run(kind->parts()), 0) << name;
      } else {
        s.Then("nicht gewechselt", {AltLetter('A')})
            .Then("Vorgang wurde abgebrochen", {keys::kEsc},
                  [](const ProgramHarness& p) { EXPECT_TRUE(p.Shows("den Stift (Platz Nr. 0)")); });
        EXPECT_EQ(s.End(), 0) << name;
      }
      EXPECT_TRUE(s.h.Missed().empty()) << name << s.h.Missed().front();
      EXPECT_TRUE(s.h.Done()) << name;
      ASSERT_NE(s.h.unit, nullptr);
      EXPECT_EQ(s.Worked() > 0, again) << name;
      for (const int tool : s.WorkedTools()) EXPECT_EQ(tool, -1) << name;  // by hand, never the pin
      EXPECT_EQ(s.h.unit->Hands().size(), again ? 1u : 0u) << name;
      EXPECT_EQ(s.Errors(), "") << name;
    }
  }
}

// The collet opened for a manual change, the change given up and the collet
// left open: the next "~S~tart" asks to put the pin in and close the collet
// before anything moves. "~A~bbruch" starts nothing; "~O~k" closes it, and
// the spindle never turns with the collet open.
TEST(ColletAndSpindle, NoRunStartsWithTheColletLeftOpen) {
  for (const Kind* kind : {&kDrilling, &kRouting}) {
    for (const bool close : {false, true}) {
      const std::string name = std::string(kind->name) + (close ? ", Ok" : ", Abbruch");
      Session s(*kind);
      SimAxes stood;
      std::size_t bytes = 0;
      s.Manual().LoadAndStart();
      s.Then("OK wählen, um", {keys::kEnter})
          .Then("Arbeitsweg", {keys::kEsc})
          .Then("Vorgang wurde abgebrochen", {CharKey('E'), CharKey('O')})
          .Then("Vektoren", {CharKey('S')})
          .Then("Spannzange offen!", {AltLetter(close ? 'O' : 'A')}, [&](const ProgramHarness& p) {
            EXPECT_TRUE(p.Shows("Stift einsetzen"));
            EXPECT_TRUE(p.unit->ColletOpen());
            stood = p.unit->Position();
            bytes = p.unit->Bytes().size();
          });
      if (close) {
        s.Then("OK wählen, um", {AltLetter('W')}, [&](const ProgramHarness& p) {
           EXPECT_FALSE(p.unit->ColletOpen());
         }).Then("Arbeitsweg", {keys::kEnter});
        s.Then("nicht gewechselt", {AltLetter('O')}).Then("Arbeitsweg", {keys::kEnter});
        s.Then("einschalten?", {keys::kEnter});
        GiveUp(s);
        s.Then("Vorgang wurde abgebrochen", {keys::kEsc}).Then("Vektoren", {CharKey('E')});
        s.Then("Programm beenden?", {CharKey('J')}).Then("noch eingespannt", {keys::kEsc});
        EXPECT_EQ(s.h.Run(kind->parts()), 0) << name;
      } else {
        // Asked again at the end, and left open once more.
        s.Then("Vektoren", {CharKey('E')})
            .Then("Programm beenden?", {CharKey('J')})
            .Then("Spannzange offen!", {AltLetter('A')});
        EXPECT_EQ(s.h.Run(kind->parts()), 0) << name;
      }
      EXPECT_TRUE(s.h.Missed().empty()) << name << s.h.Missed().front();
      EXPECT_TRUE(s.h.Done()) << name;
      ASSERT_NE(s.h.unit, nullptr);
      EXPECT_EQ(s.SpindleWithColletOpen(), 0) << name;
      EXPECT_EQ(s.Worked() > 0, close) << name;
      for (const int tool : s.WorkedTools()) EXPECT_EQ(tool, -1) << name;
      if (!close) {
        // Nothing moved after the collet was left open, and it is open still.
        EXPECT_EQ(s.h.unit->Position().x, stood.x) << name;
        EXPECT_EQ(s.h.unit->Position().y, stood.y) << name;
        EXPECT_EQ(s.h.unit->Position().z, stood.z) << name;
        // Only register bytes, and the port's three closing bytes.
        const std::vector<SimByte>& sent = s.h.unit->Bytes();
        for (std::size_t k = bytes; k + 3 < sent.size(); ++k)
          EXPECT_GE(sent[k].byte, 0x80) << name << " byte " << k;
        EXPECT_TRUE(s.h.unit->ColletOpen()) << name;
      }
      EXPECT_EQ(s.Errors(), "") << name;
    }
  }
}

// With the tool changer: a run given up, the collet opened by hand in the
// dialog after it ("Spannz. A~U~F") and left open, then "~O~ffset". The tool
// cannot go back into its place; the operator is asked to take it out and
// put the pin in, and before the machine moves the collet is closed on the
// pin. "~A~bbruch" there leaves the Offset command undone: nothing moves.
TEST(ColletAndSpindle, TheOffsetCommandDoesNotMoveWithTheColletOpen) {
  for (const Kind* kind : {&kDrilling, &kRouting}) {
    for (const bool close : {false, true}) {
      const std::string name = std::string(kind->name) + (close ? ", Ok" : ", Abbruch");
      Session s(*kind);
      SimAxes stood;
      std::size_t bytes = 0;
      const auto standing = [&](const ProgramHarness& p) {
        stood = p.unit->Position();
        bytes = p.unit->Bytes().size();
      };
      const auto stillThere = [&](const ProgramHarness& p) {
        EXPECT_EQ(p.unit->Position().x, stood.x) << name;
        EXPECT_EQ(p.unit->Position().y, stood.y) << name;
        EXPECT_EQ(p.unit->Position().z, stood.z) << name;
        EXPECT_TRUE(p.unit->ColletOpen()) << name;
      };
      s.LoadAndStart();
      GiveUp(s);
      s.Then("Vorgang wurde abgebrochen", {CharKey('U'), CharKey('O')}, standing)
          .Then("Vektoren", {CharKey('O')})
          .Then("noch eingespannt", {CharKey('O')}, stillThere)
          .Then("Spannzange offen!", {AltLetter(close ? 'O' : 'A')}, [&](const ProgramHarness& p) {
            stillThere(p);
            EXPECT_TRUE(p.Shows("Stift einsetzen"));
            // The operator takes the pin from its place.
            p.unit->HandTakesFromPlace(0);
          });
      if (close) {
        s.Then("Offset manuell ansteuern", {keys::kEsc}, [](const ProgramHarness& p) {
          EXPECT_FALSE(p.unit->ColletOpen());
          EXPECT_EQ(p.unit->ColletTool(), 0);
        });
        EXPECT_EQ(s.End(), 0) << name;
      } else {
        s.Then("Vektoren", {CharKey('E')})
            .Then("Programm beenden?", {CharKey('J')})
            .Then("Spannzange offen!", {AltLetter('A')});
        EXPECT_EQ(s.h.Run(kind->parts()), 0) << name;
      }
      EXPECT_TRUE(s.h.Missed().empty()) << name << s.h.Missed().front();
      EXPECT_TRUE(s.h.Done()) << name;
      ASSERT_NE(s.h.unit, nullptr);
      if (close) {
        EXPECT_FALSE(s.h.unit->ColletOpen()) << name;
        EXPECT_EQ(s.h.unit->ColletTool(), 0) << name;
        EXPECT_EQ(s.h.unit->Hands().size(), 1u) << name;
      } else {
        // Nothing moved, and the end asked once more: the collet stays open.
        const std::vector<SimByte>& sent = s.h.unit->Bytes();
        for (std::size_t k = bytes; k + 3 < sent.size(); ++k)
          EXPECT_GE(sent[k].byte, 0x80) << name << " byte " << k;
        EXPECT_TRUE(s.h.unit->ColletOpen()) << name;
      }
      EXPECT_FALSE(s.h.unit->SpindleOn()) << name;
      EXPECT_EQ(s.Errors(), "") << name;
    }
  }
}

// With the tool changer: tool 1 taken out of the collet by hand after a run
// was given up ("Spannz. A~U~F"), and at "Werkzeug Nr. 1 ist noch
// eingespannt" the pin put in from place 0, but tool 1 not put back
// into its place. The next run fetches tool 1 from its empty place: the tool
// check at the sensor finds the collet empty before any hole or vector of
// tool 1, reports the tool, puts the pin back into the collet and gives the
// run up. Nothing is counted that was not worked.
TEST(ColletAndSpindle, AToolNotPutBackIsFoundMissingBeforeItsFirstHole) {
  for (const Kind* kind : {&kDrilling, &kRouting}) {
    Session s(*kind);
    std::size_t worked = 0;
    s.LoadAndStart();
    GiveUp(s);
    // The collet opened in the dialog: tool 1 comes out and stays out.
    s.Then("Vorgang wurde abgebrochen", {CharKey('U'), CharKey('O')},
           [&](const ProgramHarness& p) {
             EXPECT_EQ(p.unit->ColletTool(), 1);
             worked = p.unit->Holes().size() + p.unit->Stretches().size();
           })
        .Then("Vektoren", {CharKey('O')})  // the Offset command wants the pin
        .Then("Werkzeug Nr. 1 ist noch eingespannt", {CharKey('Z'), CharKey('O')},
              [](const ProgramHarness& p) {
                EXPECT_EQ(p.unit->ColletTool(), kSimNoTool);
                p.unit->HandTakesFromPlace(0);
              })
        .Then("Offset manuell ansteuern", {keys::kEsc},
              [](const ProgramHarness& p) {
                EXPECT_EQ(p.unit->ColletTool(), 0);
                EXPECT_EQ(p.unit->PlaceTool(1), kSimNoTool);
              })
        .Then("Vektoren", {CharKey('S')})
        .Then("sind defekt", {keys::kEnter},
              [&](const ProgramHarness& p) {
                EXPECT_TRUE(p.Shows("Positionen")) << p.Screen();
                EXPECT_TRUE(p.Shows("1 ")) << p.Screen();
                // Nothing worked with the empty collet.
                EXPECT_EQ(p.unit->Holes().size() + p.unit->Stretches().size(), worked);
                EXPECT_EQ(p.unit->ColletTool(), 0);
              })
        .Then("Vorgang wurde abgebrochen", {keys::kEsc},
              [](const ProgramHarness& p) { EXPECT_TRUE(p.Shows("den Stift (Platz Nr. 0)")); });
    EXPECT_EQ(s.End(), 0) << kind->name;
    EXPECT_TRUE(s.h.Missed().empty()) << kind->name << s.h.Missed().front();
    EXPECT_TRUE(s.h.Done()) << kind->name;
    ASSERT_NE(s.h.unit, nullptr);
    EXPECT_EQ(s.Worked(), worked) << kind->name;
    for (const int tool : s.WorkedTools()) EXPECT_EQ(tool, 1) << kind->name;
    EXPECT_EQ(s.h.unit->ColletTool(), 0) << kind->name;
    EXPECT_EQ(s.Errors(), "") << kind->name;
  }
}

}  // namespace
}  // namespace kant
