// A stop signal (SIGINT, SIGTERM, SIGHUP) ends the program orderly wherever
// it is: the move stops between two steps, the spindle and motion enable go
// off, the port closes with its closing bytes, and the exit code is 128 + the
// signal. The headless back end stands in for the signal (SetStopSource).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "apps/drill/drilling_parts.h"
#include "apps/route/routing_parts.h"
#include "tests/shell/program_harness.h"

namespace kant {
namespace {

using keys::CharKey;

// The port's closing bytes: 00h, 10h and the auxiliary register cleared.
const std::vector<std::uint8_t> kClosingBytes = {0x00, 0x10, 0xC0};

std::vector<std::uint8_t> LastBytes(const ControlUnit& unit, std::size_t n) {
  const std::vector<std::uint8_t> all = unit.ByteValues();
  return {all.end() - static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
}

// What the machine looked like when the signal came.
struct Moment {
  bool fired = false;
  std::size_t bytes = 0;
  SimAxes position;
};

// Raises signal once condition holds for the unit, remembering the moment.
std::function<int()> SignalWhen(ProgramHarness& h, int signal, Moment& moment,
                                std::function<bool(const ControlUnit&)> condition) {
  return [&h, signal, &moment, condition] {
    if (!moment.fired && h.unit != nullptr && condition(*h.unit)) {
      moment = Moment{true, h.unit->Bytes().size(), h.unit->Position()};
    }
    return moment.fired ? signal : 0;
  };
}

TEST(SignalEnd, WhileADialogWaitsWithTheSpindleOn) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ProgramHarness h(kRoutingProduct);
    Moment moment;
    h.Then("Max. Vektoren", {keys::kEnter})
        .Then("Vektoren", {CharKey('^')})
        .Then("Manuelle Spindelsteuerung", {CharKey('E')})
        .Then("30000", {}, [&](const ProgramHarness&) {
          h.backend.SetStopSource(SignalWhen(
              h, signal, moment, [](const ControlUnit& unit) { return unit.SpindleOn(); }));
        });
    EXPECT_EQ(h.Run(RoutingParts()), 128 + signal);
    EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
    ASSERT_NE(h.unit, nullptr);
    EXPECT_TRUE(moment.fired);
    EXPECT_FALSE(h.unit->SpindleOn());
    EXPECT_FALSE(h.unit->MotionEnable());
    EXPECT_EQ(LastBytes(*h.unit, 3), kClosingBytes);
    EXPECT_FALSE(h.unit->Dtr());
  }
}

TEST(SignalEnd, BeforeThePortIsOpenNothingIsSent) {
  ProgramHarness h(kDrillingProduct);
  h.Then("Max. Bohrungen", {},
         [&h](const ProgramHarness&) { h.backend.SetStopSource([] { return SIGHUP; }); });
  EXPECT_EQ(h.Run(DrillingParts()), 128 + SIGHUP);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  EXPECT_EQ(h.unit, nullptr);
}

TEST(SignalEnd, DuringADrillingRunTheMoveStopsBetweenTwoSteps) {
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(std::string(KANT_SOURCE_DIR) + "/tools/demo/PLATINE.NCD",
                             h.Dir() + "work/PLATINE.NCD");
  Moment moment;
  // In the middle of the job: three holes drilled, the spindle turning.
  h.backend.SetStopSource(SignalWhen(h, SIGTERM, moment, [](const ControlUnit& unit) {
    return unit.SpindleOn() && unit.Holes().size() >= 3;
  }));
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt 00030", {CharKey('S')});
  EXPECT_EQ(h.Run(DrillingParts()), 128 + SIGTERM);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  ASSERT_NE(h.unit, nullptr);
  ASSERT_TRUE(moment.fired);
  EXPECT_LT(h.unit->Holes().size(), 30u);

  // After the signal: no step, only the spindle's and the auxiliary
  // register's bytes, then the closing bytes, which step nothing because
  // motion enable is already off.
  const std::vector<std::uint8_t> bytes = h.unit->ByteValues();
  ASSERT_GE(bytes.size(), moment.bytes + 3);
  for (std::size_t k = moment.bytes; k + 3 < bytes.size(); ++k) {
    EXPECT_GE(bytes[k], 0x80) << "byte " << k << " after the signal at " << moment.bytes;
  }
  EXPECT_EQ(LastBytes(*h.unit, 3), kClosingBytes);
  EXPECT_EQ(h.unit->Position().x, moment.position.x);
  EXPECT_EQ(h.unit->Position().y, moment.position.y);
  EXPECT_EQ(h.unit->Position().z, moment.position.z);
  EXPECT_FALSE(h.unit->SpindleOn());
  EXPECT_FALSE(h.unit->MotionEnable());
  EXPECT_TRUE(h.unit->Errors().empty());
}

}  // namespace
}  // namespace kant
