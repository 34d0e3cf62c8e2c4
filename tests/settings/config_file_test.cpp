/*
 * Tests reading, writing and saving the 66-line configuration file, starting from the shipped
 * BOHRKANT.DCF and FRASKANT.RCF. The fixture holds the shipped drilling file as lines, lets a test
 * change a line by its 1-based number, and writes the lines into a temporary directory for
 * ReadConfiguration to fill a ConfigValues. WriteConfiguration puts the values into the lines of a
 * template file and writes them to a target. SaveConfiguration and the two load functions ask the
 * operator through a ScriptedOperator, whose box answers and file choices are queued before the
 * call, in the order the code asks for them. SaveWithBackup is also tested alone with a writer
 * given by the test.
 */
#include "settings/config_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/cp437.h"
#include "settings/file_save.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/temp_dir.h"
#include "ui/box_text.h"
#include "ui/system_error_text.h"

namespace kant {
namespace {

// Read from the source tree's config directory, so the tests see the files exactly as shipped.
const std::string kShippedDir = std::string(KANT_SOURCE_DIR) + "/config/";

// gtest builds a new fixture for each test, so every test starts from the unchanged shipped lines,
// an empty temporary directory and a default ConfigValues.
class ConfigFileTest : public ::testing::Test {
 protected:
  // The shipped drilling configuration, to be changed line by line (1-based).
  std::vector<std::string> lines_ = ReadLines(kShippedDir + "BOHRKANT.DCF");
  TempDir tmp_;
  ConfigValues config_;

  // Takes file line numbers, so Line(26) is lines_[25]; n must be 1 to lines_.size().
  std::string& Line(int n) { return lines_[static_cast<std::size_t>(n - 1)]; }
  // Separate names let a test keep two versions side by side, as the clip test does with A and B.
  FileSpec Write(const std::string& name = "BOHRKANT") {
    WriteLines(tmp_.file(name + ".DCF"), lines_);
    return tmp_.spec(name, ".DCF");
  }
  std::vector<std::string> Saved(const std::string& name = "BOHRKANT.DCF") {
    return ReadLines(tmp_.file(name));
  }
};

TEST_F(ConfigFileTest, ReadsEveryValueOfTheShippedFile) {
  // The shipped drilling file has all 66 lines, including the optional tolerance line.
  ASSERT_EQ(lines_.size(), 66u);
  ASSERT_TRUE(ReadConfiguration(Write(), true, kDrillingProduct, config_));
  const ParameterValues& p = config_.params;
  EXPECT_EQ(config_.line12, "PCB-ATC 495/1");
  EXPECT_EQ(p.verzeichnis, "");
  EXPECT_EQ(p.muster, "*.NCD;*.DRL;*.DRD;*.XLN;*.TXT");
  EXPECT_DOUBLE_EQ(p.bohrerToleranz, 0.05);
  EXPECT_DOUBLE_EQ(config_.main.clipX, 490.0);
  EXPECT_DOUBLE_EQ(config_.main.platte, 1.6);
  EXPECT_EQ(p.xyMax, 2000);
  EXPECT_EQ(p.zRampe, 100);
  EXPECT_EQ(p.rampeZ, 5);
  EXPECT_DOUBLE_EQ(p.spindelVerz, 2.0);
  EXPECT_EQ(p.sortierung, 3);
  EXPECT_EQ(config_.portSetting, 0);
  EXPECT_EQ(config_.lineSpeedSetting, 2);
  EXPECT_EQ(p.autoWw, 1);
  EXPECT_DOUBLE_EQ(config_.machinePositions[0].x, 40.0);
  EXPECT_DOUBLE_EQ(config_.machinePositions[14].x, 320.0);
  EXPECT_DOUBLE_EQ(config_.machinePositions[15].z, 18.0);
  EXPECT_DOUBLE_EQ(config_.workAreaX, 495.0);
}

// Line 66 holds the drill size tolerance; older files have a note there, or
// end before it, and read as before with the default. A file saved keeps
// the line as it was.
TEST_F(ConfigFileTest, TheDrillToleranceLineIsOptional) {
  struct Case {
    std::string line66;
    bool present;
    double tolerance;
  };
  const Case cases[] = {
      {"0.10           * Bohrer-Toleranz", true, 0.10},
      {"* Ende der Konfigurationsdatei", true, 0.05},
      {"", false, 0.05},
      {"-1             * negativ", true, 0.05},
  };
  for (const Case& c : cases) {
    lines_.resize(65);
    if (c.present) lines_.push_back(c.line66);
    FileSpec file = Write();
    const std::string before = ReadBytes(tmp_.file("BOHRKANT.DCF"));
    // A value that no case expects, so each read must set the tolerance itself and not leave it as
    // it was.
    config_.params.bohrerToleranz = 9.0;
    ASSERT_TRUE(ReadConfiguration(file, false, kDrillingProduct, config_)) << c.line66;
    EXPECT_DOUBLE_EQ(config_.params.bohrerToleranz, c.tolerance) << c.line66;
    ScriptedOperator op;
    op.AnswerBox(true);
    op.ChooseFile(file);
    ASSERT_TRUE(SaveConfiguration(op, kDrillingProduct, file, config_));
    const std::string after = ReadBytes(tmp_.file("BOHRKANT.DCF"));
    // A file without line 66 gets an empty one, as before.
    EXPECT_EQ(after, c.present ? before : before + "\r\n") << c.line66;
  }
}

TEST_F(ConfigFileTest, MissingFileChangesNothing) {
  config_.params.xyMax = 1234;
  // The read fails, and a value set before stays unchanged.
  EXPECT_FALSE(ReadConfiguration(tmp_.spec("FEHLT", ".DCF"), true, kDrillingProduct, config_));
  EXPECT_EQ(config_.params.xyMax, 1234);
}

TEST_F(ConfigFileTest, ClipBeyondTheWorkingAreaRaisesItAndItStaysRaised) {
  Line(21) = "600.00         * Clip X";
  Line(22) = "400.00         * Clip Y";
  ASSERT_TRUE(ReadConfiguration(Write("A"), true, kDrillingProduct, config_));
  // A clip X of 600 beyond the 495 working area gives 660; a clip Y of 400 gives 400.
  EXPECT_DOUBLE_EQ(config_.workAreaX, 660.0);
  EXPECT_DOUBLE_EQ(config_.workAreaY, 400.0);
  Line(21) = "300.00         * Clip X";
  Line(22) = "300.00         * Clip Y";
  // The second read, not an initial one and with smaller clips, leaves both working area values
  // raised.
  ASSERT_TRUE(ReadConfiguration(Write("B"), false, kDrillingProduct, config_));
  EXPECT_DOUBLE_EQ(config_.workAreaX, 660.0);
  EXPECT_DOUBLE_EQ(config_.workAreaY, 400.0);
}

TEST_F(ConfigFileTest, OnlyTheInitialReadClearsTheRunCounters) {
  const FileSpec file = Write();
  config_.main.vektorenVon = 3;
  config_.main.fertig = 7;
  ASSERT_TRUE(ReadConfiguration(file, false, kDrillingProduct, config_));
  // A read with the initial flag false keeps the run counters; only true clears them.
  EXPECT_EQ(config_.main.vektorenVon, 3);
  EXPECT_EQ(config_.main.fertig, 7);
  ASSERT_TRUE(ReadConfiguration(file, true, kDrillingProduct, config_));
  EXPECT_EQ(config_.main.vektorenVon, 0);
  EXPECT_EQ(config_.main.fertig, 0);
}

TEST_F(ConfigFileTest, BacklashNumbersAreEachEndedByABlank) {
  struct Case {
    std::string line;
    std::int32_t x, y;
  };
  // Each number needs a blank after it: "12 7" without a trailing blank loses the 7, "12" alone
  // loses the 12, and "$10 " reads 16 from the hexadecimal digits.
  const Case cases[] = {
      {"12 7 * Umkehrspiel", 12, 7},
      {"12  7 * Umkehrspiel", 12, 0},  // two blanks: the second number is empty
      {"12 7", 12, 0},                 // the second number is not followed by a blank
      {"12", 0, 0},
      {"-3 $10 ", -3, 16},
  };
  for (const Case& c : cases) {
    Line(44) = c.line;
    // A fresh ConfigValues for each case, so values from an earlier case cannot pass as correct.
    ConfigValues config;
    ASSERT_TRUE(ReadConfiguration(Write(), true, kDrillingProduct, config)) << c.line;
    EXPECT_EQ(config.backlashX, c.x) << c.line;
    EXPECT_EQ(config.backlashY, c.y) << c.line;
  }
}

TEST_F(ConfigFileTest, DirectoryLineIsCutAtItsFirstBlankAndWrittenBare) {
  Line(14) = "/home/cnc/Jobs/PCB  * Verzeichnis";
  const FileSpec file = Write();
  ASSERT_TRUE(ReadConfiguration(file, true, kDrillingProduct, config_));
  EXPECT_EQ(config_.params.verzeichnis, "/home/cnc/Jobs/PCB");
  const FileSpec target = tmp_.spec("NEU", ".DCF");
  ASSERT_TRUE(WriteConfiguration(file, target, kDrillingProduct, config_));
  EXPECT_EQ(Saved("NEU.DCF")[13], "/home/cnc/Jobs/PCB");
}

// The directory line ends at a blank followed only by blanks or a comment, so
// that a directory with inner blanks reads whole and older files with a
// comment on that line read as before.
TEST_F(ConfigFileTest, DirectoryLineEndsBeforeTrailingBlanksOrAComment) {
  struct Case {
    std::string line, read;
  };
  // A star counts as a comment only after a blank, so "c*d" stays part of the name; a line that is
  // only a comment gives an empty directory; 70 characters are cut to the field's 67.
  const Case cases[] = {
      {"/home/cnc/Meine Jobs", "/home/cnc/Meine Jobs"},
      {"/home/cnc/Meine Jobs   ", "/home/cnc/Meine Jobs"},
      {"/home/cnc/Meine Jobs * Verzeichnis", "/home/cnc/Meine Jobs"},
      {"C:\\JOBS\\PCB  * Verzeichnis", "C:\\JOBS\\PCB"},
      {"/a b/c*d e", "/a b/c*d e"},
      {"   * nur ein Kommentar", ""},
      {std::string(70, 'x'), std::string(67, 'x')},
  };
  for (const Case& c : cases) {
    Line(14) = c.line;
    ConfigValues config;
    ASSERT_TRUE(ReadConfiguration(Write(), true, kDrillingProduct, config)) << c.line;
    EXPECT_EQ(config.params.verzeichnis, c.read) << c.line;
  }
}

// A directory with inner blanks, and one of the line's full 67 characters,
// saved and read back.
TEST_F(ConfigFileTest, DirectoriesReadBackAsSaved) {
  for (const std::string& directory :
       {std::string("/home/cnc/Meine Jobs/Platine 2"), "/" + std::string(66, 'd')}) {
    FileSpec configFile = Write();
    ASSERT_TRUE(ReadConfiguration(configFile, true, kDrillingProduct, config_));
    config_.params.verzeichnis = directory;
    ScriptedOperator op;
    op.AnswerBox(true);
    op.ChooseFile(configFile);
    ASSERT_TRUE(SaveConfiguration(op, kDrillingProduct, configFile, config_));
    ConfigValues back;
    ASSERT_TRUE(ReadConfiguration(configFile, true, kDrillingProduct, back));
    EXPECT_EQ(back.params.verzeichnis, directory);
  }
}

TEST_F(ConfigFileTest, CommentInPlaceOfANumberFailsAfterTakingTheLinesBefore) {
  Line(23) = "2.40           * Platte";
  Line(26) = "* kein Wert";
  ASSERT_FALSE(ReadConfiguration(Write(), true, kDrillingProduct, config_));
  EXPECT_DOUBLE_EQ(config_.main.platte, 2.4);
  EXPECT_EQ(config_.params.muster, "*.NCD;*.DRL;*.DRD;*.XLN;*.TXT");
  // Every later read fails too.
  EXPECT_EQ(config_.params.xyMax, 0);
  EXPECT_EQ(config_.params.zMax, 0);
  EXPECT_EQ(config_.lineSpeedSetting, 0);
  EXPECT_DOUBLE_EQ(config_.machinePositions[15].x, 0.0);
}

TEST_F(ConfigFileTest, AnEmptyValueLineShiftsTheLinesAfterIt) {
  // The read skips the empty line, so from xyMax on each value takes the line that follows its
  // own.
  Line(26) = "";
  // The 1.0000 of line 34 is then read as the whole number rampeZ: the load
  // fails there.
  EXPECT_FALSE(ReadConfiguration(Write(), true, kDrillingProduct, config_));
  EXPECT_EQ(config_.params.xyMax, 1000);  // taken from line 27
  EXPECT_EQ(config_.params.xyRef, 200);
  EXPECT_EQ(config_.params.rampeXY, 5);  // from line 33
  EXPECT_EQ(config_.params.rampeZ, 0);
  EXPECT_DOUBLE_EQ(config_.params.korrekturX, 0.0);
}

TEST_F(ConfigFileTest, WholeNumbersKeepTheirLowBits) {
  // 65538 keeps only its low 16 bits, 65538 − 65536 = 2; the port's 260 keeps only its low 8 bits,
  // 260 − 256 = 4.
  Line(41) = "65538          * Koordinaten";
  Line(45) = "260            * Schnittstelle";
  ASSERT_TRUE(ReadConfiguration(Write(), true, kDrillingProduct, config_));
  EXPECT_EQ(config_.params.koordinaten, 2);
  EXPECT_EQ(config_.portSetting, 4);
}

TEST_F(ConfigFileTest, LineFortyThreeDependsOnTheProgram) {
  struct Case {
    const Product* product;
    std::int32_t value;
    std::string written;
  };
  const Case cases[] = {
      {&kRoutingProduct, 5, "05"},
      {&kRoutingProduct, -30, "-30"},
      {&kDrillingProduct, 3, "3"},
      {&kDrillingProduct, 4, "4"},
  };
  const FileSpec file = Write();
  for (const Case& c : cases) {
    ConfigValues config;
    ASSERT_TRUE(ReadConfiguration(file, true, *c.product, config));
    config.params.kreiswinkel = c.value;
    // Both fields get the same value, so only the product decides which one is written and read
    // back.
    config.params.sortierung = static_cast<std::uint16_t>(c.value);
    const FileSpec target = tmp_.spec("NEU", ".DCF");
    ASSERT_TRUE(WriteConfiguration(file, target, *c.product, config));
    const std::string line = Saved("NEU.DCF")[42];
    EXPECT_EQ(line.substr(0, line.find(' ')), c.written);
    EXPECT_EQ(line.find('*'), Line(43).find('*'));  // the comment keeps its column
    ConfigValues back;
    ASSERT_TRUE(ReadConfiguration(target, true, *c.product, back));
    EXPECT_EQ(c.product->routing() ? back.params.kreiswinkel : back.params.sortierung, c.value);
  }
}

TEST_F(ConfigFileTest, TheWrittenFileEndsAfterLineSixtySix) {
  for (int n = 67; n <= 80; ++n) lines_.push_back("Zeile " + std::to_string(n));
  const FileSpec file = Write();
  ASSERT_TRUE(ReadConfiguration(file, true, kDrillingProduct, config_));
  const FileSpec target = tmp_.spec("NEU", ".DCF");
  ASSERT_TRUE(WriteConfiguration(file, target, kDrillingProduct, config_));
  const std::vector<std::string> saved = Saved("NEU.DCF");
  ASSERT_EQ(saved.size(), 66u);
  EXPECT_EQ(saved[65], Line(66));
}

TEST_F(ConfigFileTest, WritingToAPlaceThatCannotBeCreatedLeavesNothingBehind) {
  const FileSpec file = Write();
  ASSERT_TRUE(ReadConfiguration(file, true, kDrillingProduct, config_));
  FileSpec target = tmp_.spec("NEU", ".DCF");
  target.directory += "fehlt/";
  EXPECT_FALSE(WriteConfiguration(file, target, kDrillingProduct, config_));
  // A missing template also fails before any target file exists.
  EXPECT_FALSE(WriteConfiguration(tmp_.spec("FEHLT", ".DCF"), tmp_.spec("NEU", ".DCF"),
                                  kDrillingProduct, config_));
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("NEU.DCF")));
  // Only the fixture's BOHRKANT.DCF remains, so neither failed write left a file of any name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp_.dir()),
                          std::filesystem::directory_iterator()),
            1);
}

// Saving the file over itself twice: each save keeps the previous version as
// the backup and the comments of every line.
TEST_F(ConfigFileTest, SavingUnderTheSameNameTwiceKeepsTheCommentsAndTheLastBackup) {
  FileSpec configFile = Write();
  const std::vector<std::string> original = lines_;
  ASSERT_TRUE(ReadConfiguration(configFile, true, kDrillingProduct, config_));
  ScriptedOperator op;
  for (int save = 1; save <= 2; ++save) {
    // The file before this save, which the save must keep as BOHRKANT.BAK.
    const std::vector<std::string> before = Saved();
    config_.params.xyMax = 1000 + save;
    config_.main.platte = 1.0 + save;
    op.AnswerBox(true);
    op.ChooseFile(configFile);
    ASSERT_TRUE(SaveConfiguration(op, kDrillingProduct, configFile, config_));
    EXPECT_EQ(ReadLines(tmp_.file("BOHRKANT.BAK")), before);
    const std::vector<std::string> saved = Saved();
    ASSERT_EQ(saved.size(), 66u);
    EXPECT_EQ(saved[25], "100" + std::to_string(save) + "           * XY maximal");
    EXPECT_EQ(saved[22].substr(0, 4), std::to_string(1 + save) + ".00");
    for (std::size_t i = 0; i < saved.size(); ++i) {
      const std::size_t star = original[i].find("* ");
      if (star != std::string::npos && i != 11 && i != 14) {
        EXPECT_EQ(saved[i].substr(saved[i].find("* ")), original[i].substr(star)) << i + 1;
      }
    }
  }
  EXPECT_EQ(op.BoxTexts(),
            (std::vector<std::string>{"Einstellungen aus Konfig.- und Hauptmenu speichern?"_cp,
                                      "Einstellungen aus Konfig.- und Hauptmenu speichern?"_cp}));
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("BOHRKANT.DCF.$$$")));
}

TEST_F(ConfigFileTest, SavingUnderANewNameLeavesTheCurrentFileAlone) {
  FileSpec configFile = Write();
  const std::string before = ReadBytes(tmp_.file("BOHRKANT.DCF"));
  ASSERT_TRUE(ReadConfiguration(configFile, true, kDrillingProduct, config_));
  config_.params.zMax = 555;
  ScriptedOperator op;
  op.AnswerBox(true);
  op.ChooseFile(tmp_.dir(), "ANDERS", ".DCF");
  ASSERT_TRUE(SaveConfiguration(op, kDrillingProduct, configFile, config_));
  // The chosen file becomes the one in use: the record now names ANDERS.
  EXPECT_EQ(configFile.name, "ANDERS");
  EXPECT_EQ(ReadBytes(tmp_.file("BOHRKANT.DCF")), before);
  // Saving under another name makes no backup, and the old file stays byte for byte.
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("BOHRKANT.BAK")));
  EXPECT_EQ(Saved("ANDERS.DCF")[28].substr(0, 4), "0555");
}

// The same file under another directory text is the same file: the previous
// version becomes the backup, and reading it while the new one is written
// must not empty it.
TEST_F(ConfigFileTest, SavingOverTheSameFileUnderAnotherDirectoryText) {
  FileSpec configFile = Write();
  ASSERT_TRUE(ReadConfiguration(configFile, true, kDrillingProduct, config_));
  config_.params.zRef = 250;
  ScriptedOperator op;
  op.AnswerBox(true);
  // The appended "./" names the same directory, so this save goes over BOHRKANT.DCF.
  op.ChooseFile(tmp_.dir() + "./", "BOHRKANT", ".DCF");
  ASSERT_TRUE(SaveConfiguration(op, kDrillingProduct, configFile, config_));
  const std::vector<std::string> saved = Saved();
  ASSERT_EQ(saved.size(), 66u);
  EXPECT_EQ(saved[29], "0250           * Z Referenzfahrt");
  EXPECT_EQ(saved[65], Line(66));
  EXPECT_EQ(ReadLines(tmp_.file("BOHRKANT.BAK")), lines_);
}

TEST_F(ConfigFileTest, SaveStopsWhenTheOperatorDeclinesOrCancels) {
  FileSpec configFile = Write();
  const std::string before = ReadBytes(tmp_.file("BOHRKANT.DCF"));
  ScriptedOperator op;
  op.AnswerBox(false);
  // Declining the first box ends the save without a file dialog.
  EXPECT_FALSE(SaveConfiguration(op, kDrillingProduct, configFile, config_));
  op.AnswerBox(true);
  op.CancelFile();
  // Confirming and then cancelling the file choice also ends it; one box for each of the two
  // calls.
  EXPECT_FALSE(SaveConfiguration(op, kDrillingProduct, configFile, config_));
  EXPECT_EQ(ReadBytes(tmp_.file("BOHRKANT.DCF")), before);
  EXPECT_EQ(op.Boxes().size(), 2u);
}

TEST_F(ConfigFileTest, AFailedSaveReportsAndKeepsThePreviousFile) {
  FileSpec configFile = Write();
  ASSERT_TRUE(ReadConfiguration(configFile, true, kDrillingProduct, config_));
  ScriptedOperator op;
  op.AnswerBox(true);
  op.ChooseFile(tmp_.dir() + "fehlt/", "BOHRKANT", ".DCF");
  EXPECT_FALSE(SaveConfiguration(op, kDrillingProduct, configFile, config_));
  ASSERT_EQ(op.Boxes().size(), 2u);
  // The second box reports the failure; the first is the confirmation.
  EXPECT_EQ(op.Boxes()[1].kind, BoxKind::Stop);
  // The reason takes the rows the path would have.
  EXPECT_EQ(op.Boxes()[1].text,
            "Fehler beim Schreiben der Konfigurationsdatei|Gerät oder Datei nicht gefunden"_cp);
  EXPECT_EQ(op.Boxes()[1].button1, "~A~bbruch");

  // A folder that is a file: a short reason, and the path in the row left.
  WriteBytes(tmp_.file("DATEI"), "x");
  configFile = Write();
  op = ScriptedOperator{};
  op.AnswerBox(true);
  op.ChooseFile(tmp_.dir() + "DATEI/", "BOHRKANT", ".DCF");
  EXPECT_FALSE(SaveConfiguration(op, kDrillingProduct, configFile, config_));
  ASSERT_EQ(op.Boxes().size(), 2u);
  // With the short ENOTDIR reason the box has five rows: the reason on row 4 and the path,
  // shortened to its last part, on row 5.
  const std::vector<std::string> rows = MessageRows(op.Boxes()[1].text);
  ASSERT_EQ(rows.size(), 5u) << op.Boxes()[1].text;
  EXPECT_EQ(rows[3], SystemErrorText(ENOTDIR));
  EXPECT_EQ(rows[4], ".../BOHRKANT.DCF");
}

// A write that fails keeps the previous file where the next start finds it,
// and the backup as it was.
TEST_F(ConfigFileTest, AWriteFailureKeepsThePreviousFileAndMakesNoBackup) {
  const FileSpec file = Write();
  const std::string before = ReadBytes(tmp_.file("BOHRKANT.DCF"));
  // A writer that returns false makes the whole save fail even after it wrote a line.
  const bool saved = SaveWithBackup(file, file, [&](LineReader&, LineWriter& out) {
    out.WriteLine("halb geschrieben");
    return false;
  });
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(tmp_.file("BOHRKANT.DCF")), before);
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("BOHRKANT.BAK")));
}

TEST_F(ConfigFileTest, ABackupFileIsNotSavedOverItself) {
  WriteLines(tmp_.file("ALT.BAK"), lines_);
  const FileSpec templ = tmp_.spec("ALT", ".BAK");
  // Template and target are both the backup file, so the save is refused and the file stays as it
  // was.
  EXPECT_FALSE(SaveWithBackup(templ, tmp_.spec("ALT", ".BAK"), [](LineReader&, LineWriter& out) {
    out.WriteLine("neu");
    return true;
  }));
  EXPECT_EQ(ReadLines(tmp_.file("ALT.BAK")), lines_);
}

TEST_F(ConfigFileTest, StartLoadingOffersAnotherFileOrGivingUp) {
  Write("GUT");
  FileSpec configFile = tmp_.spec("BOHRKANT", ".DCF");  // missing
  ScriptedOperator op;
  // The first box is answered with Laden, then the file choice is cancelled; the name stays the
  // same, so the load fails again and a second box follows.
  op.AnswerBox(true);  // "~L~aden"
  op.CancelFile();     // keeps the name: the same failure again
  op.AnswerBox(true);
  op.ChooseFile(tmp_.dir(), "GUT", ".DCF");
  EXPECT_EQ(LoadConfigurationAtStart(op, kDrillingProduct, configFile, config_), StartLoad::Loaded);
  EXPECT_EQ(configFile.name, "GUT");
  EXPECT_EQ(config_.params.xyMax, 2000);
  ASSERT_EQ(op.Boxes().size(), 2u);
  EXPECT_EQ(op.Boxes()[0].kind, BoxKind::Stop);
  EXPECT_EQ(op.Boxes()[0].text, WithPathLine("Konfigurationsdatei nicht gefunden oder defekt",
                                             tmp_.file("BOHRKANT.DCF")));
  // The text as before, then the file on a line of its own.
  EXPECT_TRUE(op.Boxes()[0].text.starts_with("Konfigurationsdatei nicht gefunden oder defekt|"));
  EXPECT_TRUE(op.Boxes()[0].text.ends_with("/BOHRKANT.DCF"));
  EXPECT_EQ(op.Boxes()[0].button1, "~L~aden");
  EXPECT_EQ(op.Boxes()[0].button2, "~A~bbruch");

  FileSpec missing = tmp_.spec("FEHLT", ".DCF");
  ScriptedOperator giveUp;
  giveUp.AnswerBox(false);
  // Abbruch on the first box ends the start with GaveUp.
  EXPECT_EQ(LoadConfigurationAtStart(giveUp, kDrillingProduct, missing, config_),
            StartLoad::GaveUp);
}

TEST_F(ConfigFileTest, LoadingFromTheDialogFallsBackToTheFileInUse) {
  FileSpec configFile = Write();
  ASSERT_TRUE(ReadConfiguration(configFile, true, kDrillingProduct, config_));
  Line(26) = "* kaputt";
  Write("KAPUTT");
  ScriptedOperator op;
  op.CancelFile();
  // A cancelled file choice loads nothing and returns false, without a box.
  EXPECT_FALSE(LoadConfiguration(op, kDrillingProduct, configFile, config_));
  op.ChooseFile(tmp_.dir(), "KAPUTT", ".DCF");
  // Abbruch on the failure box makes the load fall back to reading the previous file again, and
  // the call returns true.
  op.AnswerBox(false);  // "~A~bbruch"
  EXPECT_TRUE(LoadConfiguration(op, kDrillingProduct, configFile, config_));
  EXPECT_EQ(config_.params.xyMax, 2000);  // read again from the file in use
  EXPECT_EQ(configFile.name, "KAPUTT");   // the record still names the failed file
  EXPECT_EQ(op.BoxTexts(),
            std::vector<std::string>{WithPathLine("Konfigurationsdatei nicht gefunden oder defekt",
                                                  tmp_.file("KAPUTT.DCF"))});
}

// The first n lines of a file's bytes, each with its line end.
std::string FirstLines(const std::string& bytes, int n) {
  // Searches for n line feeds; if the bytes have fewer, end becomes npos and substr returns them
  // all. For example, "a\r\nb\r\n" with n = 1 gives "a\r\n", and n = 0 gives an empty string.
  std::size_t end = 0;
  for (int k = 0; k < n && end != std::string::npos; ++k) {
    end = bytes.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return bytes.substr(0, end);
}

// A file that ends before the last line the reader reads is defective, in
// both programs, and loading it at start asks for another file.
TEST(ShortConfiguration, IsDefective) {
  struct Case {
    std::string what;
    int lines;             // the first lines of the shipped file
    std::size_t cutBytes;  // then so many bytes less
    bool complete;
  };
  const Case cases[] = {
      {"empty", 0, 0, false},
      {"30 lines", 30, 0, false},
      {"64 lines", 64, 0, false},
      {"line 65 without its z", 65, 28, false},
      {"65 lines: the last value line and its end", 65, 0, true},
      {"66 lines without the last line end", 66, 2, true},
  };
  for (const Product* product : {&kDrillingProduct, &kRoutingProduct}) {
    const std::string name = product->routing() ? "FRASKANT.RCF" : "BOHRKANT.DCF";
    const std::string shipped = ReadBytes(kShippedDir + name);
    for (const Case& c : cases) {
      TempDir tmp;
      std::string bytes = FirstLines(shipped, c.lines);
      bytes.resize(bytes.size() - c.cutBytes);
      WriteBytes(tmp.file(name), bytes);
      // Splits "BOHRKANT.DCF" into the 8-character name and the extension ".DCF".
      FileSpec file = tmp.spec(name.substr(0, 8), name.substr(8));
      ConfigValues config;
      EXPECT_EQ(ReadConfiguration(file, true, *product, config), c.complete) << name << c.what;
      ScriptedOperator op;
      // Abbruch on the box, so an incomplete file gives GaveUp after exactly one box, and a
      // complete one loads without any box.
      op.AnswerBox(false);
      EXPECT_EQ(LoadConfigurationAtStart(op, *product, file, config),
                c.complete ? StartLoad::Loaded : StartLoad::GaveUp)
          << name << c.what;
      EXPECT_EQ(op.Boxes().size(), c.complete ? 0u : 1u) << name << c.what;
    }
  }
}

// Every shipped configuration reads without error and writes back byte for
// byte when nothing was changed.
TEST(ShippedConfiguration, ReadsAndWritesBackUnchanged) {
  struct Case {
    const Product* product;
    std::string name, extension;
  };
  const Case cases[] = {{&kDrillingProduct, "BOHRKANT", ".DCF"},
                        {&kRoutingProduct, "FRASKANT", ".RCF"}};
  for (const Case& c : cases) {
    TempDir tmp;
    const std::string shipped = ReadBytes(kShippedDir + c.name + c.extension);
    ASSERT_FALSE(shipped.empty()) << c.name;
    // CP437 text with CR LF line ends.
    std::size_t lineEnds = 0;
    // Every line feed must follow a carriage return, and the file must have 66 line ends.
    for (std::size_t i = 0; i < shipped.size(); ++i) {
      if (shipped[i] != '\n') continue;
      ++lineEnds;
      EXPECT_TRUE(i > 0 && shipped[i - 1] == '\r') << c.name << " at " << i;
    }
    EXPECT_EQ(lineEnds, 66u) << c.name;
    EXPECT_NE(shipped.find("* Prüfstift"_cp), std::string::npos) << c.name;
    EXPECT_NE(shipped.find("* Bohrerbruchsensor"_cp), std::string::npos) << c.name;
    WriteBytes(tmp.file(c.name + c.extension), shipped);
    FileSpec file = tmp.spec(c.name, c.extension);
    ConfigValues config;
    ASSERT_TRUE(ReadConfiguration(file, true, *c.product, config)) << c.name;
    ScriptedOperator op;
    op.AnswerBox(true);
    op.ChooseFile(file);
    ASSERT_TRUE(SaveConfiguration(op, *c.product, file, config)) << c.name;
    // Read and then saved over itself without changes, the file keeps every byte, padding and
    // comments included.
    EXPECT_EQ(ReadBytes(tmp.file(c.name + c.extension)), shipped) << c.name;
    ConfigValues back;
    ASSERT_TRUE(ReadConfiguration(file, true, *c.product, back));
    EXPECT_EQ(back.params.kreiswinkel, config.params.kreiswinkel);
    EXPECT_EQ(back.params.xyMax, config.params.xyMax);
  }
}

}  // namespace
}  // namespace kant
