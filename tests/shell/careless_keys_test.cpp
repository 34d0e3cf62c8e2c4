// Key sequences of a careless operator that once did harm, replayed on the
// whole program (headless screen, simulated machine, virtual clock): the
// record and the screen show that they no longer do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/drill/drilling_parts.h"
#include "apps/route/routing_parts.h"
#include "tests/shell/program_harness.h"

namespace kant {
namespace {

using keys::AltLetter;
using keys::CharKey;
using keys::KeypadKey;

struct Program {
  const char* name;
  const Product& product;
  ProductParts (*parts)();
  const char* startBox;
};
const Program kPrograms[] = {
    {"bohrkant", kDrillingProduct, &DrillingParts, "Max. Bohrungen"},
    {"fraskant", kRoutingProduct, &RoutingParts, "Max. Vektoren"},
};

const char kPositioning[] = "Offset manuell ansteuern";

// In "Offset" Z down twice with the largest-but-one step, then a jog in X:
// the stopped test pin went below the work surface and was dragged through
// it. Now Z stops at the surface, says so when asked to go on, and the jog
// finds nothing in its way.
TEST(CarelessKeys, ZDownTwiceThenAJogLeavesTheWorkUntouched) {
  for (const Program& p : kPrograms) {
    ProgramHarness h(p.product);
    h.Then(p.startBox, {keys::kEnter})
        .Then("Vektoren", {CharKey('O')})
        .Then(kPositioning, {KeypadKey('3')})
        .Then(kPositioning, {KeypadKey('3')})
        .Then(kPositioning, {KeypadKey('6')})
        .Then(kPositioning, {KeypadKey('8')})
        .Then(kPositioning, {KeypadKey('3')})
        .Then("nicht tiefer", {keys::kEnter})
        .Then(kPositioning, {keys::kEsc})
        .Then("Vektoren", {CharKey('E')})
        .Then("Programm beenden?", {CharKey('J')});
    EXPECT_EQ(h.Run(p.parts()), 0) << p.name;
    EXPECT_TRUE(h.Missed().empty()) << p.name << ": " << h.Missed().front();
    ASSERT_NE(h.unit, nullptr);
    EXPECT_TRUE(h.unit->Errors().empty()) << p.name << "\n" << h.unit->Report();
    EXPECT_TRUE(h.unit->Holes().empty()) << p.name << "\n" << h.unit->Report();
    EXPECT_TRUE(h.unit->Stretches().empty()) << p.name << "\n" << h.unit->Report();
    EXPECT_EQ(h.unit->Position().z, 0) << p.name;
  }
}

// A command processor for the tests: notes that it runs and its process
// number beside itself, ignores SIGTERM as an interactive shell does, and
// runs until something ends it.
std::string WriteShell(const ProgramHarness& h) {
  const std::string path = h.Dir() + "shell.sh";
  std::ofstream(path) << "#!/bin/sh\n"
                         "trap '' TERM\n"
                         "echo $$ > \"$0.pid\"\n"
                         "while :; do sleep 0.02; done\n";
  ::chmod(path.c_str(), 0700);
  return path;
}

// Enter in the "~U~nterl." field went on to the invisible button of the
// command shell, and Enter or Space there started it. Now the focus goes to
// "~K~onfig.", and Enter or Space opens the parameter dialog.
TEST(CarelessKeys, EnterAfterTheUnderlayFieldOpensTheParametersNotTheShell) {
  for (const KeyCode press : {keys::kEnter, keys::kSpace}) {
    ProgramHarness h(kDrillingProduct);
    const std::string shell = WriteShell(h);
    h.env.environment = [&shell](const char* name) -> const char* {
      return std::string(name) == "COMSPEC" ? shell.c_str() : nullptr;
    };
    h.Then("Max. Bohrungen", {keys::kEnter})
        .Then("Vektoren", {AltLetter('U'), keys::kEnter, press})
        .Then("Parameter", {keys::kEsc})
        .Then("Vektoren", {CharKey('E')})
        .Then("Programm beenden?", {CharKey('J')});
    EXPECT_EQ(h.Run(DrillingParts()), 0) << press;
    EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
    EXPECT_FALSE(std::filesystem::exists(shell + ".pid")) << press;
  }
}

// A stop signal while the command shell runs (the hidden "°" key) ends the
// shell, which ignores SIGTERM, and then the program in order: exit code
// 128 + the signal, motion enable off, the port closed.
TEST(CarelessKeys, AStopSignalWhileTheShellRunsEndsTheShellThenTheProgram) {
  ProgramHarness h(kRoutingProduct);
  const std::string shell = WriteShell(h);
  h.env.environment = [&shell](const char* name) -> const char* {
    return std::string(name) == "COMSPEC" ? shell.c_str() : nullptr;
  };
  const std::string pidFile = shell + ".pid";
  h.backend.SetStopSource([&pidFile] {
    std::ifstream in(pidFile);
    int pid = 0;
    return (in >> pid) && pid > 0 ? SIGTERM : 0;
  });
  h.Then("Max. Vektoren", {keys::kEnter}).Then("Vektoren", {CharKey(0xF8)});
  EXPECT_EQ(h.Run(RoutingParts()), 128 + SIGTERM);
  EXPECT_TRUE(h.Missed().empty()) << h.Missed().front();
  int pid = 0;
  std::ifstream(pidFile) >> pid;
  ASSERT_GT(pid, 0);
  EXPECT_NE(::kill(pid, 0), 0);  // the shell has ended and was reaped
  EXPECT_FALSE(h.backend.Suspended());
  ASSERT_NE(h.unit, nullptr);
  EXPECT_FALSE(h.unit->MotionEnable());
  EXPECT_FALSE(h.unit->Dtr());
}

}  // namespace
}  // namespace kant
