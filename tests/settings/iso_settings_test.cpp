/*
 * Checks the isolation settings file: its fixed name beside the configuration, reading and saving
 * values through it, and how a save reports a failed system call. A first save writes the whole
 * file. A later save rewrites it over itself and keeps the previous version as the .BAK beside it,
 * and comments edited by hand survive. Values read back are clamped into their ranges.
 */
#include "settings/iso_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/cp437.h"
#include "tests/support/temp_dir.h"

namespace kant {
namespace {

void ExpectSame(const IsoValues& a, const IsoValues& b) {
  EXPECT_DOUBLE_EQ(a.toolMm, b.toolMm);
  EXPECT_EQ(a.passes, b.passes);
  EXPECT_DOUBLE_EQ(a.overlap, b.overlap);
  EXPECT_EQ(a.bottom, b.bottom);
  EXPECT_DOUBLE_EQ(a.outlineToolMm, b.outlineToolMm);
  EXPECT_EQ(a.tabs, b.tabs);
  EXPECT_DOUBLE_EQ(a.tabWidthMm, b.tabWidthMm);
  EXPECT_EQ(a.outlineFile, b.outlineFile);
}

TEST(IsoSettingsTest, BesideTheConfiguration) {
  FileSpec config{"*.RCF", "/m/", "EIGENE", ".RCF"};
  // Only the configuration's folder is used; its name EIGENE and extension give way to
  // FRASKANT.ISO.
  EXPECT_EQ(IsoSettingsFile(config).Path(), "/m/FRASKANT.ISO");
}

// A save that fails, of a new file or over the old one, names the reason.
TEST(IsoSettingsTest, AFailedSaveKeepsTheReason) {
  TempDir tmp;
  WriteBytes(tmp.file("DATEI"), "x");
  std::filesystem::create_directories(tmp.file("ISO/FRASKANT.BAK"));
  const IsoValues values{0.3, 3, 0.25, 1, 1.5, 6, 0.8, ""};
  // Once the file exists in ISO/, the next save there must make a backup, and the folder at
  // FRASKANT.BAK makes that step fail with EISDIR.
  ASSERT_TRUE(SaveIsoSettings(FileSpec{"*.ISO", tmp.file("ISO/"), "FRASKANT", ".ISO"}, values));
  struct Case {
    const char* folder;
    int error;
  };
  for (const Case& c : {Case{"fehlt/", ENOENT}, Case{"DATEI/", ENOTDIR}, Case{"ISO/", EISDIR}}) {
    int error = -1;
    EXPECT_FALSE(
        SaveIsoSettings(FileSpec{"*.ISO", tmp.file(c.folder), "FRASKANT", ".ISO"}, values, error))
        << c.folder;
    EXPECT_EQ(error, c.error) << c.folder;
  }
}

TEST(IsoSettingsTest, WrittenWholeWhenMissingThenOverItselfWithBackup) {
  TempDir tmp;
  const FileSpec file = tmp.spec("FRASKANT", ".ISO");
  IsoValues v;
  EXPECT_FALSE(ReadIsoSettings(file, v));

  const IsoValues first{0.3, 3, 0.25, 1, 1.5, 6, 0.8, "/platinen/board-Edge_Cuts.gm1"};
  ASSERT_TRUE(SaveIsoSettings(file, first));
  EXPECT_FALSE(std::filesystem::exists(tmp.file("FRASKANT.BAK")));
  IsoValues read;
  ASSERT_TRUE(ReadIsoSettings(file, read));
  ExpectSame(read, first);
  const std::vector<std::string> lines = ReadLines(file.Path());
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[4], "0.30           * Werkzeug-Durchmesser Isolieren (mm)");
  EXPECT_EQ(lines[5], "3              "_cp + "* Durchgänge (1 bis 9)"_cp);

  // A comment edited by hand stays; the previous file becomes the backup.
  std::string bytes = ReadBytes(file.Path());
  // The replacement has the same 12 characters, so line lengths and the value column stay
  // unchanged.
  bytes.replace(bytes.find("* Haltestege"), 12, "* Stege     ");
  WriteBytes(file.Path(), bytes);
  const IsoValues second{0.2, 1, 0.5, 0, 2.0, 0, 1.0, ""};
  ASSERT_TRUE(SaveIsoSettings(file, second));
  ASSERT_TRUE(ReadIsoSettings(file, read));
  ExpectSame(read, second);
  EXPECT_NE(ReadBytes(file.Path()).find("* Stege     "), std::string::npos);
  IsoValues backup;
  ASSERT_TRUE(ReadIsoSettings(tmp.spec("FRASKANT", ".BAK"), backup));
  ExpectSame(backup, first);
}

TEST(IsoSettingsTest, ValuesOutOfRangeAreBrought) {
  struct Case {
    IsoValues given, bounded;
  };
  // Saved and read back, each value is clamped: tool 0.0 to 0.05 and 20.0 to 10.0, passes 0 to 1
  // and 12 to 9, overlap -1.0 to 0.0 and 0.95 to 0.9, bottom 2 to 1, outline tool 0.0 to 0.1 and
  // 12.0 to 10.0, tabs -3 to 0 and 30 to 20, tab width -1.0 to 0.0 and 25.0 to 20.0.
  const Case cases[] = {
      {{0.0, 0, -1.0, 2, 0.0, -3, -1.0, ""}, {0.05, 1, 0.0, 1, 0.1, 0, 0.0, ""}},
      {{20.0, 12, 0.95, 1, 12.0, 30, 25.0, ""}, {10.0, 9, 0.9, 1, 10.0, 20, 20.0, ""}},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    const FileSpec file = tmp.spec("FRASKANT", ".ISO");
    ASSERT_TRUE(SaveIsoSettings(file, c.given));
    IsoValues read;
    ASSERT_TRUE(ReadIsoSettings(file, read));
    ExpectSame(read, c.bounded);
  }
}

}  // namespace
}  // namespace kant
