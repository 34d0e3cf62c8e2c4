// The Offset command behind the main screen's "~O~ffset" in the whole
// program: the stored offset comes back on the main screen in mm.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kant
