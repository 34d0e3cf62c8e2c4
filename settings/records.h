// The settings records of the configuration file: what the main screen and
// the parameter dialog edit, and the values only a hand edit of the file
// changes. Field names follow the on-screen labels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/machine_limits.h"

namespace kant {

// How far a drill file's tool size may lie from a magazine place's drill by
// default (mm), for configuration files that do not say.
inline constexpr double kDefaultDrillToleranceMm = 0.05;

// Exchanged with the main screen, in the order of its fields.
struct MainValues {
  double scaleX = 1.0, scaleY = 1.0;
  double offsetX = 0.0, offsetY = 0.0;  // mm
  double clipX = 0.0, clipY = 0.0;      // mm
  std::int32_t vektorenVon = 0, vektorenBis = 0;
  double platte = 0.0;     // board thickness, mm
  double unterlage = 0.0;  // underlay thickness, mm
  std::int32_t gesamt = 0, fertig = 0;
  std::string xMinText, yMinText, xMaxText, yMaxText;  // 6 characters each
  std::string jobNameText;                             // 12 characters
};

// Edited by the parameter dialog, in the order of its fields.
struct ParameterValues {
  std::string verzeichnis;        // up to 67 characters
  std::string muster;             // up to 79 characters, masks joined by ';'
  std::uint16_t koordinaten = 0;  // 0 1/10 mil, 1 1 mil, 2 0.025 mm, 3 0.010 mm
  std::int32_t kreiswinkel = 0;   // routing: chord angle, degrees
  std::uint16_t sortierung = 0;   // drilling: 0 none, 1 X first, 2 Y first, 3 special, 4 shortest
  std::int32_t xyMax = 0, xyRef = 0, xyRampe = 0;  // mm/min
  std::int32_t zMax = 0, zRef = 0, zRampe = 0;     // mm/min
  std::int32_t rampeXY = 1, rampeZ = 1;            // ramp increment dv/dt
  double korrekturX = 1.0, korrekturY = 1.0, korrekturZ = 1.0;
  double hubLimit = 0.0;     // mm
  double hubFrei = 0.0;      // mm
  double spindelVerz = 0.5;  // s
  std::uint16_t autoWw = 0;  // automatic tool change on
  // Drilling, set in the file only (not in the dialog): how far (mm) a drill
  // file's tool size may lie from a magazine place's drill to be drilled by
  // it.
  double bohrerToleranz = kDefaultDrillToleranceMm;
};

// A machine position in mm: row 0 the test pin, 1 to 14 the magazine places,
// 15 the drill-break sensor.
struct MachinePosition {
  double x = 0.0, y = 0.0, z = 0.0;
};
inline constexpr int kMachinePositionRows = 16;

// Everything the configuration file holds, as kept in memory.
struct ConfigValues {
  MainValues main;
  ParameterValues params;
  std::string line12;                         // 13 characters, read and written back unchanged
  std::int32_t backlashX = 0, backlashY = 0;  // steps
  std::uint8_t portSetting = 0;               // 0..3 COM1..COM4, 4 no machine
  std::uint8_t lineSpeedSetting = 1;          // 1 19200 baud, 2 38400 baud
  std::array<MachinePosition, kMachinePositionRows> machinePositions{};
  // The machine working area; reading a file may raise it.
  double workAreaX = kWorkArea.x, workAreaY = kWorkArea.y;  // mm
};

}  // namespace kant
