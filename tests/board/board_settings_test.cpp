/*
 * Checks the table that describes each isolation-milling value against the defaults of IsoValues,
 * how BoardSettingsOf spreads those values over the isolation and outline paths, and the wording
 * of two CP437 message texts once converted to UTF-8.
 */
#include "board/board_settings.h"

#include <gtest/gtest.h>

#include <variant>

#include "common/cp437.h"
#include "settings/iso_settings.h"

namespace kant {
namespace {

TEST(IsoValueTable, DefaultsAreTheRecordsAndLieWithinTheirRanges) {
  const IsoValues defaults;
  for (const IsoValueLine& line : kIsoValueLines) {
    // std::visit reads the member through whichever member pointer the line holds and widens the
    // value to double, so one comparison covers integer and floating-point fields alike.
    const double value = std::visit(
        [&defaults](auto member) { return static_cast<double>(defaults.*member); }, line.member);
    EXPECT_DOUBLE_EQ(value, line.byDefault) << line.option;
    EXPECT_LE(line.least, line.byDefault) << line.option;
    EXPECT_LE(line.byDefault, line.most) << line.option;
  }
  IsoValues bounded = defaults;
  // Defaults that lie within their ranges must come through the bounding step unchanged.
  BoundIsoValues(bounded);
  EXPECT_EQ(bounded.passes, defaults.passes);
  EXPECT_DOUBLE_EQ(bounded.toolMm, defaults.toolMm);
}

TEST(BoardSettingsOf, TakesEveryValueAndTheChordAngleForBothPaths) {
  const IsoValues values{0.3, 3, 0.25, 1, 1.5, 6, 0.8, "EDGE.GBR"};
  const BoardSettings s = BoardSettingsOf(values, 7.5);
  EXPECT_DOUBLE_EQ(s.isolation.toolMm, 0.3);
  EXPECT_EQ(s.isolation.passes, 3);
  EXPECT_DOUBLE_EQ(s.isolation.overlap, 0.25);
  EXPECT_DOUBLE_EQ(s.isolation.chordAngleDeg, 7.5);
  EXPECT_DOUBLE_EQ(s.outline.toolMm, 1.5);
  EXPECT_EQ(s.outline.tabs, 6);
  EXPECT_DOUBLE_EQ(s.outline.tabWidthMm, 0.8);
  EXPECT_DOUBLE_EQ(s.outline.chordAngleDeg, 7.5);
  EXPECT_TRUE(s.bottom);
  // Default IsoValues give bottom false, where the values above give true.
  EXPECT_FALSE(BoardSettingsOf(IsoValues{}, 0.0).bottom);
}

TEST(BoardTexts, CountThePlacesInTheRightNumber) {
  // The texts are CP437 and are converted to UTF-8 so that the umlauts compare; "|" separates the
  // message's lines.
  EXPECT_EQ(Cp437ToUtf8(TooCloseText(1)),
            "1 Stelle zu eng für den Fräser:|dort bleibt Kupfer stehen");
  EXPECT_EQ(Cp437ToUtf8(TooCloseText(3)),
            "3 Stellen zu eng für den Fräser:|dort bleibt Kupfer stehen");
  EXPECT_EQ(
      Cp437ToUtf8(TooManyVectorsText(120000, 99999)),
      "Zu viele Vektoren:|120000 nötig,|Platz für 99999|Kreiswinkel größer:|weniger Vektoren");
}

}  // namespace
}  // namespace kant
