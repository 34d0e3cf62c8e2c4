// The board's settings for cam: the values of the "Isolieren" dialog (or of
// kant-iso's command line, from the same table, settings/iso_settings.h) with
// the chord angle of the round corners, as the routing program, kant-iso and
// the benchmark make a board's paths alike.
#pragma once

#include <cstdint>
#include <string>

#include "cam/board_paths.h"
#include "settings/iso_settings.h"

namespace kant {

// chordAngleDeg: the round corners' chords (the routing program's
// "Kreiswinkel"), 0 as fine as their distance needs.
BoardSettings BoardSettingsOf(const IsoValues& values, double chordAngleDeg);

// What the operator is told of a board's paths, CP437 with '|' breaking the
// lines, as the routing program's boxes show it and kant-iso prints it.
std::string OutlineOpenText();
std::string TabsLeftOutText();
std::string TooCloseText(std::int32_t places);
std::string TooManyVectorsText(std::int32_t needed, std::int32_t capacity);

}  // namespace kant
