// The preview window in the whole program: F3 on the main screen of both
// programs, without a job and with a public job file, whose estimated run
// time must match the run that follows it on the simulated machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/drill/drilling_parts.h"
#include "apps/route/routing_parts.h"
#include "tests/shell/program_harness.h"
#include "tests/support/fixtures.h"

namespace kant {
namespace {

using keys::CharKey;

const std::filesystem::path kFixtures(KANT_FIXTURES);

TEST(Preview, WithoutAJobSaysSoAndEscReturnsToTheMainScreen) {
  for (const Product* product : {&kDrillingProduct, &kRoutingProduct}) {
    SCOPED_TRACE(product->name);
    ProgramHarness h(*product);
    h.Then("Max.", {keys::kEnter});
    h.Then("--------.---", {keys::kF3})
        .Then("Keine Datei geladen.", {keys::kEsc})
        .Then("--------.---", {CharKey('E')})
        .Then("Programm beenden?", {CharKey('J')});
    EXPECT_EQ(h.Run(product->drilling() ? DrillingParts() : RoutingParts()), 0);
    EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  }
}

// The seconds of the first "Laufzeit hh:mm:ss" on the screen; -1 without one.
long LaufzeitSeconds(const ProgramHarness& h) {
  const std::string screen = h.Screen();
  const std::size_t at = screen.find("Laufzeit ");
  unsigned hours = 0, minutes = 0, seconds = 0;
  if (at == std::string::npos ||
      std::sscanf(screen.c_str() + at, "Laufzeit %u:%u:%u", &hours, &minutes, &seconds) != 3) {
    return -1;
  }
  return static_cast<long>(hours * 3600 + minutes * 60 + seconds);
}

TEST(Preview, EstimatedTimeOfAPublicJobIsTheTimeItsRunTakes) {
  const std::filesystem::path file = kFixtures / "clockblock.drl";
  KANT_NEED_FIXTURE(file);
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(file, h.Dir() + "work/CLOCK.NCD");
  h.ToolTableWithoutDiameters();  // drilled by tool number
  long estimated = -1;
  Ticks start = 0, end = 0;
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt 00206", {keys::kF3})
      .Then("Laufzeit", {keys::kEsc},
            [&](const ProgramHarness& p) {
              estimated = LaufzeitSeconds(p);
              EXPECT_TRUE(p.Shows("Werkzeugwechsel 5")) << p.Screen();
              EXPECT_TRUE(p.Shows("Datei: CLOCK.NCD"));
              EXPECT_TRUE(p.Shows("Bereich 1 - 206"));
            })
      .Then("Gesamt 00206", {CharKey('S')}, [&](const ProgramHarness&) { start = h.clock.Now(); })
      .Then("Fertig 00206", {CharKey('E')}, [&](const ProgramHarness&) { end = h.clock.Now(); })
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  ASSERT_TRUE(h.Missed().empty()) << h.Missed().front();
  const double run = static_cast<double>(end - start) / kTicksPerSecond;
  ASSERT_GT(run, 60.0);
  EXPECT_NEAR(static_cast<double>(estimated), run, run * 0.01 + 1.0);
}

}  // namespace
}  // namespace kant
