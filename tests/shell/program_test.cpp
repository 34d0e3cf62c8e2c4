/*
 * Runs each program whole on the harness, plus a few of the shell's free functions. A
 * whole-program test builds a ProgramHarness, which moves into a scratch work directory holding
 * the shipped settings. It then changes a file or an env field, queues screen texts and keys with
 * Then, and only then calls Run with the product's parts, because the harness's idle hook works
 * through the queue during Run. It checks the exit code, Missed (empty when every expected text
 * appeared in turn) and, after the run, files, the working directory or the simulated unit's
 * bytes. The last three tests call CommandProcessorPath, ConfigFileFor/ToolFileFor and
 * RefreshMainValues/ApplyMainValues directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "apps/drill/drilling_parts.h"
#include "apps/route/routing_parts.h"
#include "shell/command_processor.h"
#include "shell/main_values.h"
#include "shell/program_files.h"
#include "tests/shell/program_harness.h"

namespace kant {
namespace {

using keys::CharKey;

// Returns an empty string when getcwd fails, for instance when the path is longer than the buffer.
std::string CurrentDir() {
  char here[4096];
  return ::getcwd(here, sizeof here) != nullptr ? here : "";
}

TEST(Program, StartsShowsItsScreensAndEndsWithCodeZeroInItsStartDirectory) {
  ProgramHarness h(kDrillingProduct);
  // Taken after the harness has already changed into its work directory, so the check at the end
  // is that the program returns to the directory it was started in.
  const std::string start = CurrentDir();
  h.Then("Max. Bohrungen: 99999", {keys::kEnter})
      .Then("Bohrkant V4.6 ATC", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('N')})  // "~N~ein": back to the main screen
      .Then("Vektoren", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  // Done fails if the program ended before the idle hook had used every queued step.
  EXPECT_TRUE(h.Done());
  EXPECT_EQ(CurrentDir(), start);
  // The port was closed with its closing bytes, the last one clearing the
  // auxiliary register.
  ASSERT_NE(h.unit, nullptr);
  const std::vector<std::uint8_t> bytes = h.unit->ByteValues();
  // Guards the end() - 3 below, which would be undefined with fewer than three bytes.
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 3, bytes.end()),
            (std::vector<std::uint8_t>{0x00, 0x10, 0xC0}));
}

TEST(Program, GivingUpAMissingConfigurationEndsWithCodeOne) {
  ProgramHarness h(kRoutingProduct);
  // Without the configuration file the program asks at start; 'A' gives up, and Run must return 1.
  std::filesystem::remove(h.Dir() + "bin/FRASKANT.RCF");
  h.Then("Max. Vektoren: 99999", {keys::kEnter}).Then("Konfigurationsdatei", {CharKey('A')});
  EXPECT_EQ(h.Run(RoutingParts()), 1);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

TEST(Program, GivingUpAMissingToolTableEndsWithCodeOne) {
  ProgramHarness h(kDrillingProduct);
  std::filesystem::remove(h.Dir() + "work/BOHRKANT.DTD");
  h.Then("Max. Bohrungen", {keys::kEnter}).Then("Werkzeugdatei nicht", {CharKey('A')});
  EXPECT_EQ(h.Run(DrillingParts()), 1);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

TEST(Program, APortThatDoesNotOpenEndsWithCodeTwo) {
  ProgramHarness h(kDrillingProduct);
  // Replaces the simulated port the harness constructor put into entry 0, so env.simLine is never
  // called and h.unit stays null.
  h.env.ports.entries[0] = PortEntry{};  // COM1: no port
  h.Then("Max. Bohrungen", {keys::kEnter}).Then("der Schnittstelle", {keys::kEnter});
  EXPECT_EQ(h.Run(DrillingParts()), 2);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

TEST(Program, ThePortBoxNamesTheDeviceAndTheReason) {
  struct Case {
    PortEntry entry;
    std::vector<std::string> shown;  // rows of the box's text, UTF-8
  };
  // A default entry names no device at all, while a device entry names a path that cannot be
  // opened; each brings its own wording in the box.
  const Case cases[] = {
      {PortEntry{}, {"COM1: kein Gerät", "(KANT_COM1)"}},
      {PortEntry{PortEntry::Kind::kDevice, "/nonexistent/ttyS9"},
       {"/nonexistent/ttyS9:", "Gerät oder Datei", "nicht gefunden"}},
  };
  for (const Case& c : cases) {
    ProgramHarness h(kDrillingProduct);
    h.env.ports.entries[0] = c.entry;
    h.Then("Max. Bohrungen", {keys::kEnter})
        .Then("der Schnittstelle", {keys::kEnter}, [&c](const ProgramHarness& shown) {
          for (const std::string& row : c.shown) {
            EXPECT_TRUE(shown.Shows(row)) << row << "\n" << shown.Screen();
          }
        });
    EXPECT_EQ(h.Run(DrillingParts()), 2);
    EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  }
}

// A line that hands its bytes over late (a simulated line with a delay per
// byte) brings a caution box at start with the measured and the nominal byte
// time; the program then runs as usual. The normal simulated line brings none.
TEST(Program, ASlowLineIsReportedAtStartAndTheProgramRunsAllTheSame) {
  struct Case {
    Ticks delay;
    std::vector<std::string> shown;  // rows of the box, UTF-8; none: no box
  };
  const Case cases[] = {
      {0, {}},
      {kTicksPerSecond / 1000,
       {"Achtung!", "Je Byte 1.26 ms", "statt 0.26 ms:", "Fahrten langsamer,", "Laufzeit zu kurz.",
        "Siehe README."}},
  };
  for (const Case& c : cases) {
    ProgramHarness h(kDrillingProduct);
    // Replaces the constructor's simLine only to set byteDelay; it captures h and c by reference,
    // which holds because Run finishes within this loop pass.
    h.env.simLine = [&h, &c](const ConfigValues& values, Clock& lineClock) {
      SimSettings settings;
      ApplyConfig(settings, values);
      // A delay of kTicksPerSecond / 1000 is 1 ms per byte: the nominal 0.26 ms plus 1.00 ms gives
      // the "Je Byte 1.26 ms" that the box must show.
      settings.byteDelay = c.delay;
      h.unit = std::make_unique<ControlUnit>(settings);
      return h.unit->MakeLine(lineClock);
    };
    h.Then("Max. Bohrungen", {keys::kEnter});
    // With no delay no box step is queued, so the next step expects the main screen straight away;
    // a box there would make that step miss.
    if (!c.shown.empty()) {
      // Waits on the row with the measured time, not on "Achtung!", so the step only passes once
      // the numbers are on screen.
      h.Then(c.shown[1], {keys::kEnter}, [&c](const ProgramHarness& shown) {
        for (const std::string& row : c.shown) {
          EXPECT_TRUE(shown.Shows(row)) << row << "\n" << shown.Screen();
        }
      });
    }
    // Once the caution box is closed, and in the no-delay case at every point, the main screen
    // must not show it.
    h.Then("Bohrkant V4.6 ATC", {CharKey('E')}, [](const ProgramHarness& shown) {
       EXPECT_FALSE(shown.Shows("Je Byte")) << shown.Screen();
     }).Then("Programm beenden?", {CharKey('J')});
    EXPECT_EQ(h.Run(DrillingParts()), 0);
    EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
    EXPECT_TRUE(h.Done());
  }
}

TEST(Program, TooLittleMemoryEndsWithCodeOne) {
  ProgramHarness h(kDrillingProduct);
  // A memory budget too small to start: the program shows its "Speicher!" box, and Enter ends it
  // with code 1.
  h.env.memoryBudget = 64012;
  h.Then("Speicher!", {keys::kEnter});
  EXPECT_EQ(h.Run(DrillingParts()), 1);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

TEST(Program, LoadingAJobShowsItsCountAndName) {
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(std::string(KANT_SOURCE_DIR) + "/tools/demo/PLATINE.NCD",
                             h.Dir() + "work/PLATINE.NCD");
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})  // the first file of the list
      .Then("Werkzeugdaten", {keys::kEnter})             // opens after every load
      .Then("PLATINE.NCD", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

// The 12 x 11 = 132 panels times the job's 30 holes give the "Gesamt 03960" expected after the
// panel dialog.
TEST(Program, PanelsMultiplyTheLoadedJob) {
  ProgramHarness h(kDrillingProduct);
  std::filesystem::copy_file(std::string(KANT_SOURCE_DIR) + "/tools/demo/PLATINE.NCD",
                             h.Dir() + "work/PLATINE.NCD");
  // 30 holes on a board of 37.97 x 27.94 mm with 1 mm gaps: 12 x 11 panels
  // fit the working area of 495 x 325 mm.
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt 00030", {CharKey('N')})
      .Then("Nutzen definieren", {keys::kEnter})  // the focus starts on "~O~k"
      .Then("Gesamt 03960", {CharKey('N')})
      .Then("Nutzen definieren", {keys::kEnter, keys::kEsc})  // made once: only Esc closes
      .Then("Gesamt 03960", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

// After Alt+P the keys 0, 2, ., 5 go into the board-thickness field; Esc must restore the unedited
// "01.60".
TEST(Program, EscOnTheMainScreenDropsItsEdits) {
  ProgramHarness h(kDrillingProduct);
  // Board thickness: type 0250 into the "Platte" field, then Esc.
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("Vektoren", {keys::AltLetter('P')})
      .Type({CharKey('0'), CharKey('2'), CharKey('.'), CharKey('5'), keys::kEsc})
      .Then("01.60", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

TEST(Program, AFailedLoadShowsTheReaderBoxAndAnEmptyRange) {
  ProgramHarness h(kDrillingProduct);
  // Without a start mark the reader rejects the file, and the range shown afterwards must be "von
  // 00000".
  std::ofstream(h.Dir() + "work/LEER.NCD") << "M48\r\nT01C0.8\r\n";  // no start mark
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Startmarke fehlt", {keys::kEnter})
      .Then("von  00000", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

// A file that fails to load after a good one (changed on the disk between
// two loads): the main screen shows no job, neither the failed file's name nor
// the good job's count, and no inverted clip.
TEST(Program, AFailedLoadAfterAGoodOneShowsNoJob) {
  ProgramHarness h(kDrillingProduct);
  const std::string file = h.Dir() + "work/PLATINE.NCD";
  std::filesystem::copy_file(std::string(KANT_SOURCE_DIR) + "/tools/demo/PLATINE.NCD", file);
  // Shared check that the main screen shows no job: placeholder name, total 0, and an all-zero X
  // clip.
  const auto noJob = [](const ProgramHarness& p) {
    EXPECT_TRUE(p.Shows("--------.---")) << p.Screen();
    EXPECT_FALSE(p.Shows("PLATINE")) << p.Screen();
    EXPECT_TRUE(p.Shows("Gesamt 00000")) << p.Screen();
    EXPECT_TRUE(p.Shows("000.00 <  X  < 000.00")) << p.Screen();
  };
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Werkzeugdaten", {keys::kEnter})
      .Then("Gesamt 00030", {CharKey('L')},
            [&file](const ProgramHarness&) {
              // The look runs before 'L' is typed, so the second load reads the truncated file
              // instead of the good one.
              std::ofstream(file, std::ios::trunc) << "M48\r\nT01C0.8\r\n";  // no start mark
            })
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Startmarke fehlt", {keys::kEnter})
      .Then("Vektoren", {CharKey('E')}, noJob)
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

// The routing program the same way: a plot file given up at its faulty
// command leaves no job on the main screen.
TEST(Program, AFailedPlotLoadShowsNoJob) {
  ProgramHarness h(kRoutingProduct);
  // The file's last command brings the "Syntax-Fehler" box, and 'A' gives the file up.
  std::ofstream(h.Dir() + "work/SCHLECHT.PLT") << "IN;SP1;PU0,0;PD4000,0;PA1;";
  h.Then("Max. Vektoren", {keys::kEnter})
      .Then("--------.---", {CharKey('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Syntax-Fehler", {CharKey('A')})
      .Then("Vektoren", {CharKey('E')},
            [](const ProgramHarness& p) {
              EXPECT_TRUE(p.Shows("--------.---")) << p.Screen();
              EXPECT_FALSE(p.Shows("SCHLECHT")) << p.Screen();
              EXPECT_TRUE(p.Shows("Gesamt 00000")) << p.Screen();
              EXPECT_TRUE(p.Shows("000.00 <  X  < 000.00")) << p.Screen();
            })
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(RoutingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

TEST(Program, TheHiddenShellKeyHandsTheTerminalOverAndShowsTheMainScreenAgain) {
  ProgramHarness h(kRoutingProduct);
  // Answers only COMSPEC, with a program that ends at once, so the shell key returns to the main
  // screen without waiting.
  h.env.environment = [](const char* name) -> const char* {
    return std::string(name) == "COMSPEC" ? "/bin/true" : nullptr;
  };
  h.Then("Max. Vektoren", {keys::kEnter})
      .Then("Vektoren", {CharKey(0xF8)})
      .Then("Vektoren", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(RoutingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  // The backend must not be left suspended once the command processor has ended.
  EXPECT_FALSE(h.backend.Suspended());
}

TEST(Program, InconsistentSpeedsAreReportedAtStartAndRepairedForGood) {
  ProgramHarness h(kRoutingProduct);
  // XY ramp start 3000 above the XY maximum 2000: inconsistent.
  const std::string config = h.Dir() + "bin/FRASKANT.RCF";
  std::vector<std::string> lines = ReadLines(config);
  ASSERT_GE(lines.size(), 28u);
  lines[27] = "3000" + lines[27].substr(4);
  WriteLines(config, lines);
  h.Then("Max. Vektoren", {keys::kEnter})
      .Then("Widersprüchliche", {keys::kEnter})  // at start
      .Then("Vektoren", {CharKey('K')})
      // The start repaired the values: ramp start 2000, reference 2000.
      .Then("Parameter", {keys::kEnter})  // "~A~bbruch" is the default
      .Then("Vektoren", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(RoutingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
}

TEST(Program, SavingTheConfigurationKeepsABackupAndReopensTheDialog) {
  ProgramHarness h(kDrillingProduct);
  const std::string config = h.Dir() + "bin/BOHRKANT.DCF";
  // Read before Run, so the .BAK written by the save can be compared byte for byte with the
  // original configuration.
  const std::string before = ReadBytes(config);
  // Two steps back from "~A~bbruch", where the dialog opens, is "Sichern".
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("Vektoren", {CharKey('K')})
      .Then("Parameter", {keys::kShiftTab, keys::kShiftTab, keys::kEnter})
      .Then("speichern?", {CharKey('J')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})  // BOHRKANT.DCF, the file itself
      .Then("Parameter", {keys::kEsc})
      .Then("Vektoren", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  EXPECT_EQ(ReadBytes(h.Dir() + "bin/BOHRKANT.BAK"), before);
  EXPECT_EQ(ReadLines(config).size(), 66u);
}

TEST(Program, ToolsOpensTheToolDataDialogAndLoadingOrSavingTheTableReopensIt) {
  ProgramHarness h(kDrillingProduct);
  const std::string table = h.Dir() + "work/BOHRKANT.DTD";
  // The table's bytes before the run, compared at the end with the .BAK that saving the table
  // leaves.
  const std::string before = ReadBytes(table);
  // "Sichern" stands two steps back from "~O~k", where the dialog opens.
  h.Then("Max. Bohrungen", {keys::kEnter})
      .Then("Vektoren", {CharKey('T')})
      .Then("Werkzeugdaten", {keys::AltLetter('L')})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})  // BOHRKANT.DTD
      .Then("Werkzeugdaten", {keys::kShiftTab, keys::kShiftTab, keys::kEnter})
      .Then("speichern?", {keys::kEnter})
      .Then("Dateiauswahl", {keys::kTab, keys::kEnter})
      .Then("Werkzeugdaten", {keys::kEsc})
      .Then("Vektoren", {CharKey('E')})
      .Then("Programm beenden?", {CharKey('J')});
  EXPECT_EQ(h.Run(DrillingParts()), 0);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  EXPECT_EQ(ReadBytes(h.Dir() + "work/BOHRKANT.BAK"), before);
  EXPECT_EQ(ReadLines(table).size(), 33u);
}

TEST(CommandProcessor, ComspecFirstThenShellThenNothing) {
  struct Case {
    const char* comspec;
    const char* shell;
    std::string program;
  };
  // An empty COMSPEC counts as absent, as the third case shows; with neither variable set the
  // result is an empty path.
  const Case cases[] = {
      {"/bin/dash", "/bin/bash", "/bin/dash"},
      {nullptr, "/bin/bash", "/bin/bash"},
      {"", "/bin/bash", "/bin/bash"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Returns the shell value for any name other than COMSPEC.
    const auto lookup = [&c](const char* name) -> const char* {
      return std::string(name) == "COMSPEC" ? c.comspec : c.shell;
    };
    EXPECT_EQ(CommandProcessorPath(lookup), c.program);
  }
}

TEST(ProgramFiles, ConfigurationNextToTheProgramUnderItsBaseName) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("cnc"));
  std::ofstream(dir.file("cnc/X.DCF")) << "x";
  // The program path cnc/x finds X.DCF beside it. For cnc/bohrkant no file exists there, so the
  // product's own base name is kept in its given case. An empty program path falls back to
  // "./FRASKANT.RCF".
  const FileSpec own = ConfigFileFor(kDrillingProduct, dir.file("cnc/x"));
  EXPECT_EQ(own.directory, dir.file("cnc/"));
  EXPECT_EQ(own.name + own.extension, "X.DCF");
  const FileSpec bohrkant = ConfigFileFor(kDrillingProduct, dir.file("cnc/bohrkant"));
  EXPECT_EQ(bohrkant.name + bohrkant.extension, "bohrkant.DCF");  // none there: its own name
  const FileSpec unknown = ConfigFileFor(kRoutingProduct, "");
  EXPECT_EQ(unknown.Path(), "./FRASKANT.RCF");
  // The tool table is looked for in the current directory, under the product's name.
  EXPECT_EQ(ToolFileFor(kRoutingProduct).directory, "./");
}

TEST(MainValues, RefreshAndApplyMoveValuesBetweenScreenAndRuntime) {
  ProgramState state;
  state.noJobLoaded = true;
  state.jobFile.name = "--------";
  state.jobFile.extension = ".---";
  Job job;
  RuntimeValues runtime;
  runtime.mmPerFileUnit = 0.0254;
  runtime.offsetXMil = 1000;
  runtime.firstVector = 3;
  runtime.lastVector = 9;
  job.extents = {100, 200, 500, 1000};
  MainValues main;
  // Traced: offsetXMil 1000 x 0.0254 mm gives 25.4. Of the extents, only 500 x 0.0254 gives the
  // "012.70" expected as xMaxText.
  RefreshMainValues(state, job, runtime, main);
  EXPECT_EQ(main.jobNameText, "--------.---");
  EXPECT_DOUBLE_EQ(main.offsetX, 25.4);
  EXPECT_EQ(main.vektorenVon, 0);  // no job: the range shows 0 to 0
  EXPECT_EQ(main.xMaxText, "012.70");

  main.gesamt = 30;
  main.vektorenVon = 0;
  main.vektorenBis = 0;
  main.platte = 1.6;
  main.unterlage = 2.0;
  main.clipX = 25.4;
  ApplyMainValues(main, runtime);
  // A 0-to-0 range with 30 in total is raised to 1 to 1 by ApplyMainValues.
  EXPECT_EQ(main.vektorenVon, 1);
  EXPECT_EQ(main.vektorenBis, 1);
  // The clip of 25.4 mm goes back into mil: 25.4 / 0.0254 = 1000.
  EXPECT_NEAR(runtime.clipXMil, 1000.0, 1e-9);
  EXPECT_NEAR(runtime.zSurfaceMm, 3.1, 1e-12);
}

}  // namespace
}  // namespace kant
