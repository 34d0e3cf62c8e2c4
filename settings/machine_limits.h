// The fixed limits of the machine and of the programs' settings: the one
// place for each of them, read by the settings, the screens and the machine
// link alike.
#pragma once

#include <cstdint>

namespace kant {

// The travel of the X and Y axes from the home corner, mm. Offsets and the
// clip window are bounded by it; a configuration file may raise it.
struct WorkArea {
  double x = 0.0, y = 0.0;
};
inline constexpr WorkArea kWorkArea{495.0, 325.0};

inline constexpr std::int32_t kMinFeed = 50;        // mm/min, the slowest feed
inline constexpr double kMaxStroke = 50.0;          // mm, the longest Z stroke
inline constexpr std::int32_t kMinSpindle = 30000;  // 1/min, speed level 0 of the spindle
inline constexpr std::int32_t kMaxSpindle = 60000;  // 1/min, the fastest speed a tool may ask for

}  // namespace kant
