// Whole moves against the same moves byte by byte: on a machine nobody
// watches (virtual clock, no keys) a line whose times are computed must end
// at the very tick, with the machine where the bytes one by one leave it,
// whatever the ramp, the feed, the line speed and the drives' play.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "machine/control_protocol.h"
#include "machine/serial_driver.h"
#include "platform/hw/virtual_clock.h"
#include "sim/control_unit.h"
#include "sim/sim_line.h"

namespace kant {
namespace {

class NoKeys : public KeySource {
 public:
  KeyCode ReadKey() override { return keys::kNone; }
};

PortTable SimPort() {
  PortTable t;
  t.entries[0].kind = PortEntry::Kind::kSim;
  return t;
}

// One machine: whole moves taken where the line can, or every byte sent.
struct Rig {
  Rig(const SimSettings& settings, bool whole, std::uint8_t lineSpeed)
      : unit(settings),
        port(clock, keys, SimPort(),
             [this, whole](const PortEntry&) {
               return std::make_unique<SimLine>(unit, clock, whole);
             }),
        protocol(port) {
    port.AllowWholeMoves();
    opened = port.OpenMachinePort(0, lineSpeed);
    protocol.SetMotionEnable(true);
  }
  VirtualClock clock;
  NoKeys keys;
  ControlUnit unit;
  MachinePort port;
  ControlProtocol protocol;
  bool opened = false;
};

std::string Describe(const Rig& rig) {
  const SimAxes& p = rig.unit.Position();
  return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " at " +
         std::to_string(const_cast<Rig&>(rig).clock.Now()) + " after " +
         std::to_string(rig.unit.ReceivedBytes()) + " bytes, " +
         std::to_string(rig.unit.Holes().size()) + " holes";
}

struct Setting {
  const char* name;
  RampSettings xy, z;
  std::int32_t backlash;
  std::uint8_t lineSpeed;  // 1: 19200 baud, where a byte can take longer than a step's wait
};

TEST(WholeMoves, EndAtTheTickAndPlaceOfTheBytesOneByOne) {
  const Setting settings[] = {
      {"gentle ramps", {20, 800}, {20, 600}, 0, 2},
      {"steep ramps, play in the drives", {99, 1400}, {99, 1400}, 7, 2},
      {"no ramp, slow line", {1, 5600}, {1, 3000}, 0, 1},
      // A start feed whose period is shorter than a byte: every step comes
      // late and restarts the ramp.
      {"start feed beyond the line", {5, 5000}, {5, 3000}, 3, 1},
  };
  const std::int32_t feeds[] = {60, 300, 800, 1500, 3000, 5600};
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    SimSettings sim;
    sim.recordBytes = false;
    sim.backlashX = sim.backlashY = s.backlash;
    Rig whole(sim, true, s.lineSpeed), bytes(sim, false, s.lineSpeed);
    ASSERT_TRUE(whole.opened && bytes.opened);
    for (Rig* rig : {&whole, &bytes}) rig->protocol.SetRampSettings(s.xy, s.z);

    std::uint32_t seed = 2024;
    auto next = [&seed](std::uint32_t range) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<std::int32_t>((seed >> 8) % range);
    };
    for (int move = 0; move < 120; ++move) {
      const std::int32_t feed = feeds[next(6)];
      const SimAxes at = whole.unit.Position();
      const bool toHome = move % 15 == 14;
      const bool inZ = !toHome && move % 3 == 2;
      // Targets inside the travel, tiny moves and sloped lines of every kind;
      // every fifteenth move runs into the home corner with HOME watched.
      std::int32_t dx = toHome ? -at.x - 20 : 100 + next(20000) - at.x;
      std::int32_t dy = toHome ? -at.y - 50 : (move % 4 == 0 ? 0 : 100 + next(12000)) - at.y;
      if (move % 7 == 3) dx = next(5) - 2;
      std::int32_t dz = 100 + next(1700) - at.z;
      bool okWhole = true, okBytes = true;
      for (Rig* rig : {&whole, &bytes}) {
        bool& ok = rig == &whole ? okWhole : okBytes;
        rig->protocol.SetSignalMask(toHome);
        std::int32_t x = dx, y = dy, z = dz;
        if (inZ) {
          rig->protocol.MoveZ(z, feed, true, ok);
        } else {
          rig->protocol.MoveXY(x, y, feed, toHome, ok);
        }
      }
      ASSERT_EQ(okWhole, okBytes) << "move " << move;
      ASSERT_EQ(Describe(whole), Describe(bytes))
          << "move " << move << ": " << dx << "," << dy << "," << dz << " at " << feed;
    }
    EXPECT_TRUE(whole.unit.AtHome());
  }
}

// What the unit takes whole and what it leaves to the bytes one by one.
TEST(WholeMoves, TakenInTheOpenLeftToTheBytesWhereSomethingMightHappen) {
  constexpr std::uint8_t kXPlus = 0x43, kYMinus = 0x04, kZDown = 0x50;
  constexpr std::uint8_t kHome = modem::kRing, kContact = modem::kCarrier;
  struct Case {
    const char* name;
    SimAxes start;
    std::uint8_t byte;
    std::int32_t steps;
    std::uint8_t mask;
    bool taken;
    void (*prepare)(SimSettings&);
    bool motion = true;
    bool toolBelow = false;
  };
  const Case cases[] = {
      {"in the open", {2000, 1500, 300}, kXPlus, 500, kHome | kContact, true, nullptr},
      {"motion enable off", {2000, 1500, 300}, kXPlus, 500, 0, false, nullptr, false},
      {"past the far stop", {2000, 1500, 300}, kXPlus, 20000, 0, false, nullptr},
      {"into the home corner, HOME watched", {0, 300, 300}, kYMinus, 300, kHome, false, nullptr},
      {"into the home corner, HOME not watched", {0, 300, 300}, kYMinus, 300, 0, true, nullptr},
      {"past the sensor, contact watched",
       {10000, 200, 300},
       kXPlus,
       2000,
       kContact,
       false,
       nullptr},
      {"past the sensor, contact not watched",
       {10000, 200, 300},
       kXPlus,
       2000,
       kHome,
       true,
       nullptr},
      {"down through the surface", {2000, 1500, 300}, kZDown, 1000, kContact, true, nullptr},
      {"sideways below the surface", {2000, 1500, 300}, kXPlus, 10, 0, false, nullptr, true, true},
      {"bytes recorded",
       {2000, 1500, 300},
       kXPlus,
       500,
       0,
       false,
       [](SimSettings& s) { s.recordBytes = true; }},
      {"a key due at a byte",
       {2000, 1500, 300},
       kXPlus,
       500,
       0,
       false,
       [](SimSettings& s) {
         s.keys.push_back(SimKeyPress{900, keys::kEsc});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimSettings settings;
    settings.recordBytes = false;
    settings.start = c.start;
    if (c.prepare) c.prepare(settings);
    ControlUnit unit(settings);
    if (c.motion) unit.Receive(0xD0, 0);  // the motion enable
    if (c.toolBelow) {
      WholeMove down{kZDown, kZDown, 1000, 0, 100000, 0, 0};
      ASSERT_TRUE(unit.TakeWholeMove(down));
    }
    const SimAxes before = unit.Position();
    const std::uint64_t bytesBefore = unit.ReceivedBytes();
    const WholeMove move{c.byte, c.byte, c.steps, 0, 200000, 0, c.mask};
    EXPECT_EQ(unit.TakeWholeMove(move), c.taken);
    if (c.taken) {
      EXPECT_EQ(unit.ReceivedBytes(), bytesBefore + static_cast<std::uint64_t>(c.steps));
      EXPECT_NE(unit.Position(), before);
    } else {
      EXPECT_EQ(unit.ReceivedBytes(), bytesBefore);
      EXPECT_EQ(unit.Position(), before);
    }
  }
}

}  // namespace
}  // namespace kant
