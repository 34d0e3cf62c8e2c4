// The Offset command behind the main screen's "~O~ffset" in the whole
// program: the stored offset comes back on the main screen in mm, and holes
// taught there are drilled where they were taught.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "apps/drill/drilling_parts.h"
#include "apps/route/routing_parts.h"
#include "tests/shell/program_harness.h"

namespace kant {
namespace {

using keys::AltLetter;
using keys::CharKey;
using keys::KeypadKey;

TEST(OffsetProgram, OkShowsTheNewOffsetOnTheMainScreen) {
  for (const Product* product : {&kRoutingProduct, &kDrillingProduct}) {
    ProgramHarness h(*product);
    h.Then("Max. ", {keys::kEnter})
        .Then("Vektoren", {CharKey('O')})
        .Then("Offset manuell ansteuern", {KeypadKey('6')})
        .Then("X: 025.40", {CharKey('2')})
        .Then("Offset manuell ansteuern", {KeypadKey('8')})
        .Then("Y: 000.25", {AltLetter('O')})
        .Then("+025.40", {})
        .Then("+000.25", {CharKey('E')})
        .Then("Programm beenden?", {CharKey('J')});
    EXPECT_EQ(h.Run(product->routing() ? RoutingParts() : DrillingParts()), 0);
    EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
    EXPECT_TRUE(h.Done());
    ASSERT_NE(h.unit, nullptr);
    EXPECT_TRUE(h.unit->AtHome());
  }
}

// Teach three holes from a teach origin away from the machine origin, stand
// on the last one and press "~O~k"; write the file, load it with the shipped
// coordinate setting (1/10 mil) and start: the machine drills at the three
// places where the tool stood when each was taught.
TEST(OffsetProgram, TaughtHolesAreDrilledWhereTheyWereTaught) {
  ProgramHarness h(kDrillingProduct);
  std::vector<std::pair<int, int>> taught;
  const auto here = [&taught](const ProgramHarness& p) {
    taught.emplace_back(p.unit->Position().x, p.unit->Position().y);
  };
  const std::string dialog = "Offset manuell ansteuern";
  std::vector<KeyCode> name = {keys::kEnd};
  for (int k = 0; k < 40; ++k) name.push_back(keys::kBackspace);
  for (const char c : std::string("../work/TEACH.NCD")) name.push_back(CharKey(c));
  name.push_back(keys::kEnter);
  h.Then("Max. ", {keys::kEnter})
      .Then("Vektoren", {CharKey('O')})
      .Then(dialog, {KeypadKey('6')})  // step 1000: X 1000
      .Then(dialog, {KeypadKey('8')})  // Y 1000
      .Then(dialog, {AltLetter('T')})  // the teach origin
      .Then(dialog, {CharKey('3')})    // step 100
      .Then(dialog, {KeypadKey('6')})
      .Then(dialog, {AltLetter('T')}, here)
      .Then(dialog, {KeypadKey('8')})
      .Then(dialog, {AltLetter('T')}, here)
      .Then(dialog, {CharKey('4')})
      .Then(dialog, {KeypadKey('6')})
      .Then(dialog, {AltLetter('T')}, here)
      .Then(dialog, {AltLetter('O')})  // standing on the last taught hole
      .Then("schreiben?", {CharKey('J')})
      .Then("Dateiauswahl", name)
      .Then("Vektoren", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("in mil gelesen,", {keys::kEnter})
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt 00003", {CharKey('S')})
      .Then("Fertig 00003", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  ASSERT_EQ(taught, (std::vector<std::pair<int, int>>{{1100, 1000}, {1100, 1100}, {2100, 1100}}));
  std::vector<std::pair<int, int>> drilled;
  for (const SimHole& hole : h.unit->Holes()) drilled.emplace_back(hole.x, hole.y);
  std::sort(drilled.begin(), drilled.end());
  EXPECT_EQ(drilled, taught);
  EXPECT_TRUE(h.unit->Errors().empty());
}

}  // namespace
}  // namespace kant
