/*
 * Checks the help, usage and version texts a command builds from its CommandHelp, and how
 * AnswerHelpOrVersion and UsageError print them. HelpText and UsageText are compared as whole
 * strings, while the two printing calls are checked by capturing standard output or standard
 * error.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kant {
namespace {

// The forms string holds one call form per line; a line that starts with blanks continues the form
// above it, so "[--seed S]" is set under the arguments instead of after a repeated command name.
constexpr CommandHelp kHelp{"kant-probe", "DATEI [EINHEIT]\n--random N\n  [--seed S]\n",
                            "Prüft eine Datei.\n"};

TEST(CommandLine, HelpListsEveryCallFormThenTheText) {
  // Help adds a form for --help and --version after the given ones, then a blank line and the
  // text.
  EXPECT_EQ(HelpText(kHelp),
            "Aufruf: kant-probe DATEI [EINHEIT]\n"
            "        kant-probe --random N\n"
            "                   [--seed S]\n"
            "        kant-probe --help | --version\n"
            "\n"
            "Prüft eine Datei.\n");
}

TEST(CommandLine, UsageNamesTheProblemTheFormsAndTheHelp) {
  // Usage starts with the command name and the problem, lists only the given forms, and ends with
  // the pointer to --help.
  EXPECT_EQ(UsageText(kHelp, "unbekannte Option --x"),
            "kant-probe: unbekannte Option --x\n"
            "Aufruf: kant-probe DATEI [EINHEIT]\n"
            "        kant-probe --random N\n"
            "                   [--seed S]\n"
            "Hilfe: kant-probe --help\n");
  // A command without arguments has one bare call form.
  const CommandHelp bare{"bohrkant", "", ""};
  EXPECT_EQ(UsageText(bare), "Aufruf: bohrkant\nHilfe: bohrkant --help\n");
}

TEST(CommandLine, HelpAndVersionAreFoundInAnyPlace) {
  struct Case {
    std::vector<const char*> args;
    bool answered;
  };
  const Case cases[] = {
      {{"kant-probe"}, false},
      {{"kant-probe", "a.ncd"}, false},
      {{"kant-probe", "--help"}, true},
      {{"kant-probe", "-h"}, true},
      {{"kant-probe", "--version"}, true},
      {{"kant-probe", "a.ncd", "--help"}, true},
      {{"kant-probe", "--helpful"}, false},
      {{"kant-probe", "-help"}, false},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    // Only an exact "--help", "-h" or "--version" is answered, wherever it stands among the
    // arguments; "--helpful" and "-help" are not.
    const bool answered =
        AnswerHelpOrVersion(kHelp, static_cast<int>(c.args.size()), c.args.data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answered, c.answered) << c.args.back();
    // Something is printed exactly when the call answers, so a false return leaves standard output
    // untouched.
    EXPECT_EQ(out.empty(), !c.answered) << c.args.back();
  }
}

TEST(CommandLine, VersionIsTheNameAndTheProjectVersion) {
  const char* args[] = {"kant-probe", "--version"};
  testing::internal::CaptureStdout();
  ASSERT_TRUE(AnswerHelpOrVersion(kHelp, 2, args));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "kant-probe " + std::string(KantVersion()) + "\n");
  EXPECT_FALSE(KantVersion().empty());
}

TEST(CommandLine, UsageErrorReturnsTheCommandsCode) {
  CommandHelp help = kHelp;
  help.usageExit = 64;
  testing::internal::CaptureStderr();
  // The usage goes to standard error and the command's usageExit comes back as the exit code.
  EXPECT_EQ(UsageError(help), 64);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Hilfe: kant-probe --help"),
            std::string::npos);
}

}  // namespace
}  // namespace kant
