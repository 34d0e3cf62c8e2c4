// The runtime values derived from the settings: what the readers, the machine
// link and the runs work with (steps, mil, ms, unit factors, bounded feeds).
#pragma once

#include <array>
#include <cstdint>

#include "settings/machine_limits.h"
#include "settings/records.h"

namespace kant {

// The size of one file unit for each coordinate unit setting (koordinaten
// 0 to 3: 1/10 mil, 1 mil, 0.025 mm, 0.010 mm).
struct CoordinateUnit {
  double milPerFileUnit, mmPerFileUnit;
};
inline constexpr CoordinateUnit kCoordinateUnits[] = {
    {0.1, 0.00254}, {1.0, 0.0254}, {0.9842519685, 0.025}, {0.3937007874, 0.010}};

struct StepPosition {
  std::int32_t x = 0, y = 0, z = 0;
};

struct RuntimeValues {
  // From the parameter settings (derived whenever they change).
  std::int32_t chordAngle = 0;  // routing, degrees
  std::uint16_t holeOrder = 0;  // drilling, 0..4
  std::uint16_t coordinateUnit = 0;
  double milPerFileUnit = 0.1;
  double mmPerFileUnit = 0.00254;
  std::int32_t xyMaxFeed = kMinFeed, xyRefFeed = kMinFeed, xyRampFeed = kMinFeed;
  std::int32_t zMaxFeed = kMinFeed, zRefFeed = kMinFeed, zRampFeed = kMinFeed;
  std::int32_t xyFeed = kMinFeed, zFeed = kMinFeed;  // current feeds
  std::int32_t xyRampStep = 1, zRampStep = 1;        // ramp increments
  double strokeLimitMil = 0.0, clearanceMil = 0.0;
  double strokeLimitMm = 0.0;
  double correctionX = 1.0, correctionY = 1.0, correctionZ = 1.0;
  std::int32_t spindleDelayMs = 500;
  bool autoToolChange = false;
  double drillToleranceMm = kDefaultDrillToleranceMm;  // drilling: sizes to places

  // From the main screen values (ApplyMainValues).
  double scaleX = 1.0, scaleY = 1.0;
  double offsetXMil = 0.0, offsetYMil = 0.0;
  double clipXMil = 0.0, clipYMil = 0.0;
  std::int32_t firstVector = 0, lastVector = 0;
  double zSurfaceMm = 0.0;  // platte + unterlage - 0.5

  // The current tool's work values (ApplyToolData, the tool change dialog):
  // full depth in mil, the passes of the routing program and the current pass.
  double fullDepthMil = 0.0;
  std::int32_t passes = 1;
  std::int32_t pass = 1;

  // From the tool-zero check before a run or the offset command.
  std::array<StepPosition, kMachinePositionRows> positionSteps{};
  double toolZeroMil = 0.0;
};

}  // namespace kant
