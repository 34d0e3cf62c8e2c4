// The main screen of both programs: the job settings edited between runs, the
// counters, extents and name of the loaded job, and the program's commands
// as buttons.
#pragma once

#include <cstdint>

#include "platform/tui/view.h"
#include "settings/records.h"

namespace kant {

class OperatorApplication;

// Command codes of the main screen's buttons.
inline constexpr std::int16_t cmLaden = 201;
inline constexpr std::int16_t cmStart = 202;
inline constexpr std::int16_t cmTools = 204;
inline constexpr std::int16_t cmOffset = 205;
inline constexpr std::int16_t cmNutzen = 206;
inline constexpr std::int16_t cmKonfig = 208;
inline constexpr std::int16_t cmSpindel = 226;
inline constexpr std::int16_t cmDosShell = 232;
inline constexpr std::int16_t cmEnde = 254;

// What the screen reads besides the record when it is built.
struct MainScreenLimits {
  double workAreaX = 495.0;  // offset and clip limits, mm
  double workAreaY = 325.0;
  bool noJobLoaded = true;   // greys "~S~tart" and "~N~utzen", focus on "~O~ffset"
};

// Runs the main screen on values; the vector fields accept 0 to values.gesamt.
// Returns the closing command (11 after Esc, values then unchanged).
std::int16_t RunMainScreen(OperatorApplication& ui, MainValues& values,
                           const MainScreenLimits& limits);

// The screen's data record: the twelve values, then the five display texts.
tui::DataRecord MainRecord(const MainValues& values);
void TakeMainRecord(const tui::DataRecord& record, MainValues& values);

}  // namespace kant
