/*
 * Checks the mapping between file names as bytes on disk, read as UTF-8, and the single-byte CP437
 * cells the screen shows. ShownFileName turns each character into one cell, ShownExactly says
 * whether every character had its own cell, and FileNameFromShown turns typed cells back into disk
 * bytes.
 */
#include "common/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace kant {
namespace {

// Names on disk, what the screen shows of them, and whether the shown name
// opens the same name again.
TEST(FileNames, ShownInTheScreensCellsAndTypedBack) {
  struct Case {
    const char* what;
    std::string disk;   // bytes on disk
    std::string shown;  // CP437 cells
    // Whether typing the shown name back yields the disk bytes again.
    bool exact;
  };
  const Case cases[] = {
      {"ASCII", "PLATINE.NCD", "PLATINE.NCD", true},
      {"blank and path", "/home/cnc/Neue Jobs/", "/home/cnc/Neue Jobs/", true},
      {"umlauts", "M\xC3\xBCller \xC3\x84nderung.NCD", "M\x81ller \x8Enderung.NCD", true},
      {"sharp s",
       "Gr\xC3\xB6\xC3\x9F"
       "e",
       "Gr\x94\xE1"
       "e",
       true},
      {"accents",
       "caf\xC3\xA9 \xC3\xA0 la pi\xC3\xB1"
       "a",
       "caf\x82 \x85 la pi\xA4"
       "a",
       true},
      {"box symbols and degree", "\xE2\x95\x94\xE2\x95\x90 90\xC2\xB0", "\xC9\xCD 90\xF8", true},
      {"greek mu, plus-minus", "\xC2\xB5m \xC2\xB1", "\xE6m \xF1", true},
      {"stand-in itself", "\xE2\x96\xA0", "\xFE", true},
      {"euro has no cell", "Preis\xE2\x82\xAC", "Preis\xFE", false},
      {"Polish l has no cell",
       "\xC5\x81\xC3\xB3"
       "dz",
       "\xFE\xA2"
       "dz",
       false},
      {"emoji",
       "a\xF0\x9F\x98\x80"
       "b",
       "a\xFE"
       "b",
       false},
      {"Latin-1 byte, no UTF-8", "M\xFCller", "M\xFEller", false},
      {"cut sequence at the end", "ab\xC3", "ab\xFE", false},
      {"overlong slash",
       "a\xC0\xAF"
       "b",
       "a\xFE\xFE"
       "b",
       false},
      {"surrogate", "\xED\xA0\x80", "\xFE\xFE\xFE", false},
      {"control character", "a\nb\x7F",
       "a\xFE"
       "b\xFE",
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownFileName(c.disk), c.shown) << c.what;
    EXPECT_EQ(ShownExactly(c.disk), c.exact) << c.what;
    if (c.exact) {
      EXPECT_EQ(FileNameFromShown(c.shown), c.disk) << c.what;
    }
  }
}

// Every cell the keyboard can type opens as a name that shows as that cell.
TEST(FileNames, EveryTypedCellComesBackAsItself) {
  // Every cell from the blank up, less the delete code, must survive the trip from typed cell to
  // disk bytes and back to the screen.
  for (int cell = 0x20; cell < 0x100; ++cell) {
    if (cell == 0x7F) continue;
    const std::string typed(1, static_cast<char>(cell));
    const std::string disk = FileNameFromShown(typed);
    EXPECT_EQ(ShownFileName(disk), typed) << cell;
    EXPECT_TRUE(ShownExactly(disk)) << cell;
  }
  // Cells beyond ASCII become two-byte sequences, while the path separator passes unchanged.
  EXPECT_EQ(FileNameFromShown("M\x81ller/\x8E"), "M\xC3\xBCller/\xC3\x84");
}

}  // namespace
}  // namespace kant
