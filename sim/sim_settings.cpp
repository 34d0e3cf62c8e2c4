/*
 * Builds SimSettings from three sources: built-in defaults, a configuration, and the KANT_SIM_*
 * environment variables. The configuration's machine positions, travel and work surface are
 * converted from millimetres into steps using its correction factors. Environment values are
 * fetched through the caller's lookup function and applied through kSimVariables, a table that
 * pairs each name with a parser; a parser writes its fields only when the whole value is well
 * formed. SimSettingsForConfig applies the environment both before and after the configuration.
 * EstimateSimSettings then strips every injected fault, key press and output for a run nobody
 * watches.
 */
#include "sim/sim_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "common/numbers.h"

namespace kant {
namespace {

// Divides millimetres by kMmPerMil, scales the result by the correction and rounds to the nearest
// step, with halves rounded away from zero by lround.
std::int32_t StepsOf(double mm, double correction) {
  return static_cast<std::int32_t>(std::lround(mm / kMmPerMil * correction));
}

bool ParseInt(std::string_view text, long long& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ptr == end rejects trailing characters such as "12a". A value too large for long long sets ec
  // and fails as well.
  return ec == std::errc{} && ptr == end;
}

// "a,b,c" into whole numbers; false when any part is not one.
bool ParseList(std::string_view text, std::vector<long long>& values) {
  // An empty part fails, so empty text, "1,,2" and a trailing comma are all rejected.
  values.clear();
  for (;;) {
    const std::size_t comma = text.find(',');
    long long value = 0;
    if (!ParseInt(text.substr(0, comma), value)) return false;
    values.push_back(value);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

bool ParseKey(std::string_view name, KeyCode& key) {
  if (name == "ESC")
    key = keys::kEsc;
  else if (name == "PGUP")
    key = keys::kPgUp;
  else if (name == "PGDN")
    key = keys::kPgDn;
  else
    return false;
  return true;
}

// "n:KEY,n:KEY" with KEY one of ESC, PGUP, PGDN.
bool ParseKeys(std::string_view text, std::vector<SimKeyPress>& presses) {
  presses.clear();
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t colon = item.find(':');
    long long at = 0;
    SimKeyPress press;
    // Each item needs a byte number of at least 1 and one of the three key names, matched exactly,
    // including case.
    if (colon == std::string_view::npos || !ParseInt(item.substr(0, colon), at) || at < 1 ||
        !ParseKey(item.substr(colon + 1), press.key)) {
      return false;
    }
    press.atByte = static_cast<std::uint64_t>(at);
    presses.push_back(press);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// Whole numbers within [least, most].
bool WholeIn(std::string_view text, long long least, long long most, long long& value) {
  return ParseInt(text, value) && value >= least && value <= most;
}

// Three whole numbers: X, Y, Z.
bool ParseAxes(std::string_view text, SimAxes& axes) {
  std::vector<long long> list;
  if (!ParseList(text, list) || list.size() != 3) return false;
  axes = SimAxes{static_cast<std::int32_t>(list[0]), static_cast<std::int32_t>(list[1]),
                 static_cast<std::int32_t>(list[2])};
  return true;
}

// A byte number from 1 on.
bool ParseByte(std::string_view text, std::optional<std::uint64_t>& at) {
  long long value = 0;
  // Zero and negative byte numbers are rejected.
  if (!WholeIn(text, 1, std::numeric_limits<long long>::max(), value)) return false;
  at = static_cast<std::uint64_t>(value);
  return true;
}

// One KANT_SIM_* variable: its name and how its value goes into the settings.
// apply returns false for a malformed value and then leaves the settings as
// they were.
struct SimVariable {
  const char* name;
  bool (*apply)(std::string_view text, SimSettings& s);
};

constexpr long long kMost = std::numeric_limits<long long>::max();

constexpr SimVariable kSimVariables[] = {
    {"KANT_SIM_START", [](std::string_view v, SimSettings& s) { return ParseAxes(v, s.start); }},
    {"KANT_SIM_LIMITS", [](std::string_view v, SimSettings& s) { return ParseAxes(v, s.limits); }},
    {"KANT_SIM_BACKLASH",
     [](std::string_view v, SimSettings& s) {
       std::vector<long long> list;
       // Exactly two entries, X then Y, neither of them negative.
       if (!ParseList(v, list) || list.size() != 2 || list[0] < 0 || list[1] < 0) return false;
       s.backlashX = static_cast<std::int32_t>(list[0]);
       s.backlashY = static_cast<std::int32_t>(list[1]);
       return true;
     }},
    {"KANT_SIM_SURFACE",
     [](std::string_view v, SimSettings& s) {
       long long value = 0;
       if (!ParseInt(v, value)) return false;
       s.surfaceZ = static_cast<std::int32_t>(value);
       return true;
     }},
    {"KANT_SIM_TOOLS",
     [](std::string_view v, SimSettings& s) {
       std::vector<long long> list;
       // Fewer than kSimPlaces lengths set only the first places and leave the rest as they were;
       // more lengths fail.
       if (!ParseList(v, list) || list.size() > kSimPlaces) return false;
       for (std::size_t k = 0; k < list.size(); ++k)
         s.toolLength[k] = static_cast<std::int32_t>(list[k]);
       return true;
     }},
    {"KANT_SIM_BROKEN",
     [](std::string_view v, SimSettings& s) {
       std::vector<long long> list;
       if (!ParseList(v, list)) return false;
       for (long long tool : list) {
         // Every number is checked before any is written, so a bad entry leaves broken untouched.
         // Places named here are only ever set broken, never cleared.
         if (tool < 0 || tool >= kSimPlaces) return false;
       }
       for (long long tool : list) s.broken[static_cast<std::size_t>(tool)] = true;
       return true;
     }},
    {"KANT_SIM_COLLET",
     [](std::string_view v, SimSettings& s) {
       long long value = 0;
       // Allows -1 up to the last place's number.
       if (!WholeIn(v, -1, kSimPlaces - 1, value)) return false;
       s.colletTool = static_cast<int>(value);
       return true;
     }},
    {"KANT_SIM_OVERLOAD_BYTE",
     [](std::string_view v, SimSettings& s) { return ParseByte(v, s.overloadAtByte); }},
    {"KANT_SIM_OVERLOAD_MS",
     [](std::string_view v, SimSettings& s) {
       long long value = 0;
       if (!WholeIn(v, 0, kMost, value)) return false;
       // Milliseconds become ticks, with the result truncated by the integer division.
       s.overloadAtTick = static_cast<Ticks>(value) * kTicksPerSecond / 1000;
       return true;
     }},
    {"KANT_SIM_KEYS",
     [](std::string_view v, SimSettings& s) {
       std::vector<SimKeyPress> presses;
       if (!ParseKeys(v, presses)) return false;
       // The presses are parsed into a local list first, so a malformed value leaves s.keys as it
       // was. A good value replaces the whole list rather than adding to it.
       s.keys = presses;
       return true;
     }},
    {"KANT_SIM_DEAD_BYTE",
     [](std::string_view v, SimSettings& s) { return ParseByte(v, s.deadAtByte); }},
    {"KANT_SIM_DROP_BYTE",
     [](std::string_view v, SimSettings& s) { return ParseByte(v, s.dropAtByte); }},
    {"KANT_SIM_BYTE_DELAY_US",
     [](std::string_view v, SimSettings& s) {
       long long value = 0;
       // Accepts up to one second. The added 500000 rounds the result to the nearest tick instead
       // of truncating it.
       if (!WholeIn(v, 0, 1000000, value)) return false;
       s.byteDelay =
           static_cast<Ticks>((value * static_cast<long long>(kTicksPerSecond) + 500000) / 1000000);
       return true;
     }},
    {"KANT_SIM_REPORT",
     [](std::string_view v, SimSettings& s) {
       // Any text is taken, including an empty one.
       s.reportPath = std::string(v);
       return true;
     }},
};

}  // namespace

std::array<SimPlace, kMachinePositionRows> SimSettings::DefaultPlaces() {
  std::array<SimPlace, kMachinePositionRows> places{};
  // Place k lies at X 1200 + 600·k, so place 0 is at 1200 and place 1 at 1800, each at Y 200 and
  // depth 400. The sensor row is written afterwards, so it wins if it is one of these rows.
  for (int k = 0; k < kSimPlaces; ++k) places[k] = SimPlace{1200 + 600 * k, 200, 400};
  places[kSimSensorRow] = SimPlace{11000, 200, 500};
  return places;
}

std::array<std::int32_t, kSimPlaces> SimSettings::Filled(std::int32_t length) {
  std::array<std::int32_t, kSimPlaces> lengths{};
  lengths.fill(length);
  return lengths;
}

std::array<SimPlace, kMachinePositionRows> PlacesFromConfig(const ConfigValues& config) {
  std::array<SimPlace, kMachinePositionRows> places{};
  for (int k = 0; k < kMachinePositionRows; ++k) {
    const MachinePosition& row = config.machinePositions[k];
    // Z is first rounded to whole steps and only then scaled by korrekturZ and rounded again. A
    // depth of 10.4 steps with korrekturZ 1.5 gives 10 and then 15, where X and Y would give
    // lround(15.6) = 16.
    const double depthMil = static_cast<double>(StepsOf(row.z, 1.0));
    places[k] =
        SimPlace{StepsOf(row.x, config.params.korrekturX), StepsOf(row.y, config.params.korrekturY),
                 static_cast<std::int32_t>(std::lround(depthMil * config.params.korrekturZ))};
  }
  return places;
}

void ApplyConfig(SimSettings& settings, const ConfigValues& config) {
  const ParameterValues& p = config.params;
  settings.places = PlacesFromConfig(config);
  // X travel is workAreaX plus 60 mm. Z keeps the larger of the limit already set and hubLimit in
  // steps, so a larger Z limit from the first environment pass survives.
  settings.limits = SimAxes{StepsOf(config.workAreaX + 60.0, p.korrekturX),
                            StepsOf(config.workAreaY, p.korrekturY),
                            std::max(settings.limits.z, StepsOf(p.hubLimit, p.korrekturZ))};
  settings.xyStartFeed = p.xyRampe;
  settings.zStartFeed = p.zRampe;
  settings.backlashX = config.backlashX;
  settings.backlashY = config.backlashY;
  // The surface lies at hubLimit minus platte and unterlage, plus 0.5 mm, converted with
  // korrekturZ.
  settings.surfaceZ =
      StepsOf(p.hubLimit - config.main.platte - config.main.unterlage + 0.5, p.korrekturZ);
}

SimSettings SimSettingsFromEnvironment(SimSettings base, SimEnvLookup lookup,
                                       std::vector<std::string>* problems) {
  SimSettings s = std::move(base);
  for (const SimVariable& variable : kSimVariables) {
    // With no lookup, nothing is read and base comes back unchanged.
    const char* text = lookup ? lookup(variable.name) : nullptr;
    // A malformed value leaves its fields as they were and adds the variable's name to problems;
    // the variables after it are still applied.
    if (text != nullptr && !variable.apply(text, s) && problems != nullptr)
      problems->push_back(variable.name);
  }
  return s;
}

SimSettings SimSettingsForConfig(const ConfigValues& config, SimEnvLookup lookup,
                                 std::vector<std::string>* problems) {
  // The first pass gives ApplyConfig the environment's Z limit to compare with. The second pass
  // lets the environment override the values the configuration set. A malformed variable's name
  // goes into problems once in each pass.
  SimSettings settings = SimSettingsFromEnvironment(SimSettings{}, lookup, problems);
  ApplyConfig(settings, config);
  return SimSettingsFromEnvironment(settings, lookup, problems);
}

SimSettings EstimateSimSettings(const ConfigValues& config, SimEnvLookup lookup) {
  // No problems list is passed, so malformed variables go unreported here. The faults, key
  // presses, delay and report path cleared below are cleared whatever the environment set.
  SimSettings settings = SimSettingsForConfig(config, std::move(lookup));
  settings.overloadAtByte.reset();
  settings.overloadAtTick.reset();
  settings.keys.clear();
  settings.deadAtByte.reset();
  settings.dropAtByte.reset();
  settings.byteDelay = 0;
  settings.reportPath.clear();
  settings.recordBytes = false;
  return settings;
}

}  // namespace kant
