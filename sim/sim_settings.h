// The settings of the simulated control unit: where the machine physically
// stands at power-on, its travel, the magazine and the tool sensor, the tools
// and the faults to inject. Everything in machine steps (one mil nominal);
// Z counts downwards from the upper stop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/hw/clock.h"
#include "platform/os/keys.h"
#include "settings/records.h"

namespace kant {

struct SimAxes {
  std::int32_t x = 0, y = 0, z = 0;
  bool operator==(const SimAxes&) const = default;
};

// A magazine place or the tool sensor: its X and Y, and the Z depth at which
// the collet grips a tool there (for the sensor: the depth a tool of the
// nominal length touches it).
struct SimPlace {
  std::int32_t x = 0, y = 0, depth = 0;
};

inline constexpr int kSimPlaces = 15;     // 0 the test pin, 1..14 the tools
inline constexpr int kSimSensorRow = 15;  // row of the tool sensor
inline constexpr int kSimNoTool = -1;
// The tool the operator put into the collet by hand, of the nominal length.
// The record (holes, stretches, errors, report) shows it as tool -1.
inline constexpr int kSimHandTool = kSimPlaces;

// A key that the operator "presses" as the byte with this number (from 1) is sent.
struct SimKeyPress {
  std::uint64_t atByte = 0;
  KeyCode key = keys::kNone;
};

struct SimSettings {
  SimAxes start{2000, 1500, 300};
  // The far ends of the axes: X and Y run from 0 (home corner) to these, Z
  // from 0 (upper stop) down to its lowest point.
  SimAxes limits{21850, 12795, 1969};
  // Play in the X and Y drives: after a reversal the motor turns this many
  // steps before the carriage follows. At power-on both last moved negative.
  std::int32_t backlashX = 0, backlashY = 0;
  // The start feeds of the X and Y motors and of the Z motor (mm/min, 0: no
  // limit): a motor that stood still (no step for two periods of this feed)
  // follows at once at about this rate, not faster. A step more than 10 %
  // faster right after a standstill stalls it: that step and every
  // following one that comes as fast are lost.
  std::int32_t xyStartFeed = 0, zStartFeed = 0;
  // Z at which the tip of a tool of the nominal length meets the work surface.
  std::int32_t surfaceZ = 1200;

  // Rows 0..14 the magazine places, row 15 the tool sensor.
  std::array<SimPlace, kMachinePositionRows> places = DefaultPlaces();
  std::int32_t placeTolerance = 5;   // X and Y, steps
  std::int32_t depthTolerance = 10;  // Z at a place, steps
  std::int32_t contactMargin = 20;   // a tool this much short still touches the sensor

  // Tool lengths (0 the test pin, 1..14 the tools); a broken tool is shorter.
  std::int32_t nominalToolLength = 1500;
  std::array<std::int32_t, kSimPlaces> toolLength = Filled(1500);
  std::array<bool, kSimPlaces> broken{};
  std::int32_t brokenShortening = 100;
  // The tool in the collet at power-on (the test pin); every other tool sits
  // in its own place.
  int colletTool = 0;

  // Faults (a new one is also left out by EstimateSimSettings).
  std::optional<std::uint64_t> overloadAtByte;  // spindle overload from this byte on
  std::optional<Ticks> overloadAtTick;          // ... or from this moment on
  std::vector<SimKeyPress> keys;
  std::optional<std::uint64_t> deadAtByte;  // this byte and every later one fail
  // This byte fails (a transmitter time-out), dropCount attempts in a row;
  // the bytes after them arrive.
  std::optional<std::uint64_t> dropAtByte;
  std::uint64_t dropCount = 1;
  // A slow line: every byte occupies it this much longer than its ten bit
  // times, as a USB adapter that hands bytes over late does.
  Ticks byteDelay = 0;

  // Where the demo writes the record at its end (empty: nowhere).
  std::string reportPath;
  // False: the bytes are only counted, not kept with their times, so that a
  // run of millions of bytes (the run-time estimate) costs no memory for them.
  // Holes, stretches and errors are recorded either way.
  bool recordBytes = true;

  static std::array<SimPlace, kMachinePositionRows> DefaultPlaces();
  static std::array<std::int32_t, kSimPlaces> Filled(std::int32_t length);
};

// The magazine and sensor rows of a configuration, converted to steps as the
// programs do: X and Y with their correction factors; the depth first to whole
// mils and then, as a relative Z move does, with the Z correction factor.
std::array<SimPlace, kMachinePositionRows> PlacesFromConfig(const ConfigValues& config);

// The machine of a configuration: its magazine and sensor (PlacesFromConfig),
// its travel (the working area, X with its 60 mm margin, and the full stroke),
// the backlash the programs compensate, the motors' start feeds (the ramp
// starts the programs step with), and the work surface, where the tool tip of a nominal tool
// stands one clearance below the approach height (hubLimit - platte - unterlage + 0.5 mm).
void ApplyConfig(SimSettings& settings, const ConfigValues& config);

// Looks up an environment variable: its value, or nullptr when it is not set.
using SimEnvLookup = std::function<const char*(const char* name)>;

// The settings with the KANT_SIM_* environment variables applied (see
// sim/README.md). Malformed values are ignored; their names go into problems.
SimSettings SimSettingsFromEnvironment(SimSettings base, SimEnvLookup lookup,
                                       std::vector<std::string>* problems = nullptr);

// The machine of a configuration as the programs' "sim" port gets it: the
// KANT_SIM_* settings, the configuration (ApplyConfig), and the environment
// once more, so that its start position and travel win over the
// configuration's.
SimSettings SimSettingsForConfig(const ConfigValues& config, SimEnvLookup lookup,
                                 std::vector<std::string>* problems = nullptr);

// The same machine for the run-time estimate: no faults injected, no report
// written, and the bytes only counted (recordBytes false).
SimSettings EstimateSimSettings(const ConfigValues& config, SimEnvLookup lookup);

}  // namespace kant
