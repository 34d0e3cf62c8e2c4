/*
 * Maps the isolation dialog's values and the chord angle onto the cam settings, and builds the
 * operator's messages about a board's paths. Callers therefore share one mapping and one wording.
 */
#include "board/board_settings.h"

#include "common/cp437.h"
#include "common/numbers.h"

namespace kant {

BoardSettings BoardSettingsOf(const IsoValues& values, double chordAngleDeg) {
  BoardSettings s;
  s.isolation = IsolationSettings{values.toolMm, values.passes, values.overlap, chordAngleDeg};
  s.outline = OutlineSettings{values.outlineToolMm, values.tabs, values.tabWidthMm, chordAngleDeg};
  // Any nonzero value selects the bottom side.
  s.bottom = values.bottom != 0;
  return s;
}

std::string OutlineOpenText() { return "Umriss nicht geschlossen,|wird nicht gefräst"_cp; }

std::string TabsLeftOutText() {
  return "Die Haltestege|passen nicht auf|den Umriss: er wird|ohne Stege gefräst"_cp;
}

// 1 gives the singular "Stelle"; any other count, 0 included, gives the plural.
std::string TooCloseText(std::int32_t places) {
  return IntToText(places) + (places == 1
                                  ? " Stelle zu eng für den Fräser:|dort bleibt Kupfer stehen"_cp
                                  : " Stellen zu eng für den Fräser:|dort bleibt Kupfer stehen"_cp);
}

std::string TooManyVectorsText(std::int32_t needed, std::int32_t capacity) {
  // A larger chord angle joins more of the round corners' points.
  return "Zu viele Vektoren:|"_cp + IntToText(needed) + " nötig,|Platz für "_cp +
         IntToText(capacity) + "|Kreiswinkel größer:|weniger Vektoren"_cp;
}

}  // namespace kant
