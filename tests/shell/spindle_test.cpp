// The manual spindle control of the main screen (hidden key "^") on the
// simulated control unit.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "apps/route/routing_parts.h"
#include "tests/shell/program_harness.h"

namespace kant {
namespace {

using keys::CharKey;

constexpr const char* kDialog = "Manuelle Spindelsteuerung";

// Tab goes from "~O~k" round to the speed field; the digits overwrite it.
std::vector<KeyCode> TypeSpeed(const char* digits) {
  std::vector<KeyCode> typed{keys::kTab};
  for (const char* d = digits; *d != '\0'; ++d) typed.push_back(CharKey(*d));
  return typed;
}

// Starts the program, opens the control with "^", runs the steps, closes it
// with "~O~k" and ends the program from the main screen.
struct SpindleSession {
  explicit SpindleSession(ProgramHarness& harness) : h(harness) {
    h.Then("Max. Vektoren", {keys::kEnter}).Then("Vektoren", {CharKey('^')});
  }
  // Waits for expect, then types keys.
  SpindleSession& Press(std::vector<KeyCode> keys, const char* expect = kDialog) {
    h.Then(expect, std::move(keys));
    return *this;
  }
  // Waits for expect, then closes the control with "~O~k" and ends the
  // program; look examines the machine before the control closes.
  int End(const char* expect = kDialog, std::function<void(const ProgramHarness&)> look = {}) {
    h.Then(expect, {CharKey('O')}, std::move(look))
        .Then("Vektoren", {CharKey('E')})
        .Then("Programm beenden?", {CharKey('J')});
    return h.Run(RoutingParts());
  }
  ProgramHarness& h;
};

TEST(ManualSpindle, TheHiddenKeyOpensTheControlAndOkGoesBackToTheMainScreen) {
  ProgramHarness h(kRoutingProduct);
  SpindleSession s(h);
  s.Press({keys::kTab}, "Stellen Sie sicher, daß");  // Tab: the "O" goes to the field
  s.Press({keys::kShiftTab}, "eingespannt bleibt!");
  EXPECT_EQ(s.End("1/min"), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  EXPECT_TRUE(h.Done());
  ASSERT_NE(h.unit, nullptr);
  EXPECT_FALSE(h.unit->SpindleOn());
  EXPECT_FALSE(h.unit->ColletOpen());
}

TEST(ManualSpindle, EinStartsAtLeastAt30000) {
  struct Case {
    const char* typed;  // nullptr: the speed field stays at 0
    std::int32_t speed;
  };
  const Case cases[] = {{nullptr, 30000}, {"20000", 30000}, {"40000", 40000}, {"60000", 60000}};
  for (const Case& c : cases) {
    ProgramHarness h(kRoutingProduct);
    SpindleSession s(h);
    if (c.typed != nullptr) s.Press(TypeSpeed(c.typed));
    s.Press({CharKey('E')});
    // The field shows the speed the spindle runs at.
    bool looked = false;
    EXPECT_EQ(s.End(c.speed == 30000 ? "30000" : c.typed,
                    [&](const ProgramHarness& p) {
                      looked = true;
                      EXPECT_TRUE(p.unit->SpindleOn()) << c.speed;
                      EXPECT_EQ(p.unit->SpindleSpeed(), c.speed);
                    }),
              0);
    EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
    EXPECT_TRUE(looked);
    // "~E~nde" stops the spindle, as a signal does.
    ASSERT_NE(h.unit, nullptr);
    EXPECT_FALSE(h.unit->SpindleOn()) << c.speed;
    EXPECT_FALSE(h.unit->MotionEnable());
  }
}

TEST(ManualSpindle, AusStopsAndClearsTheSpeedSoTheNextEinStartsAt30000) {
  ProgramHarness h(kRoutingProduct);
  SpindleSession s(h);
  s.Press(TypeSpeed("40000")).Press({CharKey('E')}).Press({CharKey('A')}, "40000");
  s.Press({CharKey('E')}, "00000");
  EXPECT_EQ(
      s.End("30000", [](const ProgramHarness& p) { EXPECT_EQ(p.unit->SpindleSpeed(), 30000); }), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  EXPECT_EQ(h.unit->SpindleSpeed(), 0);
}

TEST(ManualSpindle, AufOpensTheColletAndEinStaysGreyUntilZu) {
  ProgramHarness h(kRoutingProduct);
  SpindleSession s(h);
  s.Press({CharKey('U')});
  s.Press({CharKey('E')});  // greyed: nothing happens
  s.Press({keys::AltLetter('E')});
  // Closed and opened again: the collet mark is still set.
  s.Press({CharKey('O')}).Press({CharKey('^')}, "Vektoren");
  s.Press({CharKey('E')});
  // The end asks to close the collet on the pin; "~A~bbruch" leaves it open.
  h.Then(kDialog, {CharKey('O')})
      .Then("Vektoren", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')})
      .Then("Spannzange offen!", {keys::AltLetter('A')});
  EXPECT_EQ(h.Run(RoutingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  EXPECT_TRUE(h.Done());
  ASSERT_NE(h.unit, nullptr);
  EXPECT_TRUE(h.unit->ColletOpen());
  EXPECT_FALSE(h.unit->SpindleOn());
}

TEST(ManualSpindle, AColletLeftOpenIsClosedOnThePinAtTheEnd) {
  ProgramHarness h(kRoutingProduct);
  SpindleSession s(h);
  s.Press({CharKey('U')});
  h.Then(kDialog, {CharKey('O')})
      .Then("Vektoren", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')})
      .Then("Spannzange offen!", {keys::AltLetter('O')},
            [](const ProgramHarness& p) { EXPECT_TRUE(p.Shows("Stift einsetzen")); });
  EXPECT_EQ(h.Run(RoutingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  EXPECT_TRUE(h.Done());
  ASSERT_NE(h.unit, nullptr);
  EXPECT_FALSE(h.unit->ColletOpen());
  EXPECT_EQ(h.unit->Hands().size(), 1u);  // the pin out and in again by hand
}

TEST(ManualSpindle, ZuClosesTheColletAndEinStartsAgain) {
  ProgramHarness h(kRoutingProduct);
  SpindleSession s(h);
  s.Press({CharKey('U')}).Press({CharKey('Z')}).Press({CharKey('E')});
  EXPECT_EQ(
      s.End(kDialog, [](const ProgramHarness& p) { EXPECT_EQ(p.unit->SpindleSpeed(), 30000); }), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  EXPECT_FALSE(h.unit->ColletOpen());
  EXPECT_FALSE(h.unit->SpindleOn());
}

TEST(ManualSpindle, AufStopsARunningSpindle) {
  ProgramHarness h(kRoutingProduct);
  SpindleSession s(h);
  s.Press(TypeSpeed("50000")).Press({CharKey('E')}).Press({CharKey('U')}, "50000");
  // The stop cleared the manual speed.
  EXPECT_EQ(s.End("00000"), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  EXPECT_TRUE(h.unit->ColletOpen());
  EXPECT_FALSE(h.unit->SpindleOn());
}

}  // namespace
}  // namespace kant
